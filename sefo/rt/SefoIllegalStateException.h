#pragma once

#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// An operation called in a state that does not allow it.
class SefoIllegalStateException : public SefoRuntimeException {
public:
    SefoIllegalStateException() noexcept;
    SefoIllegalStateException(const SefoIllegalStateException& other) noexcept;
    SefoIllegalStateException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoIllegalStateException(std::string clazzName, int32_t lineNumber,
                              const sefo::_rt::SefoException* cause) noexcept;
    SefoIllegalStateException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoIllegalStateException(std::string clazzName, int32_t lineNumber, std::string message,
                              const sefo::_rt::SefoException* cause) noexcept;
    ~SefoIllegalStateException() noexcept override;

    SefoIllegalStateException& operator=(const SefoIllegalStateException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::_rt
