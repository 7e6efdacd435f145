#pragma once

#include <memory>

#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/transport/ZyrtReceived.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::transport {

// Reads a message whose header has been read: the class that the header's
// type names takes the header over and reads the rest from the filter.
struct ZyrtMessageReader {
    using Header = std::unique_ptr<_zyr::proto::msg::ZyrpMessageHeader>;

    // The message with its kind. Nothing, the header left with the caller,
    // when no class of this engine reads the type; a kind not in expected is
    // SefoNullPointerException naming clazz, thrown before anything of the
    // message's body is read.
    static ZyrtReceived read(ZyrtMessageKinds expected, Header& header,
                             _zyr::proto::msg::filter::ZyrpMessageIOFilter* io, const char* clazz);
};

namespace reader {

using namespace _zyr::proto::msg;
using filter::ZyrpMessageIOFilter;
using Header = ZyrtMessageReader::Header;

template <class M>
M* createFrom(ZyrpMessageHeader* header) {
    return M::createInstance(header);
}
template <>
inline ZyrpCompressedMessage* createFrom(ZyrpMessageHeader* header) {
    return ZyrpCompressedMessage::createInstance(header, nullptr);
}
template <>
inline ZyrpSecureMessage* createFrom(ZyrpMessageHeader* header) {
    return ZyrpSecureMessage::createInstance(header, nullptr);
}

// Makes an M that takes over the header, then reads the rest of it.
template <class M>
std::unique_ptr<M> readMessage(Header& header, ZyrpMessageIOFilter* io) {
    std::unique_ptr<M> message(createFrom<M>(header.get()));
    header.release();
    message->s_recv(io);
    return message;
}

}  // namespace reader

}  // namespace _zyr::transport
