#pragma once

#include "sefo/io/SefoIOException.h"

namespace sefo::io {

// A lock attempt interrupted by a signal.
class SefoFileLockInterruptionException : public SefoIOException {
public:
    SefoFileLockInterruptionException() noexcept;
    SefoFileLockInterruptionException(const SefoFileLockInterruptionException& other) noexcept;
    SefoFileLockInterruptionException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoFileLockInterruptionException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ~SefoFileLockInterruptionException() noexcept override;

    SefoFileLockInterruptionException& operator=(const SefoFileLockInterruptionException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

    // True when the dynamic class of the exception is exactly this class.
    static bool clazzOf(const sefo::_rt::SefoException& e) noexcept;
};

}  // namespace sefo::io
