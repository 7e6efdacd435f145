#include "engine/operations/rename-link/ZyrnRenameLinkEventListener.h"

#include "engine/operations/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

using Self = ZyrnRenameLinkEventListener;
using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::driver::renamelink::VuriRenameLinkReasons;

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnRenameLinkEventListener";
}

Self::ZyrnRenameLinkEventListener(VuriRenameLinkKind kind, bool owningSide, Listener* outer, bool exclusive)
    : _default(kind == VuriRenameLinkKind::RENAME ? "rename" : "link", owningSide ? "initiator" : "responder"),
      _first(outer != nullptr && exclusive ? nullptr : &_default),
      _outer(outer) {}

void Self::onBegin() {
    _pass(&Listener::onBegin);
}

void Self::onCompleted() {
    _pass(&Listener::onCompleted);
}

void Self::onFailed(uint16_t reason) {
    _pass(&Listener::onFailed, reason);
}

void Self::fileOnCompleted(const Event& event) {
    _updateReasonFile(event.reason);
    _pass(&Listener::fileOnCompleted, event);
}

void Self::fileOnRejected(const Event& event) {
    _updateReasonFile(event.reason);
    _pass(&Listener::fileOnRejected, event);
}

void Self::fileOnError(const Event& event) {
    _updateReasonFile(event.reason);
    _pass(&Listener::fileOnError, event);
}

uint16_t Self::moreTelling(uint16_t stored, uint16_t reason) {
    if (stored == 0) return reason;
    if (!VuriRenameLinkReasons::isFailure(reason)) return stored;
    if (!VuriRenameLinkReasons::isFailure(stored)) return reason;
    const uint16_t exists = VuriRenameLinkReasons::FILE_ALREADY_EXISTS_;
    return stored == exists && reason != exists ? reason : stored;
}

void Self::_updateReasonFile(uint16_t reason) {
    // The modules of a side may end files at once.
    uint16_t stored = _reasonFile.load();
    while (!_reasonFile.compare_exchange_weak(stored, moreTelling(stored, reason))) {}
}

void Self::Debug::onBegin() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s %s on_begin", _operation, _side);
}

void Self::Debug::onCompleted() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s %s on_completed", _operation, _side);
}

void Self::Debug::onFailed(uint16_t reason) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s %s on_failed (reason=%04X)", _operation, _side, reason);
}

void Self::Debug::_file(const char* what, const Event& event) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s %s file_on_%s (seq=%u, src_idx=%u, reason=%04X, path=%s)", _operation, _side,
                  what, event.sequence, event.sourceIndex, event.reason,
                  _zyr::driver::VuriSafeName::escape(event.path).c_str());
}

}  // namespace _zyr::node
