#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/io/SefoIOException.h"

namespace sefo::io {

// A lock asked of a file that is already closed or whose descriptor is invalid.
class SefoClosedChannelException : public sefo::_rt::SefoExceptionOn<SefoClosedChannelException, SefoIOException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::io::SefoClosedChannelException";
    using SefoExceptionOn::SefoExceptionOn;
    // True when the dynamic class of the exception is exactly this class.
    static bool clazzOf(const sefo::_rt::SefoException& e) noexcept;
};

}  // namespace sefo::io
