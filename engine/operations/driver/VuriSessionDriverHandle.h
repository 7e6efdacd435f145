#pragma once

#include <cstdlib>
#include <new>

#include "engine/session/operations/ZyrpSessionDriverTable.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver {

// A new driver table for a half's factory: every word empty but the context,
// allocated with malloc and freed with free by the operation's session
// driver. Running out of memory is SefoStdException naming clazz.
inline _ZFMP_SESS_DRIVER* createSessionDriverHandle(const char* clazz, int line, void* context) {
    void* words = std::malloc(sizeof(_ZFMP_SESS_DRIVER));
    if (words == nullptr) throw sefo::_rt::SefoStdException(clazz, line, std::bad_alloc());
    _ZFMP_SESS_DRIVER* table = new (words) _ZFMP_SESS_DRIVER{};
    table->context = context;
    return table;
}

}  // namespace _zyr::driver
