#pragma once

#include <chrono>
#include <thread>

#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::renamelink::session {

// A notification that arrives before its half has bound itself waits for
// it, with growing sleeps of at most 64 microseconds, but not for ever: a
// half that never binds (its loading failed) ends the wait after five
// seconds with SefoIllegalStateException, as does a transport that is gone.
template <class Half, class Gone>
Half& waitForBoundHalf(Half* const& half, Gone&& gone, const char* clazz) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    unsigned sleep = 0;
    while (half == nullptr) {
        if (gone() || std::chrono::steady_clock::now() > until)
            throw sefo::_rt::SefoIllegalStateException(clazz, __LINE__);
        std::this_thread::sleep_for(std::chrono::microseconds(sleep));
        sleep = sleep == 0 ? 1 : (sleep < 64 ? sleep * 2 : 64);
    }
    return *half;
}

}  // namespace _zyr::driver::renamelink::session
