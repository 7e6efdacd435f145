#include "sefo/security/cert/SefoCertificateExpiredException.h"

#include <new>
#include <utility>

namespace sefo::security::cert {

SefoCertificateExpiredException::SefoCertificateExpiredException() noexcept = default;

SefoCertificateExpiredException::SefoCertificateExpiredException(
    const SefoCertificateExpiredException& other) noexcept = default;

SefoCertificateExpiredException::SefoCertificateExpiredException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoCertificateException(std::move(clazzName), lineNumber) {}

SefoCertificateExpiredException::SefoCertificateExpiredException(std::string clazzName, int32_t lineNumber,
                                                                 const sefo::_rt::SefoException* cause) noexcept
    : SefoCertificateException(std::move(clazzName), lineNumber, cause) {}

SefoCertificateExpiredException::SefoCertificateExpiredException(std::string clazzName, int32_t lineNumber,
                                                                 std::string message) noexcept
    : SefoCertificateException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoCertificateExpiredException::SefoCertificateExpiredException(std::string clazzName, int32_t lineNumber,
                                                                 std::string message,
                                                                 const sefo::_rt::SefoException* cause) noexcept
    : SefoCertificateException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoCertificateExpiredException::~SefoCertificateExpiredException() noexcept = default;

SefoCertificateExpiredException& SefoCertificateExpiredException::operator=(
    const SefoCertificateExpiredException& other) noexcept = default;

const char* SefoCertificateExpiredException::what() const noexcept {
    return _what("sefo::security::cert::SefoCertificateExpiredException");
}

sefo::_rt::SefoException* SefoCertificateExpiredException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoCertificateExpiredException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::security::cert
