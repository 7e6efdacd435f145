#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// An operation called in a state that does not allow it.
class SefoIllegalStateException : public sefo::_rt::SefoExceptionOn<SefoIllegalStateException, SefoRuntimeException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoIllegalStateException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::_rt
