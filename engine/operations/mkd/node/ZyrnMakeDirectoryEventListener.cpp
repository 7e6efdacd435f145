#include "engine/operations/mkd/node/ZyrnMakeDirectoryEventListener.h"

#include "engine/operations/VuriSafeName.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

using Self = ZyrnMakeDirectoryEventListener;
using R = _zyr::driver::mkd::VuriMakeDirectoryReasons;

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnMakeDirectoryEventListener";
}

Self::ZyrnMakeDirectoryEventListener(bool owningSide, Listener* outer, bool exclusive)
    : _default(owningSide ? "initiator" : "responder"),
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

void Self::directoryOnCompleted(const Event& event) {
    _updateReasonDirectory(event.reason);
    _pass(&Listener::directoryOnCompleted, event);
}

void Self::directoryOnRejected(const Event& event) {
    _updateReasonDirectory(event.reason);
    _pass(&Listener::directoryOnRejected, event);
}

void Self::directoryOnError(const Event& event) {
    _updateReasonDirectory(event.reason);
    _pass(&Listener::directoryOnError, event);
}

uint16_t Self::moreTelling(uint16_t stored, uint16_t reason) {
    if (stored == 0) return reason;
    if (reason == R::NOT_CREATED_ && stored == R::FILE_ALREADY_EXISTS_) return reason;
    if (R::isFailure(reason) && reason != R::FILE_ALREADY_EXISTS_ && stored != R::NOT_CREATED_ && !R::isFailure(stored))
        return reason;
    return stored;
}

void Self::_updateReasonDirectory(uint16_t reason) {
    // The modules of a side may end directories at once.
    uint16_t stored = _reasonDirectory.load();
    while (!_reasonDirectory.compare_exchange_weak(stored, moreTelling(stored, reason))) {}
}

void Self::Debug::onBegin() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkd %s on_begin ...", _side);
}

void Self::Debug::onCompleted() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkd %s on_completed ...", _side);
}

void Self::Debug::onFailed(uint16_t reason) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkd %s on_failed %04X ...", _side, reason);
}

void Self::Debug::_directory(const char* what, const Event& event) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkd %s dir_on_%s %u, %s, reason=%04X ...", _side, what, event.sequence,
                  _zyr::driver::VuriSafeName::escape(event.path).c_str(), event.reason);
}

}  // namespace _zyr::node
