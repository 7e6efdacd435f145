#pragma once

#include <cstdint>
#include <string>

#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoExceptionOn.h"

namespace sefo::io {

// A failed input or output operation, usually with the error number of the
// failed system call; the platform's text for that number is appended to
// the message.
class SefoIOException : public sefo::_rt::SefoExceptionOn<SefoIOException, sefo::_rt::SefoException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::io::SefoIOException";
    using SefoExceptionOn::SefoExceptionOn;
    SefoIOException(std::string clazzName, int32_t lineNumber, std::string message, int32_t errorNumber) noexcept;

    // The stored error number; 0 when none (or none above 0) was given.
    int32_t getErrno() const noexcept { return _errorNumber; }

private:
    int32_t _errorNumber = 0;
};

}  // namespace sefo::io
