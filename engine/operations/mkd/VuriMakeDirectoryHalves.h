#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/driver/VuriHalfCallbacks.h"

namespace _zyr::driver::mkd {

// What the owning side's adapter tells its half about the session; the
// trailing REQUESTs' paths are further targets.
using VuriMakeDirectoryInitiatorCallbacks = VuriOwningHalfCallbacks;

// One directory report as the requesting side's adapter decoded it.
struct VuriMakeDirectoryRequest {
    uint32_t sequence = 0;
    uint32_t sourceIndex = 0;
    bool notify = false;
    bool created = false;
    bool parentCreated = false;
    bool alreadyExists = false;
    std::string path;
    uint16_t reason = 0;
};

// What the requesting side's adapter tells its half about the session.
using VuriMakeDirectoryResponderCallbacks = VuriRequestingHalfCallbacks<VuriMakeDirectoryRequest>;

}  // namespace _zyr::driver::mkd
