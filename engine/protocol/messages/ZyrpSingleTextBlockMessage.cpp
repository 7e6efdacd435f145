#include "engine/protocol/messages/ZyrpSingleTextBlockMessage.h"

#include "engine/protocol/bodies/ZyrpStructFields.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg {

using _struct::body::ZyrpStructTextBlock;

ZyrpSingleTextBlockMessage::ZyrpSingleTextBlockMessage(ZyrpMessageHeader* header)
    : ZyrpBodyChainMessageOn(header, CLAZZ_, "Unknown next message body on SingleTextBlockMessage.", true) {
    header->setCommandType(CMD_);
}

std::vector<uint8_t> ZyrpSingleTextBlockMessage::takeTextBlockBufferPtr() {
    std::vector<uint8_t> copy = _block.takeBuffer();
    if (!copy.empty()) return copy;
    return std::move(_received);
}

void ZyrpSingleTextBlockMessage::_send_fixed(filter::ZyrpMessageIOFilter* io) {
    io->s_send(&_nextBody, 1, 0);
    _struct::body::ZyrpStructFieldWriter out(io);
    _block.write(out);
}

void ZyrpSingleTextBlockMessage::_recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) {
    uint8_t head[ZyrpStructTextBlock::HEAD_SIZE_];
    budget.spend(1 + sizeof head, __LINE__);
    _struct::readFully(io, &_nextBody, 1, CLAZZ_, __LINE__);
    _struct::readFully(io, head, sizeof head, CLAZZ_, __LINE__);
    _block._set_flags(head[0]);
    _block._set_hsep(head[2]);
    _block._set_fsep(head[3]);
    _block._set_seq(_struct::getU16(head + 4));
    const uint16_t length = _struct::getU16(head + 6);
    // Checked against what the message declared before it is allocated.
    _struct::body::ZyrpStructFieldReader text(io, length, budget.left(), CLAZZ_, __LINE__);
    budget.spend(length, __LINE__);
    _received = text.release();
    _block._view_text(length, length != 0 ? _received.data() : nullptr);
}

void ZyrpSingleTextBlockMessage::_trace() const {
    _SEFOVLogDebug(CLAZZ_, 0, __LINE__, "[%02x]", _nextBody);
}

}  // namespace _zyr::proto::msg
