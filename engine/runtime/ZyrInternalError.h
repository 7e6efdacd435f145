#pragma once

#include <cstdint>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr {

// A state the code never reaches: logged as an internal error at the
// unexpected level and thrown as Refusal naming clazz and line.
template <class Refusal = sefo::_rt::SefoStdException>
[[noreturn]] void internalError(const char* clazz, int32_t line) {
    _SEFOLogUnexpected(clazz, 0, line, "Internal error.");
    throw Refusal(clazz, line);
}

}  // namespace _zyr
