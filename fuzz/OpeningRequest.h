#pragma once
// Reads outside bytes as a peer's opening REQUEST of a file operation and
// hands it to the accepting side's handler (one made from the responder's
// properties), which takes its switches and paths (read back when the
// handler lists them) and answers with its RESPONSE; inspect then reads back
// what the handler took. A refused
// REQUEST ends in a protocol or foundation exception; a crash, a hang or a
// huge allocation is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

namespace zyrfuzz {

template <class Handler, class Inspect>
int readOpeningRequest(const uint8_t* data, size_t size, Inspect inspect) {
    if (size > MOST_INPUT) return 0;
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> request;
    try {
        request = receive<_zyr::proto::msg::ZyrpRequestMessage>(data, size);
    } catch (const sefo::_rt::SefoException&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!request) return 0;

    _zyr::proto::ZyrpSessionProperties session;
    session.setNegotiatedProtocolVersion(0x19);
    session.setPeerProtocolVersion(0x19);
    _zyr::node::ZyrnResponderProperties properties;
    zyrsesstest::OperationSessionHub hub;
    _zyr::driver::VuriStringConverter converter;
    Handler handler(7, &session, &hub, &converter, properties);
    try {
        handler.onNotified(request.get(), 2);
        inspect(handler);
        if constexpr (requires { handler.getNumberOfPaths(); }) {
            for (uint16_t i = 0; i < handler.getNumberOfPaths(); ++i) (void)handler.getPath(i);
        }
        std::unique_ptr<_zyr::proto::msg::ZyrpResponseMessage> response(
            _zyr::proto::msg::ZyrpResponseMessage::createInstance(false));
        handler.onNextMessage(response.get(), 2);
        handler.onCompleted(response.get(), 2);
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}

}  // namespace zyrfuzz
