// The accepting session against the requesting one, over the in-process
// loop-back and over TCP: the whole handshake on two threads, each side's
// wait bounded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackQueue.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpQuietIntercepter.h"
#include "engine/session/tests/ZyrpTcpListener.h"
#include "sefo/rt/SefoException.h"

namespace {

using _zyr::proto::ZyrpServerSession;
using _zyr::proto::ZyrpSession;
using _zyr::proto::ZyrpSessionProperties;
using _zyr::transport::ZyrtLocalLoopback;
using _zyr::transport::ZyrtLocalLoopbackQueue;

// Two loop-back endpoints over two queues, one for each direction.
struct LoopbackPair {
    LoopbackPair() {
        toAccepting.setCapacity(1 << 20);
        toRequesting.setCapacity(1 << 20);
        requesting.setQueueToSend(&toAccepting);
        requesting.setQueueToRecv(&toRequesting);
        accepting.setQueueToSend(&toRequesting);
        accepting.setQueueToRecv(&toAccepting);
        requesting.setTimeout(30, 0);
        accepting.setTimeout(30, 0);
    }
    ZyrtLocalLoopbackQueue toAccepting, toRequesting;
    ZyrtLocalLoopback requesting, accepting;
};

constexpr uint8_t TRANSFORMATION_PLAIN = 0x01;

// Properties that offer and take the plain transformation only.
ZyrpSessionProperties* plainProperties() {
    ZyrpSessionProperties* properties = ZyrpSessionProperties::createInstance(1);
    properties->addBlockCipherTransformation(TRANSFORMATION_PLAIN);
    return properties;
}

// What negotiate ended in: "" for an established session, else the text.
template <class Negotiate>
std::string outcomeOf(Negotiate negotiate) {
    try {
        negotiate();
        return "";
    } catch (const sefo::_rt::SefoException& e) {
        return e.what();
    }
}

// Both sides negotiate at once, the accepting side on its own thread, each
// waiting at most 20 seconds for the other; both must end established.
void negotiateBoth(ZyrpServerSession& server, ZyrpSession& client) {
    server.setTransportTimeout(20);
    client.setHandshakeTimeout(20);
    // Each side negotiates for the session-level operation, which outlives
    // the session.
    zyrsesstest::TestOperation serverOperation(0, 1);
    std::unique_ptr<ZyrpSession> accepted;
    std::string serverOutcome;
    std::thread serverThread(
        [&] { serverOutcome = outcomeOf([&] { accepted.reset(server.negotiate(&serverOperation)); }); });
    zyrsesstest::TestOperation operation(0, 1);
    const std::string clientOutcome = outcomeOf([&] { client.negotiate(&operation); });
    serverThread.join();

    EXPECT_EQ(serverOutcome, "");
    EXPECT_EQ(clientOutcome, "");
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(accepted->isEstablished());
    EXPECT_TRUE(client.isEstablished());
}

TEST(ServerSessionHandshakeTest, OverTheLoopBackBothSidesNegotiateTheSession) {
    zyrsesstest::ServerSystemScope system;
    zyrsesstest::QuietIntercepter serverIntercepter, clientIntercepter;
    LoopbackPair loopback;
    std::unique_ptr<ZyrpServerSession> server(ZyrpServerSession::buildAsLocalLoopback(
        &loopback.accepting, _zyr::proto::ZyrpSessionChannelDefaultHandler::createInstance(), plainProperties(),
        &serverIntercepter));
    std::unique_ptr<ZyrpSession> client(
        ZyrpSession::buildAsLocalLoopback(&loopback.requesting, plainProperties(), &clientIntercepter, nullptr));

    negotiateBoth(*server, *client);
}

// Over TCP without authentication and with the plain transformation, the
// requesting side accepting a server it cannot verify.
TEST(ServerSessionHandshakeTest, OverTcpBothSidesNegotiateAnAnonymousSession) {
    zyrsesstest::ServerSystemScope system;
    zyrsesstest::QuietIntercepter serverIntercepter, clientIntercepter;
    zyrsesstest::ScriptedBackEnd backEnd;
    backEnd.required = false;
    zyrsesstest::TcpListener listener;
    const int clientSocket = listener.connect();
    ASSERT_GE(clientSocket, 0);
    const int serverSocket = listener.accept();
    ASSERT_GE(serverSocket, 0);

    ZyrpSessionProperties* clientProperties = plainProperties();
    clientProperties->setAcceptUnverifiedServer(true);
    clientProperties->setUsername("alice");
    std::unique_ptr<ZyrpSession> client(ZyrpSession::buildInSocket(clientSocket, clientProperties, &clientIntercepter,
                                                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                   nullptr));
    std::unique_ptr<ZyrpServerSession> server(
        ZyrpServerSession::buildInSocket(serverSocket, _zyr::proto::ZyrpSessionChannelDefaultHandler::createInstance(),
                                         plainProperties(), &serverIntercepter, &backEnd));
    negotiateBoth(*server, *client);
    EXPECT_EQ(backEnd.answers, 0);
}

}  // namespace
