#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// An operation that is not permitted.
class SefoUnpermittedOperationException
    : public sefo::_rt::SefoExceptionOn<SefoUnpermittedOperationException, SefoRuntimeException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoUnpermittedOperationException";
    using SefoExceptionOn::SefoExceptionOn;
    // True when the dynamic class of the exception is exactly this class.
    static bool clazzOf(const sefo::_rt::SefoException& e) noexcept;
};

}  // namespace sefo::_rt
