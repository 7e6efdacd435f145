// The requesting session against the accepting one over a loop-back TCP
// pair, each with its own thread: the whole handshake as the two sides of
// this engine speak it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/handler/ZyrpSessionNegotiationIntercepter.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/session/tests/ZyrpClientProperties.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpQuietIntercepter.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

namespace {

using namespace _zyr::proto;

struct HandshakeOutcome {
    int clientReason = -1;  // -1: negotiate returned
    bool clientEstablished = false;
    int serverReason = -1;
    bool serverEstablished = false;
};

// Both sides over one TCP pair or the in-process loop-back; the requesting
// side offers AES and plain.
HandshakeOutcome handshake(bool loopback, bool acceptUnverified) {
    zyrsesstest::BothSidesSystemScope system;
    zyrttest::LoopbackPair pair;
    _zyr::transport::ZyrtLocalLoopbackChannel channel;
    HandshakeOutcome outcome;

    zyrsesstest::ScriptedBackEnd backEnd;
    backEnd.required = false;
    zyrsesstest::QuietIntercepter serverIntercepter;
    std::thread server([&] {
        zyrsesstest::TestOperation operation(0, 1);
        auto* props = ZyrpSessionProperties::createInstance(1);
        props->addMessageDigestAlgorithm(7);
        props->addBlockCipherTransformation(0x25);
        props->addBlockCipherTransformation(1);
        try {
            std::unique_ptr<ZyrpServerSession> accepting(
                loopback
                    ? ZyrpServerSession::buildAsLocalLoopback(channel.getServer(),
                                                              ZyrpSessionChannelDefaultHandler::createInstance(), props,
                                                              &serverIntercepter)
                    : ZyrpServerSession::buildInSocket(pair.server, ZyrpSessionChannelDefaultHandler::createInstance(),
                                                       props, &serverIntercepter, &backEnd));
            accepting->setTransportTimeout(30);
            std::unique_ptr<ZyrpSession> session(accepting->negotiate(&operation));
            outcome.serverEstablished = session->isEstablished();
        } catch (const ZyrpException& e) {
            outcome.serverReason = e.getReason();
        }
        ::shutdown(pair.server, SHUT_RDWR);
    });

    ZyrpSessionProperties* props = zyrsesstest::clientProperties("127.0.0.1");
    props->setAcceptUnverifiedServer(acceptUnverified);
    zyrsesstest::QuietIntercepter intercepter;
    zyrsesstest::TestOperation operation(0, 1);
    try {
        std::unique_ptr<ZyrpSession> session(
            loopback ? ZyrpSession::buildAsLocalLoopback(channel.getClient(), props, &intercepter, nullptr)
                     : ZyrpSession::buildInSocket(pair.client, props, &intercepter, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr));
        session->setHandshakeTimeout(30);
        session->negotiate(&operation);
        outcome.clientEstablished = session->isEstablished();
    } catch (const ZyrpException& e) {
        outcome.clientReason = e.getReason();
    }
    ::shutdown(pair.client, SHUT_RDWR);
    server.join();
    return outcome;
}

TEST(ZyrpSessionFullHandshake, BothSidesEstablishAPlainSessionOnlyWhenTheClientAcceptsAnUnverifiedServer) {
    const HandshakeOutcome accepted = handshake(false, true);
    EXPECT_EQ(accepted.clientReason, -1);
    EXPECT_TRUE(accepted.clientEstablished);
    EXPECT_EQ(accepted.serverReason, -1);
    EXPECT_TRUE(accepted.serverEstablished);

    // By default the requesting side refuses to go on in the clear with a
    // server that proved no key, and tells the accepting side why.
    const HandshakeOutcome refused = handshake(false, false);
    EXPECT_EQ(refused.clientReason, 0x900A);
    EXPECT_FALSE(refused.serverEstablished);
    EXPECT_NE(refused.serverReason, -1);
}

// On the loop-back no key is needed: both sides are one process.
TEST(ZyrpSessionFullHandshake, TheLoopBackEstablishesWithoutAKey) {
    const HandshakeOutcome outcome = handshake(true, false);
    EXPECT_EQ(outcome.clientReason, -1);
    EXPECT_TRUE(outcome.clientEstablished);
    EXPECT_EQ(outcome.serverReason, -1);
    EXPECT_TRUE(outcome.serverEstablished);
}

}  // namespace
