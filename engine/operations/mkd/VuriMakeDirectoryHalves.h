#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriHalfCallbacks.h"
#include "engine/operations/VuriInitiator.h"
#include "engine/operations/VuriResponder.h"

namespace _zyr::driver::mkd {

// What the owning side's adapter tells its half about the session.
class VuriMakeDirectoryInitiatorCallbacks : public VuriHalfCallbacks<VuriInitiator> {
public:
    using VuriHalfCallbacks::VuriHalfCallbacks;

    virtual void notifyRequestTarget(const std::string& target) = 0;
    virtual void notifyRequestTargetFinished() = 0;
    // SefoRuntimeException when ack equals error.
    virtual void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) = 0;
};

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
class VuriMakeDirectoryResponderCallbacks : public VuriHalfCallbacks<VuriResponder> {
public:
    using VuriHalfCallbacks::VuriHalfCallbacks;

    virtual void notifyFileRequest(const VuriMakeDirectoryRequest& request) = 0;
};

}  // namespace _zyr::driver::mkd
