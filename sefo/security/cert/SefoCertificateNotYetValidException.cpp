#include "sefo/security/cert/SefoCertificateNotYetValidException.h"

#include <new>
#include <utility>

namespace sefo::security::cert {

SefoCertificateNotYetValidException::SefoCertificateNotYetValidException() noexcept = default;

SefoCertificateNotYetValidException::SefoCertificateNotYetValidException(
    const SefoCertificateNotYetValidException& other) noexcept = default;

SefoCertificateNotYetValidException::SefoCertificateNotYetValidException(std::string clazzName,
                                                                         int32_t lineNumber) noexcept
    : SefoCertificateException(std::move(clazzName), lineNumber) {}

SefoCertificateNotYetValidException::SefoCertificateNotYetValidException(std::string clazzName, int32_t lineNumber,
                                                                         const sefo::_rt::SefoException* cause) noexcept
    : SefoCertificateException(std::move(clazzName), lineNumber, cause) {}

SefoCertificateNotYetValidException::SefoCertificateNotYetValidException(std::string clazzName, int32_t lineNumber,
                                                                         std::string message) noexcept
    : SefoCertificateException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoCertificateNotYetValidException::SefoCertificateNotYetValidException(std::string clazzName, int32_t lineNumber,
                                                                         std::string message,
                                                                         const sefo::_rt::SefoException* cause) noexcept
    : SefoCertificateException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoCertificateNotYetValidException::~SefoCertificateNotYetValidException() noexcept = default;

SefoCertificateNotYetValidException& SefoCertificateNotYetValidException::operator=(
    const SefoCertificateNotYetValidException& other) noexcept = default;

const char* SefoCertificateNotYetValidException::what() const noexcept {
    return _what("sefo::security::cert::SefoCertificateNotYetValidException");
}

sefo::_rt::SefoException* SefoCertificateNotYetValidException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoCertificateNotYetValidException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::security::cert
