#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/chattr/VuriChangeAttributeEventListener.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::node {

// The node-level listener of one side of a change-attributes: the side's
// default listener first, then the caller's; it keeps the reason its files
// leave for the exit code.
class ZyrnChangeAttributeEventListener
    : public ZyrnRelayingEventListener<ZyrnChangeAttributeEventListener,
                                       _zyr::driver::chattr::VuriChangeAttributeEventListener,
                                       _zyr::driver::chattr::VuriChangeAttributeDebugEventListener> {
public:
    using Event = _zyr::driver::chattr::VuriChangeAttributeFileEvent;
    using Listener = _zyr::driver::chattr::VuriChangeAttributeEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnChangeAttributeEventListener(bool owningSide, Listener* outer, bool exclusive)
        : ZyrnRelayingEventListener(_zyr::driver::chattr::VuriChangeAttributeDebugEventListener(owningSide), outer,
                                    exclusive) {}

    void fileOnWaiting(const Event& event) override { _pass(&Listener::fileOnWaiting, event); }
    void fileOnAccepted(const Event& event) override { _pass(&Listener::fileOnAccepted, event); }
    void fileOnModifying(const Event& event) override { _pass(&Listener::fileOnModifying, event); }
    void fileOnModified(const Event& event) override { _pass(&Listener::fileOnModified, event); }
    void fileOnNotifying(const Event& event) override { _pass(&Listener::fileOnNotifying, event); }
    void fileOnCompleted(const Event& event) override { _passItem(&Listener::fileOnCompleted, event); }
    void fileOnRejected(const Event& event) override { _passItem(&Listener::fileOnRejected, event); }
    void fileOnError(const Event& event) override { _passItem(&Listener::fileOnError, event); }
    bool followsSteps() const override { return _followsSteps(); }

    uint16_t getReasonFile() const { return _keptReason(); }
    // The first reason stays until a failure comes; each failure then
    // replaces the kept reason, so the last failed file's reason wins.
    static uint16_t moreTelling(uint16_t stored, uint16_t reason) {
        return stored == 0 || _zyr::proto::msg::ZyrpReasonCodes::isFailure(reason) ? reason : stored;
    }
};

}  // namespace _zyr::node
