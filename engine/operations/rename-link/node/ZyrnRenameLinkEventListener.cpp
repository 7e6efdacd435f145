#include "engine/operations/rename-link/node/ZyrnRenameLinkEventListener.h"

#include "engine/operations/files/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::driver::renamelink::VuriRenameLinkReasons;

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnRenameLinkEventListener";
}

ZyrnRenameLinkEventListener::ZyrnRenameLinkEventListener(VuriRenameLinkKind kind, bool owningSide, Listener* outer,
                                                         bool exclusive)
    : ZyrnRelayingEventListener(ZyrnRenameLinkDebugListener(kind == VuriRenameLinkKind::RENAME ? "rename" : "link",
                                                            owningSide ? "initiator" : "responder"),
                                outer, exclusive) {}

uint16_t ZyrnRenameLinkEventListener::moreTelling(uint16_t stored, uint16_t reason) {
    if (stored == 0) return reason;
    if (!VuriRenameLinkReasons::isFailure(reason)) return stored;
    if (!VuriRenameLinkReasons::isFailure(stored)) return reason;
    const uint16_t exists = VuriRenameLinkReasons::REASON_FILE_ALREADY_EXISTS;
    return stored == exists && reason != exists ? reason : stored;
}

void ZyrnRenameLinkDebugListener::onBegin() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s %s on_begin", _operation, _side);
}

void ZyrnRenameLinkDebugListener::onCompleted() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s %s on_completed", _operation, _side);
}

void ZyrnRenameLinkDebugListener::onFailed(uint16_t reason) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s %s on_failed (reason=%04X)", _operation, _side, reason);
}

void ZyrnRenameLinkDebugListener::_file(const char* what, const ZyrnRenameLinkDebugListener::Event& event) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s %s file_on_%s (seq=%u, src_idx=%u, reason=%04X, path=%s)", _operation, _side,
                  what, event.sequence, event.sourceIndex, event.reason,
                  _zyr::driver::VuriSafeName::escape(event.path).c_str());
}

}  // namespace _zyr::node
