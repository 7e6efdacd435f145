// The accepting session against the requesting one over the in-process
// loop-back: the whole handshake on two threads, each side's wait bounded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackQueue.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpQuietIntercepter.h"
#include "sefo/rt/SefoException.h"

namespace {

using _zyr::proto::ZyrpServerSession;
using _zyr::proto::ZyrpSession;
using _zyr::proto::ZyrpSessionProperties;
using _zyr::transport::ZyrtLocalLoopback;
using _zyr::transport::ZyrtLocalLoopbackQueue;

// Two loop-back endpoints over two queues, one for each direction.
struct LoopbackPair {
    // The wiring is crossed: what the requesting end sends goes into toAccepting, which the
    // accepting end reads, and the reverse for toRequesting. Joining an end to the same queue
    // twice would make it read its own messages. Each capacity is 1 << 20, or 1048576.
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
    // Declared before the endpoints, so the queues are destroyed after the endpoints that point to
    // them.
    ZyrtLocalLoopbackQueue toAccepting, toRequesting;
    ZyrtLocalLoopback requesting, accepting;
};

constexpr uint8_t TRANSFORMATION_PLAIN = 0x01;

// Properties that offer and take the plain transformation only.
ZyrpSessionProperties* plainProperties() {
    // Each call builds a new object, and the test makes one for each session instead of sharing
    // it.
    ZyrpSessionProperties* properties = ZyrpSessionProperties::createInstance(1);
    properties->addBlockCipherTransformation(TRANSFORMATION_PLAIN);
    return properties;
}

// What negotiate ended in: "" for an established session, else the text.
template <class Negotiate>
std::string outcomeOf(Negotiate negotiate) {
    // Turning the exception into text matters on the server thread, where one that escaped would
    // end the whole test program. Types outside SefoException are not caught here.
    try {
        negotiate();
        return "";
    } catch (const sefo::_rt::SefoException& e) {
        return e.what();
    }
}

TEST(ServerSessionLoopbackTest, BothSidesNegotiateTheSession) {
    // Declared first and so destroyed last: the system scope, the intercepters and the loop-back
    // outlive the sessions that use them.
    zyrsesstest::ServerSystemScope system;
    zyrsesstest::QuietIntercepter serverIntercepter, clientIntercepter;
    LoopbackPair loopback;
    std::unique_ptr<ZyrpServerSession> server(ZyrpServerSession::buildAsLocalLoopback(
        &loopback.accepting, _zyr::proto::ZyrpSessionChannelDefaultHandler::createInstance(),
        plainProperties(), &serverIntercepter));
    std::unique_ptr<ZyrpSession> client(ZyrpSession::buildAsLocalLoopback(
        &loopback.requesting, plainProperties(), &clientIntercepter, nullptr));

    // Bounds both sides, so a handshake that stalls ends in an outcome text instead of blocking
    // the join below.
    server->setTransportTimeout(5);
    client->setHandshakeTimeout(5);
    // The server thread writes these two by reference, so they are declared before it and read
    // only after the join. If negotiate throws, reset is not reached and accepted stays empty.
    std::unique_ptr<ZyrpSession> accepted;
    std::string serverOutcome;
    std::thread serverThread([&] { serverOutcome = outcomeOf([&] { accepted.reset(server->negotiate(nullptr)); }); });
    // The requesting side negotiates for the session-level operation.
    zyrsesstest::TestOperation operation(0, 1);
    // Runs on the test's own thread while the server negotiates, as each side needs the other's
    // answers.
    const std::string clientOutcome = outcomeOf([&] { client->negotiate(&operation); });
    serverThread.join();

    // Comparing with the empty text makes a failed run print the exception's message.
    EXPECT_EQ(serverOutcome, "");
    EXPECT_EQ(clientOutcome, "");
    // Stops here on an empty pointer, before the next line would use it.
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(accepted->isEstablished());
    EXPECT_TRUE(client->isEstablished());
}

}  // namespace
