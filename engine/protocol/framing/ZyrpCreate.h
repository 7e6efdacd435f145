#pragma once

#include <memory>
#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

// A new T for an owning slot; running out of memory is SefoStdException
// naming clazz and line, with the allocation failure as cause.
template <class T>
std::unique_ptr<T> createOwned(const char* clazz, int line) {
    try {
        return std::make_unique<T>();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazz, line, e);
    }
}

// The body in slot, made on first use: what the set operations of the
// message and bundle accessors work on.
template <class T>
T& ensureOwned(std::unique_ptr<T>& slot, const char* clazz, int line) {
    if (!slot) slot = createOwned<T>(clazz, line);
    return *slot;
}

}  // namespace _zyr::proto::msg
