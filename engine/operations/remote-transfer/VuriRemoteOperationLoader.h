#pragma once

#include "engine/operations/driver/VuriFileOperationLoader.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationInitiator.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationResponder.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionManager.h"

namespace _zyr::driver::rop {

// The initiator half on the requesting side, the responder half on the
// accepting side.
using VuriRemoteOperationLoader = VuriFileOperationLoader<VuriRemoteOperationInitiator, VuriRemoteOperationResponder,
                                                          session::VuriRemoteOperationSessionManager>;

}  // namespace _zyr::driver::rop
