#pragma once

#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// A failed security operation.
class SefoSecurityException : public SefoRuntimeException {
public:
    SefoSecurityException() noexcept;
    SefoSecurityException(const SefoSecurityException& other) noexcept;
    SefoSecurityException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoSecurityException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    SefoSecurityException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoSecurityException(std::string clazzName, int32_t lineNumber, std::string message,
                          const sefo::_rt::SefoException* cause) noexcept;
    ~SefoSecurityException() noexcept override;

    SefoSecurityException& operator=(const SefoSecurityException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

    // True when the dynamic class of the exception is exactly this class.
    static bool clazzOf(const sefo::_rt::SefoException& e) noexcept;
};

}  // namespace sefo::_rt
