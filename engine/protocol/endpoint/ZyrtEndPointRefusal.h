#pragma once

#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

// A call an endpoint cannot serve (a kind that does not travel over it, or
// whose message class is not there): logged as an internal error and
// refused with SefoStdException naming clazz.
[[noreturn]] inline void refuseCall(const char* clazz, int line) {
    _SEFOLogUnexpected(clazz, 0, line, "Internal error.");
    throw sefo::_rt::SefoStdException(clazz, line);
}

}  // namespace _zyr::transport
