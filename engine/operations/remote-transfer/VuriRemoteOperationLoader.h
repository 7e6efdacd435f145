#pragma once
// What the endpoint loads: the initiator half on the requesting side, the
// responder half on the accepting side.

#include "engine/operations/driver/VuriFileOperationLoader.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationInitiator.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationResponder.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionManager.h"

namespace _zyr::driver::rop {

inline constexpr char REMOTE_OPERATION_LOADER_CLAZZ_[] = "_zyr::driver::rop::VuriRemoteOperationLoader";

using VuriRemoteOperationLoader =
    VuriFileOperationLoader<VuriRemoteOperationInitiator, VuriRemoteOperationResponder,
                            session::VuriRemoteOperationSessionManager, REMOTE_OPERATION_LOADER_CLAZZ_>;

}  // namespace _zyr::driver::rop
