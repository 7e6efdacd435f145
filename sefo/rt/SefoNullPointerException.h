#pragma once

#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// A missing object or pointer.
class SefoNullPointerException : public SefoRuntimeException {
public:
    SefoNullPointerException() noexcept;
    SefoNullPointerException(const SefoNullPointerException& other) noexcept;
    SefoNullPointerException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoNullPointerException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    SefoNullPointerException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoNullPointerException(std::string clazzName, int32_t lineNumber, std::string message,
                             const sefo::_rt::SefoException* cause) noexcept;
    ~SefoNullPointerException() noexcept override;

    SefoNullPointerException& operator=(const SefoNullPointerException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::_rt
