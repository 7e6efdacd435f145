#pragma once

#include "sefo/security/cert/SefoCertificateException.h"

namespace sefo::security::cert {

// The moment checked lies after the certificate's validity period.
class SefoCertificateExpiredException : public SefoCertificateException {
public:
    SefoCertificateExpiredException() noexcept;
    SefoCertificateExpiredException(const SefoCertificateExpiredException& other) noexcept;
    SefoCertificateExpiredException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoCertificateExpiredException(std::string clazzName, int32_t lineNumber,
                                    const sefo::_rt::SefoException* cause) noexcept;
    SefoCertificateExpiredException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoCertificateExpiredException(std::string clazzName, int32_t lineNumber, std::string message,
                                    const sefo::_rt::SefoException* cause) noexcept;
    ~SefoCertificateExpiredException() noexcept override;

    SefoCertificateExpiredException& operator=(const SefoCertificateExpiredException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::security::cert
