#include "engine/operations/raw-listing/node/ZyrnListRawEventListener.h"

#include "sefo/_std/log.h"

namespace _zyr::node {

void ZyrnListRawDebugListener::onBegin() {
    _SEFOLogDebug(_tag, 0, __LINE__, "on_begin ...");
}

void ZyrnListRawDebugListener::onCompleted() {
    _SEFOLogDebug(_tag, 0, __LINE__, "on_completed ...");
}

void ZyrnListRawDebugListener::onFailed(uint16_t reason) {
    _SEFOLogDebug(_tag, 0, __LINE__, "on_failed %04X ...", reason);
}

}  // namespace _zyr::node
