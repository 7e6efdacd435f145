#include <gtest/gtest.h>

#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/session/ZyrpProtocolChannelsEstablishedInfo.h"
#include "engine/session/tests/ZyrpBondedSessionFixture.h"
#include "engine/session/tests/ZyrpChannelFixture.h"

namespace {

using Session = zyrsesstest::BondedSession<zyrsesstest::RecordingHub>;

// Messages of many sizes spread over every channel arrive complete and in
// the order they were handed out, on one channel as on four.
TEST(SecondaryChannels, BondedChannelsDeliverEveryMessageInOrder) {
    for (size_t secondaries : {0u, 3u}) {
        Session session(secondaries);
        session.start();
        constexpr size_t COUNT = 3000;
        std::vector<zyrsesstest::Bytes> sent;
        for (size_t i = 0; i < COUNT; ++i) {
            sent.push_back(zyrsesstest::pattern(1 + (i * 7919) % 40000, static_cast<uint8_t>(i)));
            session.clientHub.send(zyrsesstest::dataChunk(sent.back(), static_cast<uint32_t>(i + 1)));
        }
        ASSERT_TRUE(session.serverHub.waitFor([&] { return session.serverHub.received.size() == COUNT; }))
            << secondaries << " secondary channels, received " << session.serverHub.receivedCount();
        session.end();
        EXPECT_EQ(session.serverHub.received, sent) << secondaries;
        EXPECT_TRUE(session.clientHub.reasons.empty() || session.clientHub.reasons.front() == 0) << secondaries;
        if (secondaries > 0) {
            // Sequenced by the bonding filter: every message and the NOPs
            // carrying acknowledgements.
            EXPECT_GE(session.clientHub.bonding->getOutboundSequence(), COUNT);
        }
    }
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

}  // namespace
