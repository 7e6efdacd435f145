#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/remove/VuriRemoveEventListener.h"

namespace _zyr::node {

// The remove's default listener of a side: DEBUG lines.
class ZyrnRemoveDebugListener : public _zyr::driver::remove::VuriRemoveEventListener {
public:
    using Event = _zyr::driver::remove::VuriRemoveFileEvent;

    explicit ZyrnRemoveDebugListener(const char* side) : _side(side) {}
    void onBegin() override;
    void onCompleted() override;
    void onFailed(uint16_t reason) override;
    void fileOnCompleted(const Event& event) override { _file("completed", event); }
    void fileOnRejected(const Event& event) override { _file("rejected", event); }
    void fileOnError(const Event& event) override { _file("error", event); }

private:
    void _file(const char* what, const Event& event) const;
    const char* _side;
};

// The node-level listener of one side of a remove, which keeps the most
// telling reason of its entries.
class ZyrnRemoveEventListener
    : public ZyrnRelayingEventListener<ZyrnRemoveEventListener, _zyr::driver::remove::VuriRemoveEventListener,
                                       ZyrnRemoveDebugListener> {
public:
    using Event = _zyr::driver::remove::VuriRemoveFileEvent;
    using Listener = _zyr::driver::remove::VuriRemoveEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnRemoveEventListener(bool owningSide, Listener* outer, bool exclusive)
        : ZyrnRelayingEventListener(ZyrnRemoveDebugListener(owningSide ? "initiator" : "responder"), outer, exclusive) {
    }

    void fileOnCompleted(const Event& event) override { _passItem(&Listener::fileOnCompleted, event); }
    void fileOnRejected(const Event& event) override { _passItem(&Listener::fileOnRejected, event); }
    void fileOnError(const Event& event) override { _passItem(&Listener::fileOnError, event); }

    uint16_t getReasonFile() const { return _keptReason(); }
    // The first reason, replaced only by a failure.
    static uint16_t moreTelling(uint16_t stored, uint16_t reason) {
        return stored == 0 || (reason & 0x8000) != 0 ? reason : stored;
    }
};

}  // namespace _zyr::node
