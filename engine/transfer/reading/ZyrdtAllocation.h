#pragma once

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer {

// What make() returns; memory running out while it runs becomes
// SefoStdException naming the class, with the allocation failure as cause.
template <class Make>
auto allocateOrThrow(const char* clazz, int line, Make make) {
    try {
        return make();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazz, line, e);
    }
}

}  // namespace _zyr::driver::transfer
