#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// A missing object or pointer.
class SefoNullPointerException : public sefo::_rt::SefoExceptionOn<SefoNullPointerException, SefoRuntimeException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoNullPointerException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::_rt
