// Reads outside bytes as a peer's opening REQUEST of a change-attributes
// and hands it to the accepting side's handler, which takes its switches,
// paths, mode numbers, mode modifiers and owner and group values and
// answers with its RESPONSE. A refused REQUEST ends in a protocol or
// foundation exception; a crash, a hang or a huge allocation is a finding,
// and so is a modifier read back with an operation code the mode
// arithmetic does not know.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/ZyruUnixModeModifier.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

namespace {

using Handler = _zyr::driver::chattr::session::VuriChangeAttributeSessionOperationHandler;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > zyrfuzz::MOST_INPUT) return 0;
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> request;
    try {
        request = zyrfuzz::receive<_zyr::proto::msg::ZyrpRequestMessage>(data, size);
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
        const auto& modifiers = handler.getModeModifiers();
        modifiers.resetIterator();
        while (modifiers.hasNext()) {
            uint8_t operations[_zyr::util::ZyruUnixModeModifier::MAX_OPERATIONS] = {};
            modifiers.getNext().getOperations(operations);
            for (uint8_t operation : operations) {
                if (operation == 0) break;
                if (!_zyr::util::ZyruUnixModeModifier::supportsOperation(operation)) __builtin_trap();
            }
        }
        for (uint16_t i = 0; i < handler.getNumberOfPaths(); ++i) (void)handler.getPath(i);
        std::unique_ptr<_zyr::proto::msg::ZyrpResponseMessage> response(
            _zyr::proto::msg::ZyrpResponseMessage::createInstance(false));
        handler.onNextMessage(response.get(), 2);
        handler.onCompleted(response.get(), 2);
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}
