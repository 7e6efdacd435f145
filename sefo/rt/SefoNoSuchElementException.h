#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// A missing element of an iteration or lookup.
class SefoNoSuchElementException : public sefo::_rt::SefoExceptionOn<SefoNoSuchElementException, SefoRuntimeException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoNoSuchElementException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::_rt
