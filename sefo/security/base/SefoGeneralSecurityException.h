#pragma once

#include "sefo/rt/SefoException.h"

namespace sefo::security {

// Root of the expected security failures; callers tell them apart by class.
class SefoGeneralSecurityException : public sefo::_rt::SefoException {
public:
    SefoGeneralSecurityException() noexcept;
    SefoGeneralSecurityException(const SefoGeneralSecurityException& other) noexcept;
    SefoGeneralSecurityException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoGeneralSecurityException(std::string clazzName, int32_t lineNumber,
                                 const sefo::_rt::SefoException* cause) noexcept;
    SefoGeneralSecurityException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoGeneralSecurityException(std::string clazzName, int32_t lineNumber, std::string message,
                                 const sefo::_rt::SefoException* cause) noexcept;
    ~SefoGeneralSecurityException() noexcept override;

    SefoGeneralSecurityException& operator=(const SefoGeneralSecurityException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::security
