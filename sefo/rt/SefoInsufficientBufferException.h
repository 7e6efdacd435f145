#pragma once

#include <cstdint>

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// An output buffer that is too small; carries the size that is needed.
class SefoInsufficientBufferException : public SefoExceptionOn<SefoInsufficientBufferException, SefoRuntimeException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoInsufficientBufferException";

    SefoInsufficientBufferException() noexcept = default;
    SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber) {}
    SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber, uint64_t required) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber), _required(required) {}
    SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber, uint64_t required,
                                    const SefoException* cause) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, cause), _required(required) {}
    SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber, uint64_t required,
                                    std::string message) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message)), _required(required) {}
    SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber, uint64_t required, std::string message,
                                    const SefoException* cause) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message), cause), _required(required) {}

    virtual uint64_t getRequired() const noexcept { return _required; }

private:
    uint64_t _required = 0;
};

}  // namespace sefo::_rt
