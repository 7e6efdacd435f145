#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/io/SefoIOException.h"

namespace sefo::io {

// A lock attempt interrupted by a signal.
class SefoFileLockInterruptionException
    : public sefo::_rt::SefoExceptionOn<SefoFileLockInterruptionException, SefoIOException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::io::SefoFileLockInterruptionException";
    using SefoExceptionOn::SefoExceptionOn;
    // True when the dynamic class of the exception is exactly this class.
    static bool clazzOf(const sefo::_rt::SefoException& e) noexcept;
};

}  // namespace sefo::io
