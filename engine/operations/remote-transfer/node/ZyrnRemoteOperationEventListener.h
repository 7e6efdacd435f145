#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationEventListener.h"

namespace _zyr::node {

// The remote-initiated transfer's default listener of a side: DEBUG lines.
class ZyrnRemoteOperationDebugListener : public _zyr::driver::rop::VuriRemoteOperationEventListener {
public:
    explicit ZyrnRemoteOperationDebugListener(const char* side) : _side(side) {}
    void onBegin() override;
    void onCompleted() override;
    void onFailed(uint16_t reason) override;

private:
    const char* _side;
};

// The node-level listener of one side of a remote-initiated transfer: the
// default listener first (unless the caller's is exclusive), then the
// caller's.
class ZyrnRemoteOperationEventListener
    : public ZyrnRelayingEventListener<ZyrnRemoteOperationEventListener,
                                       _zyr::driver::rop::VuriRemoteOperationEventListener,
                                       ZyrnRemoteOperationDebugListener> {
public:
    using Listener = _zyr::driver::rop::VuriRemoteOperationEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnRemoteOperationEventListener(bool initiatorSide, Listener* outer, bool exclusive)
        : ZyrnRelayingEventListener(ZyrnRemoteOperationDebugListener(initiatorSide ? "initiator" : "responder"), outer,
                                    exclusive) {}
};

}  // namespace _zyr::node
