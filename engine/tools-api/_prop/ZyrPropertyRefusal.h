#pragma once
// What every properties class does with a value outside what it takes.
#include <cstdint>

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr::_prop {

inline void refuseUnless(bool fits, const char* clazz, int32_t line) {
    if (!fits) throw sefo::_rt::SefoIllegalArgumentException(clazz, line);
}

}  // namespace zyr::_prop
