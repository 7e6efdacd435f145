#pragma once

#include <type_traits>

#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"
#include "engine/transport/ZyrtReceived.h"

namespace _zyr::proto {

// Calls f with the plain message cast to its class, testing the kinds in
// the order data chunk, text block, file request, file response, file sync
// request, file sync response, request, response, signal, NOP. False for a
// message of no plain kind (f is not called).
template <class F>
bool dispatchPlain(msg::ZyrpMessage* m, F&& f) {
    if (m->isDataChunk()) return f(static_cast<msg::ZyrpDataChunkMessage*>(m)), true;
    if (m->isTextBlock()) return f(static_cast<msg::ZyrpTextBlockMessage*>(m)), true;
    if (m->isFileRequest()) return f(static_cast<msg::ZyrpFileRequestMessage*>(m)), true;
    if (m->isFileResponse()) return f(static_cast<msg::ZyrpFileResponseMessage*>(m)), true;
    if (m->isFileSyncRequest()) return f(static_cast<msg::ZyrpFileSyncRequestMessage*>(m)), true;
    if (m->isFileSyncResponse()) return f(static_cast<msg::ZyrpFileSyncResponseMessage*>(m)), true;
    if (m->isRequest()) return f(static_cast<msg::ZyrpRequestMessage*>(m)), true;
    if (m->isResponse()) return f(static_cast<msg::ZyrpResponseMessage*>(m)), true;
    if (m->isSignal()) return f(static_cast<msg::ZyrpSignalMessage*>(m)), true;
    if (m->isNop()) return f(static_cast<msg::ZyrpNopMessage*>(m)), true;
    return false;
}

// Calls f with the plain message that a receive brought, taken out of it as
// a Held of the message's class. False, received left as it was, when it
// holds a COMPRESSED or SECURE message or nothing.
template <class F>
bool takePlain(_zyr::transport::ZyrtReceived& received, F&& f) {
    using K = _zyr::transport::ZyrtMessageKind;
    if (!received) return false;
    switch (received.kind) {
        case K::REQUEST:
            return f(received.take<msg::ZyrpRequestMessage>()), true;
        case K::RESPONSE:
            return f(received.take<msg::ZyrpResponseMessage>()), true;
        case K::FILE_REQUEST:
            return f(received.take<msg::ZyrpFileRequestMessage>()), true;
        case K::FILE_RESPONSE:
            return f(received.take<msg::ZyrpFileResponseMessage>()), true;
        case K::FILE_SYNC_REQUEST:
            return f(received.take<msg::ZyrpFileSyncRequestMessage>()), true;
        case K::FILE_SYNC_RESPONSE:
            return f(received.take<msg::ZyrpFileSyncResponseMessage>()), true;
        case K::DATA_CHUNK:
            return f(received.take<msg::ZyrpDataChunkMessage>()), true;
        case K::TEXT_BLOCK:
            return f(received.take<msg::ZyrpTextBlockMessage>()), true;
        case K::SIGNAL:
            return f(received.take<msg::ZyrpSignalMessage>()), true;
        case K::NOP:
            return f(received.take<msg::ZyrpNopMessage>()), true;
        default:
            return false;
    }
}

}  // namespace _zyr::proto
