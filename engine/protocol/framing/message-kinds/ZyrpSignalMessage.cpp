/*
 * Creates signals and passes them through an IO filter. All content is in the headers, so the
 * payload calls merely open and close an empty payload.
 */
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"

#include <memory>
#include <new>

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpSignalMessage";
}

ZyrpSignalMessage* ZyrpSignalMessage::createInstance(uint16_t reason, bool sessionLayer) {
    ZyrpSignalMessage* signal = _create_to_send(sessionLayer);
    signal->getHeader()->setReset(reason);
    return signal;
}

ZyrpSignalMessage* ZyrpSignalMessage::createInstance(ZyrpMessageHeader* header) {
    // Tested before the message is built around the header, so on refusal ownership has not moved.
    // The null test must come first, as hasReset() is called through the pointer.
    if (header == nullptr || !header->hasReset()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    return _create_around(header);
}

void ZyrpSignalMessage::_fix2send() {
    // The header is fixed before _length() measures it, because that length is the whole message.
    getHeader()->_fix2send();
    getHeader()->_fix_length2send(_length());
}

void ZyrpSignalMessage::s_send(filter::ZyrpMessageIOFilter* io) {
    getHeader()->s_send(io);
    io->msg_payload_start(this);
    io->msg_payload_end();
}

void ZyrpSignalMessage::s_recv(filter::ZyrpMessageIOFilter* io) {
    io->msg_payload_start(this);
    io->msg_payload_end();
}

}  // namespace _zyr::proto::msg
