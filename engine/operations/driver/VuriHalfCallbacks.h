#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/driver/VuriInitiator.h"
#include "engine/operations/driver/VuriResponder.h"

namespace _zyr::driver {

// What either side's session adapter of a file-management operation tells
// its half about the session alike; Base is the side's half (VuriInitiator
// or VuriResponder).
template <class Base>
class VuriHalfCallbacks : public Base {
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

// What the owning side's adapter tells its half: the paths of trailing
// REQUESTs (the operation's sources or targets), the end of that list, and
// the answers to its file requests.
class VuriOwningHalfCallbacks : public VuriHalfCallbacks<VuriInitiator> {
public:
    // The side that owns the operation's files: its half acts only once
    // loaded.
    static constexpr bool OWNING_SIDE_ = true;

    using VuriHalfCallbacks::VuriHalfCallbacks;

    virtual void notifyRequestPath(const std::string& path) = 0;
    virtual void notifyRequestPathFinished() = 0;
    // SefoRuntimeException when ack equals error.
    virtual void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) = 0;
};

// What the requesting side's adapter tells its half: each file request as
// Request, the operation's decoded form of it.
template <class Request>
class VuriRequestingHalfCallbacks : public VuriHalfCallbacks<VuriResponder> {
public:
    using VuriHalfCallbacks::VuriHalfCallbacks;

    virtual void notifyFileRequest(const Request& request) = 0;
};

}  // namespace _zyr::driver
