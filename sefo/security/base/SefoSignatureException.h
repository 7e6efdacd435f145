#pragma once

#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security {

// Data or a signature the signature library rejects, or a short signature buffer.
class SefoSignatureException : public SefoGeneralSecurityException {
public:
    SefoSignatureException() noexcept;
    SefoSignatureException(const SefoSignatureException& other) noexcept;
    SefoSignatureException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoSignatureException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    SefoSignatureException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoSignatureException(std::string clazzName, int32_t lineNumber, std::string message,
                           const sefo::_rt::SefoException* cause) noexcept;
    ~SefoSignatureException() noexcept override;

    SefoSignatureException& operator=(const SefoSignatureException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::security
