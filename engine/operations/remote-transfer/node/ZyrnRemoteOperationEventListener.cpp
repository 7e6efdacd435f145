#include "engine/operations/remote-transfer/node/ZyrnRemoteOperationEventListener.h"

#include "sefo/_std/log.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnRemoteOperationEventListener";
}

void ZyrnRemoteOperationDebugListener::onBegin() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "rop %s on_begin ...", _side);
}

void ZyrnRemoteOperationDebugListener::onCompleted() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "rop %s on_completed ...", _side);
}

void ZyrnRemoteOperationDebugListener::onFailed(uint16_t reason) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "rop %s on_failed %04X ...", _side, reason);
}

}  // namespace _zyr::node
