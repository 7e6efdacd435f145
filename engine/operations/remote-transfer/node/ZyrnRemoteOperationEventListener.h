#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationEventListener.h"

namespace _zyr::node {

// The node-level listener of one side of a remote-initiated transfer: the
// default listener first (unless the caller's is exclusive), then the
// caller's.
class ZyrnRemoteOperationEventListener
    : public ZyrnRelayingEventListener<ZyrnRemoteOperationEventListener,
                                       _zyr::driver::rop::VuriRemoteOperationEventListener,
                                       _zyr::driver::rop::VuriRemoteOperationDebugEventListener> {
public:
    using Listener = _zyr::driver::rop::VuriRemoteOperationEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnRemoteOperationEventListener(bool initiatorSide, Listener* outer, bool exclusive)
        : ZyrnRelayingEventListener(_zyr::driver::rop::VuriRemoteOperationDebugEventListener(initiatorSide), outer,
                                    exclusive) {}
};

}  // namespace _zyr::node
