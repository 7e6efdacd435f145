#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/mkd/VuriMakeDirectoryEventListener.h"

namespace _zyr::node {

// The node-level listener of one side of a make-directory: the side's
// default listener first, then the caller's; it keeps the most telling
// reason of its directories.
class ZyrnMakeDirectoryEventListener
    : public ZyrnRelayingEventListener<ZyrnMakeDirectoryEventListener,
                                       _zyr::driver::mkd::VuriMakeDirectoryEventListener,
                                       _zyr::driver::mkd::VuriMakeDirectoryDebugEventListener> {
public:
    using Event = _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent;
    using Listener = _zyr::driver::mkd::VuriMakeDirectoryEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnMakeDirectoryEventListener(bool owningSide, Listener* outer, bool exclusive)
        : ZyrnRelayingEventListener(_zyr::driver::mkd::VuriMakeDirectoryDebugEventListener(owningSide), outer,
                                    exclusive) {}

    void directoryOnWaiting(const Event& event) override { _pass(&Listener::directoryOnWaiting, event); }
    void directoryOnAccepted(const Event& event) override { _pass(&Listener::directoryOnAccepted, event); }
    void directoryOnCreating(const Event& event) override { _pass(&Listener::directoryOnCreating, event); }
    void directoryOnCreated(const Event& event) override { _pass(&Listener::directoryOnCreated, event); }
    void directoryOnNotifying(const Event& event) override { _pass(&Listener::directoryOnNotifying, event); }
    void directoryOnCompleted(const Event& event) override { _passItem(&Listener::directoryOnCompleted, event); }
    void directoryOnRejected(const Event& event) override { _passItem(&Listener::directoryOnRejected, event); }
    void directoryOnError(const Event& event) override { _passItem(&Listener::directoryOnError, event); }
    bool followsSteps() const override { return _followsSteps(); }

    uint16_t getReasonDirectory() const { return _keptReason(); }
    // The first reason stays until a failure comes; the first failure then
    // stays, except that an existing directory (0xA002) never displaces a
    // kept reason and gives way to a directory not created (0x2C05).
    static uint16_t moreTelling(uint16_t stored, uint16_t reason);
};

}  // namespace _zyr::node
