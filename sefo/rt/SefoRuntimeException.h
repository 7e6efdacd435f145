#pragma once

#include "sefo/rt/SefoException.h"

namespace sefo::_rt {

// A general run-time failure; base of the run-time family.
class SefoRuntimeException : public SefoException {
public:
    SefoRuntimeException() noexcept;
    SefoRuntimeException(const SefoRuntimeException& other) noexcept;
    SefoRuntimeException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoRuntimeException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    SefoRuntimeException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoRuntimeException(std::string clazzName, int32_t lineNumber, std::string message,
                         const sefo::_rt::SefoException* cause) noexcept;
    ~SefoRuntimeException() noexcept override;

    SefoRuntimeException& operator=(const SefoRuntimeException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::_rt
