#pragma once
// What the message fuzz targets share: one message read from outside bytes
// as a peer's, and for envelopes the message it carries, read through the
// filter that unpacked it. Both readers take no more than a small message
// length limit, so that a declared length cannot make a large allocation.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"

namespace zyrfuzz {

using _zyr::proto::msg::ZyrpMessageHeader;
using zyrptest::ZyrpMessageIOFilter;

constexpr uint32_t MESSAGE_LENGTH_LIMIT = 1u << 20;
// The whole input is written before it is read: keep within what the
// socket buffers take.
constexpr size_t MOST_INPUT = 65536;

// The message of type M in bytes, made with the header and any further
// arguments of M's factory; null when they end cleanly or hold another type.
template <class M, class... Extra>
std::unique_ptr<M> receive(const uint8_t* data, size_t size, Extra... extra) {
    zyrptest::Reading r(zyrptest::Bytes(data, data + size));
    r.io()->setMessageLengthLimit(MESSAGE_LENGTH_LIMIT);
    std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
    bool end = false;
    header->s_recv(r.io(), &end);
    if (end || header->getCommandType() != M::CMD_) return nullptr;
    std::unique_ptr<M> message(M::createInstance(header.release(), extra...));
    message->s_recv(r.io());
    return message;
}

// The carried message, read through io as its header says: a NOP, a
// WELCOME, or else a SIGNAL.
inline void readCarried(ZyrpMessageIOFilter* io) {
    using namespace _zyr::proto::msg;
    std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
    bool end = false;
    header->s_recv(io, &end);
    if (end) return;
    if (header->isNop()) {
        std::unique_ptr<ZyrpNopMessage> nop(ZyrpNopMessage::createInstance(header.release()));
        nop->s_recv(io);
    } else if (header->getCommandType() == ZyrpWelcomeMessage::CMD_) {
        std::unique_ptr<ZyrpWelcomeMessage> welcome(ZyrpWelcomeMessage::createInstance(header.release()));
        welcome->s_recv(io);
    } else {
        std::unique_ptr<ZyrpSignalMessage> signal(ZyrpSignalMessage::createInstance(header.get()));
        header.release();
        signal->s_recv(io);
    }
}

}  // namespace zyrfuzz
