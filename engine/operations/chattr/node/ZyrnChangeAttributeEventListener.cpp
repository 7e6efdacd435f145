/*
 * Writes debug log lines for the begin, end, failure and file events of one side of a
 * change-attributes, each naming the side; file events share one helper.
 */
#include "engine/operations/chattr/node/ZyrnChangeAttributeEventListener.h"

#include "engine/operations/files/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnChangeAttributeEventListener";
}

void ZyrnChangeAttributeDebugListener::onBegin() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "chattr %s on_begin ...", _side);
}

void ZyrnChangeAttributeDebugListener::onCompleted() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "chattr %s on_completed ...", _side);
}

void ZyrnChangeAttributeDebugListener::onFailed(uint16_t reason) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "chattr %s on_failed %04X ...", _side, reason);
}

void ZyrnChangeAttributeDebugListener::_file(const char* what, const Event& event) const {
    // The path is escaped so that control characters in a file name cannot break the log line. The
    // reason is padded to four hex digits: 13 appears as 000D.
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "chattr %s file_on_%s %u, %s, reason=%04X ...", _side, what, event.sequence,
                  _zyr::driver::VuriSafeName::escape(event.path).c_str(), event.reason);
}

}  // namespace _zyr::node
