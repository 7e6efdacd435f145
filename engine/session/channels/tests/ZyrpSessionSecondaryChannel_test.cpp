#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/session/channels/ZyrpProtocolChannelsEstablishedInfo.h"
#include "engine/session/tests/ZyrpBondedSessionFixture.h"
#include "engine/session/tests/ZyrpChannelFixture.h"
#include "testsupport/ThreadFutexCalls.h"

namespace {

using Session = zyrsesstest::BondedSession<zyrsesstest::RecordingHub>;
using _zyr::proto::msg::filter::ZyrpMessageIOFilter;

// Encrypts every connection with AES-128-GCM under its key, as a session
// does once its keys are agreed. The secondary connection numbered
// wrongKeyAt (from 1, in the order they are set up) gets another key.
class SecureHub : public zyrsesstest::RecordingHub {
public:
    SecureHub() { zyrsesstest::configure(properties, {"gcm", 0x31, true, true, false, false}); }
    void createSecureMessageIOFilters(ZyrpMessageIOFilter** encryption, ZyrpMessageIOFilter** decryption) override {
        uint8_t channelKey[sizeof key];
        std::memcpy(channelKey, key, sizeof key);
        if (++_made == wrongKeyAt) channelKey[0] ^= 0xFF;
        const uint8_t cipher = properties.getBlockCipherTransformation();
        const uint8_t digest = properties.getMessageDigestAlgorithm();
        *encryption = ZyrpMessageIOFilter::createEncryptionIOFilter(cipher, channelKey, sizeof channelKey, digest,
                                                                    false, aad, sizeof aad);
        *decryption = ZyrpMessageIOFilter::createDecryptionIOFilter(cipher, channelKey, sizeof channelKey, digest,
                                                                    false, aad, sizeof aad);
    }
    std::atomic<size_t> wrongKeyAt{0};

private:
    std::atomic<size_t> _made{0};
};

template <class Hub>
void expectEveryMessageInOrder(size_t secondaries, const char* what) {
    zyrsesstest::BondedSession<Hub> session(secondaries);
    session.start();
    constexpr size_t COUNT = 3000;
    std::vector<zyrsesstest::Bytes> sent;
    for (size_t i = 0; i < COUNT; ++i) {
        sent.push_back(zyrsesstest::pattern(1 + (i * 7919) % 40000, static_cast<uint8_t>(i)));
        session.clientHub.send(zyrsesstest::dataChunk(sent.back(), static_cast<uint32_t>(i + 1)));
    }
    ASSERT_TRUE(session.serverHub.waitFor([&] { return session.serverHub.received.size() == COUNT; }))
        << what << ", " << secondaries << " secondary channels, received " << session.serverHub.receivedCount();
    session.end();
    EXPECT_EQ(session.serverHub.received, sent) << what << ", " << secondaries;
    EXPECT_TRUE(session.clientHub.reasons.empty() || session.clientHub.reasons.front() == 0)
        << what << ", " << secondaries;
    if (secondaries > 0) {
        // Sequenced by the bonding filter: every message and the NOPs
        // carrying acknowledgements.
        EXPECT_GE(session.clientHub.bonding->getOutboundSequence(), COUNT) << what;
    }
}

// Messages of many sizes spread over every channel arrive complete and in
// the order they were handed out, on one channel as on four, in the clear
// and encrypted, where the cipher stages of a bonded connection run on its
// sender's and its receiver's threads.
TEST(SecondaryChannels, BondedChannelsDeliverEveryMessageInOrder) {
    for (size_t secondaries : {0u, 3u}) {
        expectEveryMessageInOrder<zyrsesstest::RecordingHub>(secondaries, "plain");
        expectEveryMessageInOrder<SecureHub>(secondaries, "gcm");
    }
}

// A connection whose messages its peer cannot open fails while data flows,
// on the thread that read them: that side's session learns that its
// transport failed, without the messages held behind the one lost, and
// every channel of both sides ends and is joined.
TEST(SecondaryChannels, AConnectionThatFailsToDecryptEndsTheSession) {
    zyrsesstest::BondedSession<SecureHub> session(3);
    session.serverHub.wrongKeyAt = 2;
    session.start();
    constexpr size_t COUNT = 400;
    for (size_t i = 0; i < COUNT; ++i) {
        session.clientHub.send(
            zyrsesstest::dataChunk(zyrsesstest::pattern(30000, static_cast<uint8_t>(i)), static_cast<uint32_t>(i + 1)));
    }
    SecureHub& server = session.serverHub;
    ASSERT_TRUE(server.waitFor([&] { return !server.reasons.empty(); }));
    EXPECT_EQ(server.reasons.front(), _zyr::proto::msg::ZyrpReasonCodes::REASON_INTERNAL_ERROR)
        << std::hex << server.reasons.front();
    EXPECT_LT(server.receivedCount(), COUNT);
    session.end();
}

// The admitted secondary channels are counted by their transport kind.
TEST(SecondaryChannels, EstablishedChannelsAreCountedByTransportKind) {
    Session session(3);
    session.start();
    _zyr::proto::ZyrpProtocolChannelsEstablishedInfo tcp, kelv, webSocket;
    session.clientCluster()->queryChannelsEstablished(tcp, kelv, webSocket);
    EXPECT_EQ(session.clientCluster()->countChannelsEstablished(), 3u);
    EXPECT_EQ(tcp.getNumberOfConnections(), 3u);
    EXPECT_FALSE(tcp.getProtoDescription().empty());
    EXPECT_FALSE(tcp.isPrimary());
    EXPECT_EQ(kelv.getNumberOfConnections() + webSocket.getNumberOfConnections(), 0u);
}

// The session's start waits for each secondary channel to be started by
// its connect thread: it is woken when the channel starts, where it looked
// again every 16 ms, and no thread of the start sleeps by the clock. Each
// channel's start takes 50 ms here, so that the start has to wait.
TEST(SecondaryChannels, TheStartWaitsForItsChannelsWithoutSleepingInSteps) {
    zyrtest::SleepCalls sleeps;
    if (!sleeps.available()) GTEST_SKIP() << sleeps.reason();
    long long during = -1;
    {
        Session session(3);
        session.clientHub.admitting.whenStarted = [] {
            std::mutex lock;
            std::condition_variable never;
            std::unique_lock<std::mutex> held(lock);
            never.wait_for(held, std::chrono::milliseconds(50));
        };
        session.start();
        EXPECT_EQ(session.clientCluster()->countChannelsEstablished(), 3u);
        during = sleeps.calls();
    }
    EXPECT_EQ(during, 0);
}

// Tells when one of its senders could not write a NOP.
class NopFailureHub : public zyrsesstest::RecordingHub {
public:
    void failNop(_zyr::proto::msg::ZyrpNopMessage*) override {
        {
            std::lock_guard<std::mutex> g(_lock);
            _failed = true;
        }
        _changed.notify_all();
    }
    bool waitForFailedNop() {
        std::unique_lock<std::mutex> g(_lock);
        return _changed.wait_for(g, std::chrono::seconds(30), [this] { return _failed; });
    }

private:
    std::mutex _lock;
    std::condition_variable _changed;
    bool _failed = false;
};

// The requesting side's session ends first and closes its connections
// while the accepting side's session needs a moment more to see its own
// end; the acknowledging NOPs that side sends meanwhile meet closed
// connections. That is the end of the session, no transport failure. A
// session that does not end once its peer went away still learns of it.
TEST(SecondaryChannels, APeerThatClosesAtTheEndOfItsSessionIsNoTransportFailure) {
    using namespace std::chrono_literals;
    for (bool ends : {true, false}) {
        zyrsesstest::BondedSession<NopFailureHub> session(3);
        session.start();
        session.endRequestingSide();
        ASSERT_TRUE(session.serverHub.waitForFailedNop()) << ends;
        auto& hub = session.serverHub;
        if (ends) {
            std::this_thread::sleep_for(150ms);
            hub.finish();
            session.end();
            EXPECT_TRUE(hub.reasons.empty() || hub.reasons.front() == 0) << std::hex << hub.reasons.back();
        } else {
            ASSERT_TRUE(hub.waitFor([&] { return !hub.reasons.empty(); }));
            EXPECT_EQ(hub.reasons.front(), _zyr::proto::msg::ZyrpReasonCodes::REASON_NET_UNAVAIL);
        }
    }
}

}  // namespace
