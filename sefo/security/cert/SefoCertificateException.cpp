#include "sefo/security/cert/SefoCertificateException.h"

#include <new>
#include <utility>

namespace sefo::security::cert {

SefoCertificateException::SefoCertificateException() noexcept = default;

SefoCertificateException::SefoCertificateException(const SefoCertificateException& other) noexcept = default;

SefoCertificateException::SefoCertificateException(std::string clazzName, int32_t lineNumber) noexcept
    : sefo::security::SefoGeneralSecurityException(std::move(clazzName), lineNumber) {}

SefoCertificateException::SefoCertificateException(std::string clazzName, int32_t lineNumber,
                                                   const sefo::_rt::SefoException* cause) noexcept
    : sefo::security::SefoGeneralSecurityException(std::move(clazzName), lineNumber, cause) {}

SefoCertificateException::SefoCertificateException(std::string clazzName, int32_t lineNumber,
                                                   std::string message) noexcept
    : sefo::security::SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoCertificateException::SefoCertificateException(std::string clazzName, int32_t lineNumber, std::string message,
                                                   const sefo::_rt::SefoException* cause) noexcept
    : sefo::security::SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoCertificateException::~SefoCertificateException() noexcept = default;

SefoCertificateException& SefoCertificateException::operator=(const SefoCertificateException& other) noexcept = default;

const char* SefoCertificateException::what() const noexcept {
    return _what("sefo::security::cert::SefoCertificateException");
}

sefo::_rt::SefoException* SefoCertificateException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoCertificateException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::security::cert
