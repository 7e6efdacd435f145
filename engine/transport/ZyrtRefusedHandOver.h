#pragma once

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/_std/log.h"

namespace _zyr::transport {

// No transport object hands its state to another process: the hand-over
// operations of each class end here.
[[noreturn]] inline void refuseHandOver(const char* clazz, int line) {
    _SEFOLogUnexpected(clazz, 0, line, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(clazz, line);
}

}  // namespace _zyr::transport
