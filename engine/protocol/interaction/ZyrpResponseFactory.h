#pragma once

#include <new>
#include <utility>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::interaction {

// Allocates a response (or a handler) for createInstance and createClone;
// when memory runs out, SefoStdException naming the class.
template <class T, class... Args>
T* zyrpCreateInstance(const char* clazz, Args&&... args) {
    try {
        return new T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazz, __LINE__, e);
    }
}

}  // namespace _zyr::proto::interaction
