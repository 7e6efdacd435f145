#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/driver/VuriHalfCallbacks.h"

namespace _zyr::driver::renamelink {

// What the owning side's adapter tells its half about the session; the
// trailing REQUESTs' paths are further sources.
using VuriRenameLinkInitiatorCallbacks = VuriOwningHalfCallbacks;

// One file request as the requesting side's adapter decoded it.
struct VuriRenameLinkFileRequest {
    uint32_t sequence = 0;
    uint32_t sourceIndex = 0;
    bool confirm = false;
    bool notify = false;
    bool requireInteractivePermission = false;
    bool targetExists = false;
    bool done = false;
    std::string path;
    bool asDirectory = false;
    bool destinationAsDirectory = false;
    uint16_t reason = 0;
};

// What the requesting side's adapter tells its half about the session.
using VuriRenameLinkResponderCallbacks = VuriRequestingHalfCallbacks<VuriRenameLinkFileRequest>;

}  // namespace _zyr::driver::renamelink
