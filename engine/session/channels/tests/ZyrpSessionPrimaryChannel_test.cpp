#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>

#include "engine/protocol/endpoint/ZyrtLocalLoopbackChannel.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/session/events/ZyrpMessageEvent.h"
#include "engine/session/events/ZyrpMessageEventListener.h"
#include "engine/session/threads/ZyrpSessionReceiver.h"
#include "engine/session/tests/ZyrpChannelFixture.h"
#include "testsupport/ThreadFutexCalls.h"

namespace zyrsesstest {
namespace {

using _zyr::proto::msg::ZyrpReasonCodes;

constexpr uint8_t AES_128_GCM = 0x31;
constexpr uint8_t AES_256_CBC = 0x08;

const ChannelConfig CONFIGS[] = {
    {"plain", 0, false, false, false, false},
    {"deflate", 0, false, false, true, true},
    {"gcm", AES_128_GCM, true, true, false, false},
    {"cbc_hmac", AES_256_CBC, true, true, false, false},
    {"gcm_deflate", AES_128_GCM, true, true, true, true},
    {"header_security_only", AES_128_GCM, true, false, false, false},
    {"content_compression_only", 0, false, false, false, true},
};

class ZyrpSessionPrimaryChannelCarries : public ::testing::TestWithParam<ChannelConfig> {};

// Data chunks and NOPs cross the channel in order through whatever stages
// the configuration builds, and every one is completed on the sending side.
TEST_P(ZyrpSessionPrimaryChannelCarries, MessagesInOrderThroughItsStages) {
    const ChannelConfig& c = GetParam();
    ChannelPair pair(c);
    pair.start();
    EXPECT_EQ(pair.clientChannel->worksWithEncryption(), c.cipher != 0);
    EXPECT_EQ(pair.clientChannel->worksWithCompression(), c.headerCompression || c.contentCompression);
    constexpr size_t COUNT = 40;
    for (size_t i = 0; i < COUNT; ++i) {
        pair.clientHub.send(dataChunk(pattern(1000 + i * 997, static_cast<uint8_t>(i))));
        if (i % 8 == 0) pair.clientHub.send(_zyr::proto::msg::ZyrpNopMessage::createInstance(false));
    }
    ASSERT_TRUE(pair.serverHub.waitFor([&] { return pair.serverHub.received.size() == COUNT; }));
    ASSERT_TRUE(pair.clientHub.waitFor([&] { return pair.clientHub.completed == COUNT + 5; }));
    for (size_t i = 0; i < COUNT; ++i) {
        EXPECT_EQ(pair.serverHub.received[i], pattern(1000 + i * 997, static_cast<uint8_t>(i))) << i;
    }
    EXPECT_TRUE(pair.serverHub.waitFor([&] { return pair.serverHub.nops == 5; }));
    pair.end();
    EXPECT_TRUE(pair.clientHub.reasons.empty());
    EXPECT_TRUE(pair.clientChannel->isFinished());
    EXPECT_TRUE(pair.serverChannel->isFinished());
    EXPECT_EQ(pair.clientHub.channelHandler.events(),
              (std::vector<std::string>{"setup", "started", "shutting_down", "shutdown", "joined"}));
}

INSTANTIATE_TEST_SUITE_P(Configurations, ZyrpSessionPrimaryChannelCarries, ::testing::ValuesIn(CONFIGS),
                         [](const auto& info) { return std::string(info.param.name); });

// The peer sends plain what this side expects encrypted: the decrypter
// refuses it as a protocol error and the session ends with a reason;
// nothing reaches the session handler.
TEST(ZyrpSessionPrimaryChannel, DecrypterRefusesPlainMessagesOfASecuredKind) {
    ChannelPair pair({"plain", 0, false, false, false, false}, {"gcm", AES_128_GCM, true, true, false, false});
    pair.start();
    pair.clientHub.send(dataChunk(pattern(500, 1)));
    ASSERT_TRUE(pair.serverHub.waitFor([&] { return !pair.serverHub.reasons.empty(); }));
    EXPECT_EQ(pair.serverHub.reasons.front(), ZyrpReasonCodes::REASON_INTERNAL_ERROR);
    EXPECT_EQ(pair.serverHub.receivedCount(), 0u);
}

// A SECURE message on a channel that does not decrypt ends the session.
TEST(ZyrpSessionPrimaryChannel, EnvelopeTheChannelCannotOpenEndsTheSession) {
    ChannelPair pair({"gcm", AES_128_GCM, true, true, false, false}, {"plain", 0, false, false, false, false});
    pair.start();
    pair.clientHub.send(dataChunk(pattern(500, 1)));
    ASSERT_TRUE(pair.serverHub.waitFor([&] { return !pair.serverHub.reasons.empty(); }));
    EXPECT_EQ(pair.serverHub.reasons.front(), ZyrpReasonCodes::REASON_INTERNAL_ERROR);
    EXPECT_EQ(pair.serverHub.receivedCount(), 0u);
}

// A COMPRESSED message that inflates beyond the session's buffer size is
// refused before it is delivered.
TEST(ZyrpSessionPrimaryChannel, DecompressorRefusesInflationBeyondTheBufferSize) {
    const ChannelConfig deflate{"deflate", 0, false, false, true, true};
    ChannelPair pair(deflate);
    pair.serverHub.properties.setBufferSize(64 * 1024);
    pair.start();
    pair.clientHub.send(dataChunk(Bytes(40 * 1024, 0)));
    ASSERT_TRUE(pair.serverHub.waitFor([&] { return pair.serverHub.received.size() == 1; }));
    pair.clientHub.send(dataChunk(Bytes(200 * 1024, 0)));
    ASSERT_TRUE(pair.serverHub.waitFor([&] { return !pair.serverHub.reasons.empty(); }));
    EXPECT_EQ(pair.serverHub.reasons.front(), ZyrpReasonCodes::REASON_INTERNAL_ERROR);
    EXPECT_EQ(pair.serverHub.receivedCount(), 1u);
}

// Any failure that ends the sender, a standard exception from the session
// side included, ends the session with a reason and fails the message.
TEST(ZyrpSessionPrimaryChannel, SenderFailureEndsTheSessionWithAReason) {
    ChannelPair pair({"plain", 0, false, false, false, false});
    pair.clientHub.throwOnComplete = true;
    pair.start();
    pair.clientHub.send(dataChunk(pattern(100, 1)));
    ASSERT_TRUE(pair.clientHub.waitFor([&] { return !pair.clientHub.reasons.empty(); }));
    EXPECT_EQ(pair.clientHub.reasons.front(), ZyrpReasonCodes::REASON_INTERNAL_ERROR);
    EXPECT_TRUE(pair.clientHub.waitFor([&] { return pair.clientHub.failed == 1; }));
}

// A message listener that fails on the message the receiver shows it ends
// the session with a reason; the message, which the receiver made, goes
// with the failure (a sanitized run reports one left behind).
TEST(ZyrpSessionPrimaryChannel, AFailingMessageListenerEndsTheSessionAndLeavesNoMessageBehind) {
    struct FailingOnReceived : _zyr::proto::ZyrpMessageEventListener {
        void onNextMessage(const _zyr::proto::ZyrpMessageEvent&) override {}
        void onSent(const _zyr::proto::ZyrpMessageEvent&) override {}
        void onSendingFailed(const _zyr::proto::ZyrpMessageEvent&) override {}
        void onReceived(const _zyr::proto::ZyrpMessageEvent&) override { throw std::runtime_error("listener failed"); }
        void onNotified(const _zyr::proto::ZyrpMessageEvent&) override {}
    } listener;
    ChannelPair pair({"plain", 0, false, false, false, false});
    pair.serverHub.listener = &listener;
    pair.start();
    pair.clientHub.send(dataChunk(pattern(100, 1)));
    ASSERT_TRUE(pair.serverHub.waitFor([&] { return !pair.serverHub.reasons.empty(); }));
    EXPECT_NE(pair.serverHub.reasons.front(), 0);
    EXPECT_EQ(pair.serverHub.receivedCount(), 0u);
}

// The session side fails the first DATA CHUNK the decrypter delivers once
// the receiver, reading on, has filled the decrypter's queue and waits for
// room (the peer's sending stalls then). The decrypter's failure ends it,
// and the receiver gives up waiting for a queue that nothing takes from any
// more: the receiving side ends and tells the session, as after any
// failure, instead of waiting for ever.
TEST(ZyrpSessionPrimaryChannel, AFailedDecrypterLeavesNoReceiverWaitingForRoom) {
    ChannelPair pair({"gcm", AES_128_GCM, true, true, false, false});
    bool failed = false;
    pair.serverHub.beforeNotifyDataChunk = [&] {
        if (failed) return;
        failed = true;
        // The peer's count of chunks written stands still for a second.
        for (size_t before = SIZE_MAX, now; (now = pair.clientHub.completedCount()) != before;) {
            before = now;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        throw std::runtime_error("driver failed");
    };
    pair.start();
    constexpr size_t COUNT = 192;  // 48 MiB, three times what the queue holds
    for (size_t i = 0; i < COUNT; ++i) pair.clientHub.send(dataChunk(pattern(256 << 10, static_cast<uint8_t>(i))));
    ASSERT_TRUE(pair.serverHub.waitFor([&] { return pair.serverHub.endsOfNotifications != 0; }));
    EXPECT_FALSE(pair.serverHub.reasons.empty());
    EXPECT_EQ(pair.serverHub.receivedCount(), 0u);
    // The peer, still sending into a connection this side no longer reads,
    // ends once its own end is shut.
    ::shutdown(pair.clientChannel->getSocket(), SHUT_RDWR);
}

// The peer's transport goes away mid-session: the receiver reports the
// transport failure and the session ends.
TEST(ZyrpSessionPrimaryChannel, LostTransportEndsTheSessionAsUnavailable) {
    ChannelPair pair({"plain", 0, false, false, false, false});
    pair.start();
    ::shutdown(pair.clientChannel->getSocket(), SHUT_RDWR);
    pair.clientHub.send(dataChunk(pattern(100, 1)));
    ASSERT_TRUE(pair.clientHub.waitFor([&] { return !pair.clientHub.reasons.empty(); }));
    EXPECT_EQ(pair.clientHub.reasons.front(), ZyrpReasonCodes::REASON_NET_UNAVAIL);
}

// The peer ends the session with a SIGNAL that says why and closes its
// connection at once, unread data and all, so that this side's next write
// fails. What the peer said before its close has arrived all the same: the
// session hears the peer's reason before it is told that the transport
// failed, even while the receiver is still busy with what came before the
// SIGNAL when the write fails.
class ZyrpSessionPrimaryChannelPeersReason : public ::testing::TestWithParam<ChannelConfig> {};

TEST_P(ZyrpSessionPrimaryChannelPeersReason, BeforeItsCloseIsHeardBeforeTheFailedWrite) {
    ChannelPair pair(GetParam());
    // The receiver hands over what came before the SIGNAL only once the
    // write has failed and the session had its moment to hear of that.
    pair.clientHub.beforeNotifyDataChunk = [&] {
        pair.clientHub.waitFor([&] { return pair.clientHub.failed != 0; });
        pair.clientHub.waitFor([&] { return !pair.clientHub.reasons.empty(); }, std::chrono::milliseconds(300));
    };
    pair.start();
    pair.serverHub.send(dataChunk(pattern(100, 1)));
    pair.serverHub.send(msg::ZyrpSignalMessage::createInstance(0xA001, true));
    ASSERT_TRUE(pair.serverHub.waitFor([&] { return pair.serverHub.completed == 2; }));
    pair.serverChannel->shutdown(true, true, false);
    for (size_t sent = 1; pair.clientHub.failedCount() == 0 && !pair.clientHub.transportFailed(); ++sent) {
        pair.clientHub.send(dataChunk(pattern(100, 1)));
        ASSERT_TRUE(pair.clientHub.waitFor([&] {
            return pair.clientHub.completed + pair.clientHub.failed == sent || !pair.clientHub.reasons.empty();
        }));
    }
    ASSERT_TRUE(pair.clientHub.waitFor([&] { return pair.clientHub.endsOfNotifications != 0; }));
    ASSERT_EQ(pair.clientHub.signals.size(), 1u) << "the SIGNAL was never read";
    EXPECT_EQ(pair.clientHub.signals.front().first, 0xA001);
    EXPECT_EQ(pair.clientHub.signals.front().second, 0u) << "the failed write was told first";
}

INSTANTIATE_TEST_SUITE_P(Configurations, ZyrpSessionPrimaryChannelPeersReason, ::testing::ValuesIn(CONFIGS),
                         [](const auto& info) { return std::string(info.param.name); });

// The peer closes its connection at once when its session has ended, which
// is right after the final FIN responses have passed; this side may still
// write a message then (the end of a pause that its event thread took in
// late). The write fails on the closed connection: once the closing
// exchange is over that loses nothing and the session ends in order, while
// before it the same failure is the lost transport it always was.
struct LateWrite {
    const char* name;
    uint8_t cipher;
    bool closingExchangeOver;
};

void PrintTo(const LateWrite& c, std::ostream* out) {
    *out << c.name;
}

class ZyrpSessionPrimaryChannelLateWrite : public ::testing::TestWithParam<LateWrite> {};

TEST_P(ZyrpSessionPrimaryChannelLateWrite, AfterThePeerClosedFailsTheSessionOnlyBeforeTheClosingExchangeIsOver) {
    const LateWrite& c = GetParam();
    const ChannelConfig config{c.name, c.cipher, c.cipher != 0, c.cipher != 0, false, false};
    ChannelPair pair(config);
    pair.clientHub.closingExchangeOver = c.closingExchangeOver;
    pair.start();
    pair.serverChannel->shutdown(true, true, false);
    // The first write after the peer's close may still be taken by the
    // connection; the peer's reset makes a later one fail.
    for (size_t sent = 1; pair.clientHub.failedCount() == 0 && !pair.clientHub.transportFailed(); ++sent) {
        pair.clientHub.send(dataChunk(pattern(100, 1)));
        ASSERT_TRUE(pair.clientHub.waitFor([&] {
            return pair.clientHub.completed + pair.clientHub.failed == sent || !pair.clientHub.reasons.empty();
        }));
    }
    if (!c.closingExchangeOver) {
        ASSERT_TRUE(pair.clientHub.waitFor([&] { return !pair.clientHub.reasons.empty(); }));
        EXPECT_EQ(pair.clientHub.reasons.front(), ZyrpReasonCodes::REASON_NET_UNAVAIL);
        return;
    }
    pair.end();
    EXPECT_FALSE(pair.clientHub.transportFailed());
}

INSTANTIATE_TEST_SUITE_P(Channels, ZyrpSessionPrimaryChannelLateWrite,
                         ::testing::Values(LateWrite{"plain_over", 0, true}, LateWrite{"plain_not_over", 0, false},
                                           LateWrite{"gcm_over", AES_128_GCM, true},
                                           LateWrite{"gcm_not_over", AES_128_GCM, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The peer ends its stream mid-session on a transport with a long time-out
// (the server was killed, the session still needs it): nothing more can
// arrive, so the receiving side ends the session after a short wait rather
// than after the transport's whole time-out.
TEST(ZyrpSessionPrimaryChannel, PeerEndingItsStreamEndsTheSessionLongBeforeTheTransportTimeOut) {
    ChannelPair pair({"plain", 0, false, false, false, false});
    pair.serverChannel->setTransportTimeout(180, 180);
    pair.start();
    const auto before = std::chrono::steady_clock::now();
    ::shutdown(pair.clientChannel->getSocket(), SHUT_WR);
    ASSERT_TRUE(pair.serverHub.waitFor([&] { return !pair.serverHub.reasons.empty(); }));
    EXPECT_LE(std::chrono::steady_clock::now() - before,
              std::chrono::seconds(_zyr::proto::ZyrpSessionReceiver::END_OF_STREAM_WAIT_DEFAULT_ + 5));
}

// Past the peer's end of stream nothing more arrives, and the receiver
// waits for its session to end, which wakes it, instead of sleeping and
// looking again: over 300 ms of an ended stream beside a running session
// the channels' threads make no sleep by the clock, where the receiver's
// back-off made ten.
TEST(ZyrpSessionPrimaryChannel, AReceiverPastThePeersEndOfStreamWaitsForTheSessionsEnd) {
    zyrtest::SleepCalls sleeps;
    if (!sleeps.available()) GTEST_SKIP() << sleeps.reason();
    {
        ChannelPair pair({"plain", 0, false, false, false, false});
        pair.start();
        ::shutdown(pair.clientChannel->getSocket(), SHUT_WR);
        pair.serverHub.waitFor([] { return false; }, std::chrono::milliseconds(300));
        pair.serverHub.finish();
        ASSERT_TRUE(pair.serverHub.waitFor([&] { return pair.serverHub.endsOfNotifications != 0; }));
        EXPECT_TRUE(pair.serverHub.reasons.empty());
    }
    EXPECT_EQ(sleeps.calls(), 0);
}

// A session with itself runs over the loop-back queues: no socket, no
// stages, and the messages still cross in order.
TEST(ZyrpSessionPrimaryChannel, LoopbackCarriesMessagesWithoutSocketOrStages) {
    RecordingHub clientHub;
    RecordingHub serverHub;
    configure(clientHub.properties, {"gcm", AES_128_GCM, true, true, true, true});
    configure(serverHub.properties, {"gcm", AES_128_GCM, true, true, true, true});
    _zyr::transport::ZyrtLocalLoopbackChannel loopback;
    std::unique_ptr<_zyr::proto::ZyrpSessionPrimaryChannel> client(
        _zyr::proto::ZyrpSessionPrimaryChannel::createInstance(loopback.getClient(), &clientHub, false));
    std::unique_ptr<_zyr::proto::ZyrpSessionPrimaryChannel> server(
        _zyr::proto::ZyrpSessionPrimaryChannel::createInstance(loopback.getServer(), &serverHub, true));
    EXPECT_TRUE(client->isLocalLoopback());
    EXPECT_FALSE(client->isPrimary());
    EXPECT_EQ(client->getSocket(), -1);
    client->setup();
    server->setup();
    EXPECT_FALSE(client->worksWithEncryption());
    EXPECT_FALSE(client->worksWithCompression());
    client->start();
    server->start();
    for (uint8_t i = 0; i < 5; ++i) clientHub.send(dataChunk(pattern(2000, i)));
    ASSERT_TRUE(serverHub.waitFor([&] { return serverHub.received.size() == 5; }));
    for (uint8_t i = 0; i < 5; ++i) EXPECT_EQ(serverHub.received[i], pattern(2000, i));
    clientHub.finish();
    serverHub.finish();
    client->shutdown(true, false, false);
    server->shutdown(true, false, false);
    client->join();
    server->join();
    EXPECT_TRUE(clientHub.reasons.empty());
}

}  // namespace
}  // namespace zyrsesstest
