#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/driver/VuriHalfCallbacks.h"

namespace _zyr::driver::chattr {

// What the owning side's adapter tells its half about the session; the
// trailing REQUESTs' paths are further targets.
using VuriChangeAttributeInitiatorCallbacks = VuriOwningHalfCallbacks;

// One file report as the requesting side's adapter decoded it.
struct VuriChangeAttributeRequest {
    uint32_t sequence = 0;
    uint32_t sourceIndex = 0;
    bool notify = false;
    bool modified = false;
    std::string path;
    uint16_t reason = 0;
};

// What the requesting side's adapter tells its half about the session.
using VuriChangeAttributeResponderCallbacks = VuriRequestingHalfCallbacks<VuriChangeAttributeRequest>;

}  // namespace _zyr::driver::chattr
