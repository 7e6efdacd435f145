#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/rt/SefoException.h"

namespace sefo::_rt {

// A general run-time failure; base of the run-time family.
class SefoRuntimeException : public sefo::_rt::SefoExceptionOn<SefoRuntimeException, SefoException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoRuntimeException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::_rt
