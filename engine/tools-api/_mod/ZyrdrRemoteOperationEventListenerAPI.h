#pragma once
// The adapter from the reports of a remote-initiated transfer to the public
// listener of its kind (borrowed, may be null: then nothing is forwarded).
#include "engine/operations/remote-transfer/VuriRemoteOperationEventListener.h"
#include "engine/tools-api/_mod/ZyrFileOperationEventListenerAPIs.h"
#include "engine/tools-api/evt/rop/ZyrRemoteOperationEventListener.h"

namespace zyr::_mod {

class ZyrdrRemoteOperationEventListenerAPI
    : public ZyrBeginEndForwarding<_zyr::driver::rop::VuriRemoteOperationEventListener,
                                   evt::rop::ZyrRemoteOperationEventListener, evt::rop::ZyrRemoteOperationEvent,
                                   &evt::rop::ZyrRemoteOperationEventListener::remoteOperationStarted,
                                   &evt::rop::ZyrRemoteOperationEventListener::remoteOperationCompleted,
                                   &evt::rop::ZyrRemoteOperationEventListener::remoteOperationFailed> {
public:
    using ZyrBeginEndForwarding::ZyrBeginEndForwarding;
};

}  // namespace zyr::_mod
