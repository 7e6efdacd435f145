#include "engine/operations/mkd/node/ZyrnMakeDirectoryEventListener.h"

#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

using R = _zyr::proto::msg::ZyrpReasonCodes;

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnMakeDirectoryEventListener";
}

uint16_t ZyrnMakeDirectoryEventListener::moreTelling(uint16_t stored, uint16_t reason) {
    if (stored == 0) return reason;
    if (reason == R::REASON_NOT_CREATED && stored == R::REASON_FILE_ALREADY_EXISTS) return reason;
    if (R::isFailure(reason) && reason != R::REASON_FILE_ALREADY_EXISTS && stored != R::REASON_NOT_CREATED &&
        !R::isFailure(stored))
        return reason;
    return stored;
}

void ZyrnMakeDirectoryDebugListener::onBegin() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkd %s on_begin ...", _side);
}

void ZyrnMakeDirectoryDebugListener::onCompleted() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkd %s on_completed ...", _side);
}

void ZyrnMakeDirectoryDebugListener::onFailed(uint16_t reason) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkd %s on_failed %04X ...", _side, reason);
}

void ZyrnMakeDirectoryDebugListener::_directory(const char* what,
                                                const ZyrnMakeDirectoryDebugListener::Event& event) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkd %s dir_on_%s %u, %s, reason=%04X ...", _side, what, event.sequence,
                  _zyr::driver::VuriSafeName::escape(event.path).c_str(), event.reason);
}

}  // namespace _zyr::node
