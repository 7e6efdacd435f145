#pragma once

#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security::cert {

// A certificate revocation list that cannot be created.
class SefoCRLException : public sefo::security::SefoGeneralSecurityException {
public:
    SefoCRLException() noexcept;
    SefoCRLException(const SefoCRLException& other) noexcept;
    SefoCRLException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoCRLException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    SefoCRLException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoCRLException(std::string clazzName, int32_t lineNumber, std::string message,
                     const sefo::_rt::SefoException* cause) noexcept;
    ~SefoCRLException() noexcept override;

    SefoCRLException& operator=(const SefoCRLException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::security::cert
