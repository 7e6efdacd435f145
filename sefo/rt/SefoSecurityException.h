#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// A failed security operation.
class SefoSecurityException : public sefo::_rt::SefoExceptionOn<SefoSecurityException, SefoRuntimeException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoSecurityException";
    using SefoExceptionOn::SefoExceptionOn;
    // True when the dynamic class of the exception is exactly this class.
    static bool clazzOf(const sefo::_rt::SefoException& e) noexcept;
};

}  // namespace sefo::_rt
