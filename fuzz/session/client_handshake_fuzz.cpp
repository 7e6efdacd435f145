// The requesting side's handshake against a scripted accepting side: the
// input is the peer's byte stream, a WELCOME and then RESPONSEs, fed message
// by message into a requesting session handler, which answers with HELLO and
// a REQUEST after each RESPONSE as the client session would. A malformed or
// hostile sequence must end in an exception of the foundation, never in a
// crash. No server can prove its key here: unless the settings accept an
// unverified server (the second pass), the handler must never settle a plain
// transformation or send the user name in clear; and it never settles a
// transformation that it did not offer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpClientProperties.h"
#include "engine/session/tests/ZyrpClientSystemScope.h"
#include "engine/session/tests/ZyrpSessionHandlerFixture.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

namespace {

using namespace _zyr::proto;
using namespace _zyr::proto::msg;

constexpr uint8_t AES_CTR = zyrsesstest::CLIENT_CIPHER_AES_CTR;
constexpr uint8_t PLAIN = zyrsesstest::CLIENT_CIPHER_PLAIN;
// More RESPONSEs than any handshake takes.
constexpr int MOST_RESPONSES = 4;

// The next message of the stream when it is an M; null at the end or for
// another type.
template <class M>
std::unique_ptr<M> next(zyrptest::ZyrpMessageIOFilter* io) {
    std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
    bool end = false;
    header->s_recv(io, &end);
    if (end || header->getCommandType() != M::CMD_) return nullptr;
    std::unique_ptr<M> message(M::createInstance(header.release()));
    message->s_recv(io);
    return message;
}

ZyrpSessionProperties* clientProperties(bool acceptUnverified) {
    ZyrpSessionProperties* props = zyrsesstest::clientProperties("server.example.test");
    props->setLocalPasswordAuthentication(true);
    props->setPassphrase("secret");
    props->setAcceptUnverifiedServer(acceptUnverified);
    return props;
}

void play(ZyrpSessionHandler& handler, zyrptest::ZyrpMessageIOFilter* io, bool acceptUnverified) {
    std::unique_ptr<ZyrpWelcomeMessage> welcome = next<ZyrpWelcomeMessage>(io);
    if (!welcome) return;
    handler.notifyWelcome(welcome.get());
    ZyrpHelloMessage* sent = nullptr;
    handler.nextHello(&sent, nullptr);
    std::unique_ptr<ZyrpHelloMessage> hello(sent);
    if (!acceptUnverified && hello && hello->hasChallengeResponse() &&
        !hello->hasChallengeResponseModifierProtected() && hello->getChallengeResponseModifierLength() != 0) {
        __builtin_trap();
    }
    handler.completeHello(hello.get());
    for (int i = 0; i < MOST_RESPONSES && !handler.isNegotiated(); ++i) {
        std::unique_ptr<ZyrpResponseMessage> response = next<ZyrpResponseMessage>(io);
        if (!response) return;
        handler.notifyResponse(response.get());
        if (handler.isNegotiated()) return;
        std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(true));
        ZyrpSessionHandlerTestAccess::clientHandshake(handler)._prepareRequestOnNegotiation(request.get());
        handler.completeRequest(request.get());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > zyrfuzz::MOST_INPUT) return 0;
    static zyrsesstest::ClientSystemScope system;
    for (bool acceptUnverified : {false, true}) {
        std::optional<zyrptest::Reading> reading;
        try {
            reading.emplace(zyrptest::Bytes(data, data + size));
        } catch (const std::runtime_error&) {
            return 0;  // no socket pair to be had: nothing can be read
        }
        reading->io()->setMessageLengthLimit(zyrfuzz::MESSAGE_LENGTH_LIMIT);
        ZyrpSessionProperties* props = clientProperties(acceptUnverified);
        std::unique_ptr<ZyrpSessionHandler> handler(ZyrpSessionHandler::createInstanceAsClient(
            props, ZyrpSessionChannelDefaultHandler::createInstance(), nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr));
        try {
            play(*handler, reading->io(), acceptUnverified);
        } catch (const sefo::_rt::SefoException&) {
            // A refused sequence.
        }
        const uint8_t chosen = props->getBlockCipherTransformation();
        if (chosen != 0 && chosen != AES_CTR && chosen != PLAIN) __builtin_trap();
        if (chosen == PLAIN && !acceptUnverified) __builtin_trap();
    }
    return 0;
}
