#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// An argument that is not acceptable.
class SefoIllegalArgumentException
    : public sefo::_rt::SefoExceptionOn<SefoIllegalArgumentException, SefoRuntimeException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoIllegalArgumentException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::_rt
