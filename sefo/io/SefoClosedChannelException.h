#pragma once

#include "sefo/io/SefoIOException.h"

namespace sefo::io {

// A lock asked of a file that is already closed or whose descriptor is invalid.
class SefoClosedChannelException : public SefoIOException {
public:
    SefoClosedChannelException() noexcept;
    SefoClosedChannelException(const SefoClosedChannelException& other) noexcept;
    SefoClosedChannelException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoClosedChannelException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ~SefoClosedChannelException() noexcept override;

    SefoClosedChannelException& operator=(const SefoClosedChannelException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

    // True when the dynamic class of the exception is exactly this class.
    static bool clazzOf(const sefo::_rt::SefoException& e) noexcept;
};

}  // namespace sefo::io
