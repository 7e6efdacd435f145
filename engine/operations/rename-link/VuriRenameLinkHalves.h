#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriInitiator.h"
#include "engine/operations/VuriResponder.h"

namespace _zyr::driver::renamelink {

// What either side's adapter tells its half about the session alike; Base
// is the side's half.
template <class Base>
class VuriRenameLinkCallbacks : public Base {
public:
    using Base::Base;

    virtual void completeRequest(bool fin) = 0;
    virtual void completeReset(uint16_t reason) = 0;
    virtual void failReset(uint16_t reason) = 0;
    virtual void notifySignal(bool reset, uint16_t reason) = 0;
    virtual void notifyRequest(bool fin) = 0;
    virtual void notifyRequestModuleFinished(uint8_t module) = 0;
    virtual void notifyTransportIntoUnavailable() = 0;
};

// What the owning side's adapter tells its half about the session.
class VuriRenameLinkInitiatorCallbacks : public VuriRenameLinkCallbacks<VuriInitiator> {
public:
    using VuriRenameLinkCallbacks::VuriRenameLinkCallbacks;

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
class VuriRenameLinkResponderCallbacks : public VuriRenameLinkCallbacks<VuriResponder> {
public:
    using VuriRenameLinkCallbacks::VuriRenameLinkCallbacks;

    virtual void notifyFileRequest(const VuriRenameLinkFileRequest& request) = 0;
};

}  // namespace _zyr::driver::renamelink
