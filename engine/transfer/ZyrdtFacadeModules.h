#pragma once
// What both sides' facades do with their session driver and worker modules.
#include <initializer_list>

#include "engine/operations/driver/VuriRunner.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer {

// The pointer, or SefoNullPointerException naming clazz when it is null.
template <class T>
T* checkedNotNull(T* pointer, const char* clazz, int line) {
    if (pointer == nullptr) throw sefo::_rt::SefoNullPointerException(clazz, line);
    return pointer;
}

inline void stopAndJoin(VuriRunner& module) {
    module.stop();
    module.join();
}

// Tells every module (null ones are skipped) to stop before joining any, so
// that no join waits on a module that was not told yet.
inline void stopAndJoinAll(std::initializer_list<VuriRunner*> modules) noexcept {
    for (VuriRunner* module : modules) {
        if (module != nullptr) module->stop();
    }
    for (VuriRunner* module : modules) {
        if (module != nullptr) module->join();
    }
}

}  // namespace _zyr::driver::transfer
