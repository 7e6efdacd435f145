#pragma once

#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security::cert {

// A certificate that cannot be read, built or verified.
class SefoCertificateException : public sefo::security::SefoGeneralSecurityException {
public:
    SefoCertificateException() noexcept;
    SefoCertificateException(const SefoCertificateException& other) noexcept;
    SefoCertificateException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoCertificateException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    SefoCertificateException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoCertificateException(std::string clazzName, int32_t lineNumber, std::string message,
                             const sefo::_rt::SefoException* cause) noexcept;
    ~SefoCertificateException() noexcept override;

    SefoCertificateException& operator=(const SefoCertificateException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::security::cert
