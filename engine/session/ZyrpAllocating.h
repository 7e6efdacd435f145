#pragma once

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

// The object that make allocates; running out of memory is
// SefoStdException naming clazz and line, with the allocation failure as
// cause.
template <class Make>
auto allocating(const char* clazz, int line, Make&& make) {
    try {
        return make();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazz, line, e);
    }
}

}  // namespace _zyr::proto
