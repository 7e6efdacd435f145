#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/remove/VuriRemoveEventListener.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::node {

// The node-level listener of one side of a remove: the side's default
// listener first, then the caller's; it keeps the most telling reason of
// its entries.
class ZyrnRemoveEventListener
    : public ZyrnRelayingEventListener<ZyrnRemoveEventListener, _zyr::driver::remove::VuriRemoveEventListener,
                                       _zyr::driver::remove::VuriRemoveDebugEventListener> {
public:
    using Event = _zyr::driver::remove::VuriRemoveFileEvent;
    using Listener = _zyr::driver::remove::VuriRemoveEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnRemoveEventListener(bool owningSide, Listener* outer, bool exclusive)
        : ZyrnRelayingEventListener(_zyr::driver::remove::VuriRemoveDebugEventListener(owningSide), outer, exclusive) {}

    void fileOnWaiting(const Event& event) override { _pass(&Listener::fileOnWaiting, event); }
    void fileOnConfirming(const Event& event) override { _pass(&Listener::fileOnConfirming, event); }
    void fileOnAccepted(const Event& event) override { _pass(&Listener::fileOnAccepted, event); }
    void fileOnDeleting(const Event& event) override { _pass(&Listener::fileOnDeleting, event); }
    void fileOnDeleted(const Event& event) override { _pass(&Listener::fileOnDeleted, event); }
    void fileOnNotifying(const Event& event) override { _pass(&Listener::fileOnNotifying, event); }
    void fileOnCompleted(const Event& event) override { _passItem(&Listener::fileOnCompleted, event); }
    void fileOnRejected(const Event& event) override { _passItem(&Listener::fileOnRejected, event); }
    void fileOnError(const Event& event) override { _passItem(&Listener::fileOnError, event); }
    bool followsSteps() const override { return _followsSteps(); }

    uint16_t getReasonFile() const { return _keptReason(); }
    // The first reason, replaced only by a failure.
    static uint16_t moreTelling(uint16_t stored, uint16_t reason) {
        return stored == 0 || _zyr::proto::msg::ZyrpReasonCodes::isFailure(reason) ? reason : stored;
    }
};

}  // namespace _zyr::node
