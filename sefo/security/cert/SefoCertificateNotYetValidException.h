#pragma once

#include "sefo/security/cert/SefoCertificateException.h"

namespace sefo::security::cert {

// The moment checked lies before the certificate's validity period.
class SefoCertificateNotYetValidException : public SefoCertificateException {
public:
    SefoCertificateNotYetValidException() noexcept;
    SefoCertificateNotYetValidException(const SefoCertificateNotYetValidException& other) noexcept;
    SefoCertificateNotYetValidException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoCertificateNotYetValidException(std::string clazzName, int32_t lineNumber,
                                        const sefo::_rt::SefoException* cause) noexcept;
    SefoCertificateNotYetValidException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoCertificateNotYetValidException(std::string clazzName, int32_t lineNumber, std::string message,
                                        const sefo::_rt::SefoException* cause) noexcept;
    ~SefoCertificateNotYetValidException() noexcept override;

    SefoCertificateNotYetValidException& operator=(const SefoCertificateNotYetValidException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::security::cert
