// Feeds outside bytes as what the receiving side of a session with several
// channels meets: messages numbered by the peer's bonding filter, with the
// peer's acknowledgements, arriving in any order, and the HELLOs of new
// connections that claim to be secondary channels of the session. The
// messages go through the bonding filter's inbound offer (reordering,
// duplicates, sequences beyond the window, acknowledgements of messages
// never sent) and are delivered in order to a session stub; after each one
// the sending side takes a turn. The HELLOs' proofs are checked by the
// session's authentication handler. A crash, a hang, a leak or a message
// delivered out of order is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelAuthenticationHandler.h"
#include "engine/session/filter/ZyrpSessionChannelBondingFilter.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

using namespace _zyr::proto::msg;
using _zyr::proto::ZyrpSessionSecondaryChannelAuthenticationHandler;
using _zyr::proto::filter::ZyrpSessionChannelBondingFilter;

namespace {

// Checks that what is delivered comes in sequence order and hands out a
// REQUEST on every other turn.
class OrderCheckingHub : public zyrsesstest::StubSessionHub {
public:
    _zyr::proto::ZyrpNextMessages nextMessage(_zyr::transport::ZyrtMessageKinds wanted) override {
        _zyr::proto::ZyrpNextMessages next;
        if (!wanted.contains(_zyr::transport::ZyrtMessageKind::REQUEST) || (++_turns % 2) == 0) return next;
        next.put(ZyrpRequestMessage::createInstance(false));
        next.count = 1;
        return next;
    }
    void notifyRequest(ZyrpRequestMessage* m) override { _check(m); }
    void notifyResponse(ZyrpResponseMessage* m) override { _check(m); }
    void notifySignal(ZyrpSignalMessage* m) override { _check(m); }
    void notifyNop(ZyrpNopMessage* m) override { _check(m); }

private:
    void _check(ZyrpMessage* m) {
        std::lock_guard<std::mutex> guard(_lock);
        if (m->getMessageSequence() != _next++) std::abort();
    }
    std::mutex _lock;
    uint32_t _next = 0;
    unsigned _turns = 0;
};

void pull(ZyrpSessionChannelBondingFilter& filter) {
    using K = _zyr::transport::ZyrtMessageKind;
    try {
        // What comes is released with the value.
        filter.nextMessage(K::REQUEST | K::RESPONSE | K::SIGNAL | K::NOP);
    } catch (const sefo::_rt::SefoException&) {
        // A full window while stopping.
    }
}

void checkProof(ZyrpSessionSecondaryChannelAuthenticationHandler& authentication, const ZyrpHelloMessage& hello) {
    if (!hello.hasSecondaryChannelRequest()) return;
    try {
        authentication.validateMessageAuthenticationCode(
            hello.getSecondaryChannelRequestChannelIndex(), hello.getSecondaryChannelRequestEncryptedPtr(),
            hello.getSecondaryChannelRequestEncryptedLength(), hello.getSecondaryChannelRequestMacPtr(),
            hello.getSecondaryChannelRequestMacLength());
    } catch (const sefo::_rt::SefoException&) {}
}

// Hands one message of the stream to the filter or the proof check; false
// for a kind this target does not feed.
bool deliver(std::unique_ptr<ZyrpMessageHeader>& header, zyrfuzz::ZyrpMessageIOFilter* io,
             ZyrpSessionChannelBondingFilter& filter,
             ZyrpSessionSecondaryChannelAuthenticationHandler& authentication) {
    if (header->getCommandType() == ZyrpHelloMessage::CMD_) {
        std::unique_ptr<ZyrpHelloMessage> m(ZyrpHelloMessage::createInstance(header.get()));
        header.release();  // the message owns it now
        m->s_recv(io);
        checkProof(authentication, *m);
    } else if (header->isRequest()) {
        std::unique_ptr<ZyrpRequestMessage> m(ZyrpRequestMessage::createInstance(header.get()));
        header.release();  // the message owns it now
        m->s_recv(io);
        filter.notifyRequest(m.release());
    } else if (header->isResponse()) {
        std::unique_ptr<ZyrpResponseMessage> m(ZyrpResponseMessage::createInstance(header.get()));
        header.release();  // the message owns it now
        m->s_recv(io);
        filter.notifyResponse(m.release());
    } else if (header->isNop()) {
        std::unique_ptr<ZyrpNopMessage> m(ZyrpNopMessage::createInstance(header.get()));
        header.release();  // the message owns it now
        m->s_recv(io);
        filter.notifyNop(m.release());
    } else if (header->isSignal()) {
        std::unique_ptr<ZyrpSignalMessage> m(ZyrpSignalMessage::createInstance(header.get()));
        header.release();  // the message owns it now
        m->s_recv(io);
        filter.notifySignal(m.release());
    } else {
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > zyrfuzz::MOST_INPUT) return 0;
    static const uint8_t key[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    OrderCheckingHub hub;
    ZyrpSessionSecondaryChannelAuthenticationHandler authentication;
    authentication.setup(key, sizeof(key), 128);
    ZyrpSessionChannelBondingFilter filter(&hub);
    filter.start();
    // A refused offer gives up at once instead of waiting for a gap that the
    // input never fills.
    filter.stop();
    try {
        zyrptest::Reading r(zyrptest::Bytes(data, data + size));
        r.io()->setMessageLengthLimit(zyrfuzz::MESSAGE_LENGTH_LIMIT);
        for (int n = 0; n < 512; ++n) {
            std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
            bool end = false;
            header->s_recv(r.io(), &end);
            if (end || !deliver(header, r.io(), filter, authentication)) break;
            pull(filter);
        }
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No socket pair to be had: nothing was read.
    }
    filter.onTransportNormallyFinished(nullptr);
    filter.join();
    return 0;
}
