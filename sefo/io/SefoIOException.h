#pragma once

#include <cstdint>
#include <string>

#include "sefo/rt/SefoException.h"

namespace sefo::io {

// A failed input or output operation, usually with the error number of the
// failed system call; the platform's text for that number is appended to
// the message.
class SefoIOException : public sefo::_rt::SefoException {
public:
    SefoIOException() noexcept;
    SefoIOException(const SefoIOException& other) noexcept;
    SefoIOException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoIOException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoIOException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    SefoIOException(std::string clazzName, int32_t lineNumber, std::string message,
                    const sefo::_rt::SefoException* cause) noexcept;
    SefoIOException(std::string clazzName, int32_t lineNumber, std::string message, int32_t errorNumber) noexcept;
    ~SefoIOException() noexcept override;

    SefoIOException& operator=(const SefoIOException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

    // The stored error number; 0 when none (or none above 0) was given.
    int32_t getErrno() const noexcept { return _errorNumber; }

protected:
    void _copyInDeep(const SefoIOException& other) noexcept;
    void _destruct() noexcept;

private:
    int32_t _errorNumber = 0;
};

}  // namespace sefo::io
