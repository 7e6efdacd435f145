#include "engine/protocol/messages/ZyrpSingleFileSyncRequestMessage.h"

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg {

ZyrpSingleFileSyncRequestMessage::ZyrpSingleFileSyncRequestMessage(ZyrpMessageHeader* header, uint32_t fileSequence)
    : ZyrpSingleFileMessageOn(header, fileSequence, CLAZZ_,
                              "Unknown next message body on ZyrpSingleFileSyncRequestMessage.") {
    header->setCommandType(CMD_);
}

template <class F>
void ZyrpSingleFileSyncRequestMessage::_onBody(int line, F&& f) {
    SyncRequest& body = ensureOwned(_request, CLAZZ_, line);
    try {
        f(body);
    } catch (const _struct::ZyrpStructException& e) {
        _SEFOLogUnexpected(CLAZZ_, 0, line, "Internal error.");
        throw ZyrpMessageException(CLAZZ_, line, &e);
    }
}

void ZyrpSingleFileSyncRequestMessage::setType(uint8_t type) {
    _onBody(__LINE__, [&](SyncRequest& b) { b.setType(type); });
}
void ZyrpSingleFileSyncRequestMessage::clearType() {
    _onBody(__LINE__, [&](SyncRequest& b) { b.clearType(); });
}
void ZyrpSingleFileSyncRequestMessage::setFlags(uint8_t f) {
    _onBody(__LINE__, [&](SyncRequest& b) { b.setFlags(f); });
}
void ZyrpSingleFileSyncRequestMessage::clearFlags(uint8_t f) {
    _onBody(__LINE__, [&](SyncRequest& b) { b.clearFlags(f); });
}
void ZyrpSingleFileSyncRequestMessage::setPath(char separator, uint16_t length, const void* bytes) {
    _onBody(__LINE__, [&](SyncRequest& b) { b.setPath(separator, length, bytes); });
}

void ZyrpSingleFileSyncRequestMessage::_trace() const {
    _SEFOVLogDebug(CLAZZ_, 0, __LINE__, "[%02x][%02x][%08x][%p]", _nextBody, _flags.get(), _fileSequence,
                   static_cast<const void*>(_request.get()));
}

}  // namespace _zyr::proto::msg
