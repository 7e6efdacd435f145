#pragma once
// What both sides do while they gather a question about a file: modification
// times broken down into local time, and any foundation failure on the way
// turned into the driver's exception.
#include <time.h>

#include <cstdint>

#include "engine/operations/VuriException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::interaction {

// SefoStdException naming clazz when the local time cannot be had.
inline struct tm questionLocalTime(const char* clazz, int64_t seconds) {
    struct tm local {};
    const auto when = static_cast<time_t>(seconds);
    if (localtime_r(&when, &local) == nullptr) throw sefo::_rt::SefoStdException(clazz, __LINE__);
    return local;
}

// Runs gather; a SefoException becomes a VuriException (reason 0) naming
// clazz, with the failure as its cause.
template <class Gather>
void gatherQuestion(const char* clazz, Gather&& gather) {
    try {
        gather();
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(clazz, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

}  // namespace _zyr::driver::transfer::interaction
