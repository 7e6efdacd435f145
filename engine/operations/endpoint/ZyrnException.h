#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "engine/runtime/ZyrException.h"

namespace _zyr::node {

// A failure of an operation endpoint: connecting, negotiating, logging in or
// running the operation it carries.
class ZyrnException : public sefo::_rt::SefoExceptionOn<ZyrnException, _zyr::_rt::ZyrException> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::node::ZyrnException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace _zyr::node
