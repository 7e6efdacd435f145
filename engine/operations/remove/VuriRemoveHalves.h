#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/driver/VuriHalfCallbacks.h"

namespace _zyr::driver::remove {

// What the owning side's adapter tells its half about the session; the
// trailing REQUESTs' paths are further targets.
using VuriRemoveInitiatorCallbacks = VuriOwningHalfCallbacks;

// One per-file request of a remove as the requesting side's adapter decoded
// it.
struct VuriRemoveFileRequest {
    uint32_t sequence = 0;
    uint32_t targetIndex = 0;
    bool confirm = false;
    bool notify = false;
    std::string path;
    bool deleteAsDirectory = false;
    bool requireInteractivePermission = false;
    bool deleted = false;
    bool parentDeleted = false;
    bool directoryEnter = false;
    bool directoryExit = false;
    bool writeProtected = false;
    uint16_t reason = 0;
};

// What the requesting side's adapter tells its half about the session.
using VuriRemoveResponderCallbacks = VuriRequestingHalfCallbacks<VuriRemoveFileRequest>;

}  // namespace _zyr::driver::remove
