#pragma once

#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security::keyspec {

// An encoded key that does not fit the key asked of it.
class SefoInvalidKeySpecException : public sefo::security::SefoGeneralSecurityException {
public:
    SefoInvalidKeySpecException() noexcept;
    SefoInvalidKeySpecException(const SefoInvalidKeySpecException& other) noexcept;
    SefoInvalidKeySpecException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoInvalidKeySpecException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoInvalidKeySpecException(std::string clazzName, int32_t lineNumber, std::string message,
                                const sefo::_rt::SefoException* cause) noexcept;
    SefoInvalidKeySpecException(std::string clazzName, int32_t lineNumber,
                                const sefo::_rt::SefoException* cause) noexcept;
    ~SefoInvalidKeySpecException() noexcept override;

    SefoInvalidKeySpecException& operator=(const SefoInvalidKeySpecException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::security::keyspec
