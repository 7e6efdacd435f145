#pragma once

#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security {

// A key of the wrong kind, curve, size or encoding for the operation.
class SefoInvalidKeyException : public SefoGeneralSecurityException {
public:
    SefoInvalidKeyException() noexcept;
    SefoInvalidKeyException(const SefoInvalidKeyException& other) noexcept;
    SefoInvalidKeyException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoInvalidKeyException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    SefoInvalidKeyException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoInvalidKeyException(std::string clazzName, int32_t lineNumber, std::string message,
                            const sefo::_rt::SefoException* cause) noexcept;
    ~SefoInvalidKeyException() noexcept override;

    SefoInvalidKeyException& operator=(const SefoInvalidKeyException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::security
