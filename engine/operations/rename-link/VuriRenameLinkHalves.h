#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriFileOperationCallbacks.h"
#include "engine/operations/VuriInitiator.h"
#include "engine/operations/VuriResponder.h"

namespace _zyr::driver::renamelink {

// What the owning side's adapter tells its half about the session.
class VuriRenameLinkInitiatorCallbacks : public VuriFileOperationCallbacks<VuriInitiator> {
public:
    using VuriFileOperationCallbacks::VuriFileOperationCallbacks;

    virtual void notifyRequestSource(const std::string& source) = 0;
    virtual void notifyRequestSourceFinished() = 0;
    // SefoRuntimeException when ack equals error.
    virtual void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) = 0;
};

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
class VuriRenameLinkResponderCallbacks : public VuriFileOperationCallbacks<VuriResponder> {
public:
    using VuriFileOperationCallbacks::VuriFileOperationCallbacks;

    virtual void notifyFileRequest(const VuriRenameLinkFileRequest& request) = 0;
};

}  // namespace _zyr::driver::renamelink
