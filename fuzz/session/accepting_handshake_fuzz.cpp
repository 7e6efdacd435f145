// Feeds outside bytes as what a requesting peer sends during the handshake
// into an accepting-side session handler over the network, the way the
// server session does: each HELLO or REQUEST is handed to the handler, which
// then answers with its next RESPONSE. The handler asks a scripted
// authentication back end that allows three tries. A crash, a hang, a leak
// or a back end asked more often than the tries allow is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

using namespace _zyr::proto::msg;
using zyrsesstest::AcceptingHandshake;

namespace {

constexpr int TRIES = 3;

template <class M>
std::unique_ptr<M> readBody(ZyrpMessageHeader* header, zyrfuzz::ZyrpMessageIOFilter* io) {
    std::unique_ptr<M> message(M::createInstance(header));
    message->s_recv(io);
    return message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > zyrfuzz::MOST_INPUT) return 0;
    static zyrsesstest::ServerSystemScope system;
    zyrsesstest::ScriptedBackEnd backEnd;
    try {
        AcceptingHandshake handshake(&backEnd, TRIES);
        handshake.welcome();
        zyrptest::Reading r(zyrptest::Bytes(data, data + size));
        r.io()->setMessageLengthLimit(zyrfuzz::MESSAGE_LENGTH_LIMIT);
        for (int n = 0; n < 512 && !handshake.handler().isNegotiated(); ++n) {
            std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
            bool end = false;
            header->s_recv(r.io(), &end);
            if (end) break;
            if (header->getCommandType() == ZyrpHelloMessage::CMD_) {
                handshake.notify(*readBody<ZyrpHelloMessage>(header.release(), r.io()));
            } else if (header->isRequest()) {
                handshake.notify(*readBody<ZyrpRequestMessage>(header.release(), r.io()));
            } else {
                break;
            }
            handshake.response();
        }
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No socket pair to be had: nothing was read.
    }
    if (backEnd.answers > TRIES) std::abort();
    return 0;
}
