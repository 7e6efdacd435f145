#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriFileOperationCallbacks.h"
#include "engine/operations/VuriInitiator.h"
#include "engine/operations/VuriResponder.h"

namespace _zyr::driver::remove {

// What the owning side's adapter tells its half about the session.
class VuriRemoveInitiatorCallbacks : public VuriFileOperationCallbacks<VuriInitiator> {
public:
    using VuriFileOperationCallbacks::VuriFileOperationCallbacks;

    virtual void notifyRequestTarget(const std::string& target) = 0;
    virtual void notifyRequestTargetFinished() = 0;
    // SefoRuntimeException when ack equals error.
    virtual void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) = 0;
};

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
class VuriRemoveResponderCallbacks : public VuriFileOperationCallbacks<VuriResponder> {
public:
    using VuriFileOperationCallbacks::VuriFileOperationCallbacks;

    virtual void notifyFileRequest(const VuriRemoveFileRequest& request) = 0;
};

}  // namespace _zyr::driver::remove
