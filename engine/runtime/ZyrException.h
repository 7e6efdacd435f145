#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::_rt {

// Root of the exceptions that the engine's own layers throw. It adds no state
// to the foundation's exception: it gives engine code one type to catch and
// names itself in the what() text.
class ZyrException : public sefo::_rt::SefoExceptionOn<ZyrException, sefo::_rt::SefoException> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::ZyrException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace _zyr::_rt
