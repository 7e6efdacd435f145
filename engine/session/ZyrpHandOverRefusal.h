#pragma once

#include <cstdint>

#include "engine/runtime/ZyrInterProcessException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto {

// The session layer's records never pass their state to another process:
// their export and import log the refusal as unexpected and throw.
[[noreturn]] inline void refuseHandOver(const char* clazz, int32_t line) {
    _SEFOLogUnexpected(clazz, 0, line, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(clazz, line);
}

}  // namespace _zyr::proto
