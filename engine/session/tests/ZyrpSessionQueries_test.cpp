// The client session's steps around the accepting side's negotiation:
// taking over the server session, the step after the privilege switch and
// the validation of an operation on the service process.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpQuietIntercepter.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

namespace {

using _zyr::proto::ZyrpServerSession;
using _zyr::proto::ZyrpSession;
using _zyr::proto::ZyrpSessionProperties;

ZyrpSessionProperties* loopbackProperties() {
    ZyrpSessionProperties* properties = ZyrpSessionProperties::createInstance(1);
    properties->addBlockCipherTransformation(0x01);
    return properties;
}

// Both halves of a local copy, negotiated.
class NegotiatedLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        server.reset(ZyrpServerSession::buildAsLocalLoopback(
            channel.getServer(), _zyr::proto::ZyrpSessionChannelDefaultHandler::createInstance(), loopbackProperties(),
            &serverIntercepter));
        client.reset(
            ZyrpSession::buildAsLocalLoopback(channel.getClient(), loopbackProperties(), &intercepter, nullptr));
        std::thread serverThread([&] { accepted.reset(server->negotiate(&serverOperation)); });
        client->negotiate(&operation);
        serverThread.join();
        ASSERT_TRUE(accepted);
        ASSERT_TRUE(client->isEstablished());
    }

    zyrsesstest::ServerSystemScope system;
    _zyr::transport::ZyrtLocalLoopbackChannel channel;
    zyrsesstest::QuietIntercepter serverIntercepter, intercepter;
    zyrsesstest::TestOperation serverOperation{0, 1}, operation{0, 1};
    std::unique_ptr<ZyrpServerSession> server;
    std::unique_ptr<ZyrpSession> accepted;
    std::unique_ptr<ZyrpSession> client;
};

TEST_F(NegotiatedLoopback, TheServerSideStepsRefuseWhereTheyDoNotApply) {
    // The requesting side has no step after a privilege switch.
    EXPECT_THROW(client->negotiateAfterPrivilegeSeparation(&operation, false),
                 sefo::_rt::SefoUnsupportedOperationException);
    // Nor does an accepting side whose system separates no processes.
    EXPECT_THROW(accepted->negotiateAfterPrivilegeSeparation(&serverOperation, false),
                 sefo::_rt::SefoUnsupportedOperationException);
    EXPECT_THROW(accepted->setupAfterNegotiationOnServer(nullptr, &serverIntercepter),
                 sefo::_rt::SefoNullPointerException);
    // The accepted session takes the server session over and deletes it.
    accepted->setupAfterNegotiationOnServer(server.release(), &serverIntercepter);
    accepted.reset();
}

// Without privilege separation the operation is validated at once: the
// handshake's operation is refused while not negotiated, then registered
// and unloaded.
TEST_F(NegotiatedLoopback, WithoutPrivilegeSeparationTheServiceProcessValidatesAtOnce) {
    EXPECT_THROW(client->validateNegotiatedOperationAfterSessionNegotiationOnServiceProcess(&operation, false),
                 sefo::_rt::SefoIllegalStateException);
    operation.negotiated(true);
    client->validateNegotiatedOperationAfterSessionNegotiationOnServiceProcess(&operation, true);
    EXPECT_THROW(client->validateNegotiatedOperationAfterSessionNegotiationOnServiceProcess(nullptr, false),
                 sefo::_rt::SefoNullPointerException);
}

}  // namespace
