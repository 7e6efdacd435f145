#include "engine/operations/remove/node/ZyrnRemoveEventListener.h"

#include "engine/operations/files/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnRemoveEventListener";
}

void ZyrnRemoveDebugListener::onBegin() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove %s on_begin", _side);
}

void ZyrnRemoveDebugListener::onCompleted() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove %s on_completed", _side);
}

void ZyrnRemoveDebugListener::onFailed(uint16_t reason) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove %s on_failed (reason=%04X)", _side, reason);
}

void ZyrnRemoveDebugListener::_file(const char* what, const Event& event) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove %s file_on_%s (seq=%u, tgt_idx=%u, reason=%04X, path=%s)", _side, what,
                  event.sequence, event.targetIndex, event.reason,
                  _zyr::driver::VuriSafeName::escape(event.path).c_str());
}

}  // namespace _zyr::node
