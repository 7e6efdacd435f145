/*
 * Checks how a session handler turns the secondary channels offered in a RESPONSE into a channel
 * cluster, and how its channel operations answer with and without one. The tests build the offer
 * as a message, pass it to _loadSupposedSecondaryChannels on one or both ends of a TCP session,
 * and read the result back through the handler or, by way of the test access, from the cluster
 * itself. A cluster can be loaded once per handler, and two ends agree on channel numbers and
 * identifier because they load the same RESPONSE.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <memory>
#include <string>

#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/channels/ZyrpProtocolChannelsEstablishedInfo.h"
#include "engine/session/properties/ZyrpSessionIdentifier.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannel.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelCluster.h"
#include "engine/session/statistics/ZyrpTransportStatistics.h"
#include "engine/session/tests/SessionLogCapture.h"
#include "engine/session/tests/ZyrpSessionHandlerFixture.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::ZyrpProtocolChannelsEstablishedInfo;
using _zyr::proto::ZyrpSessionIdentifier;
using _zyr::proto::ZyrpSessionSecondaryChannel;
using _zyr::proto::ZyrpSessionSecondaryChannelCluster;
using _zyr::proto::msg::ZyrpResponseMessage;
using zyrsesstest::makeHandler;
using zyrsesstest::Role;
using zyrsesstest::TcpSession;
using zyrsesstest::ZyrpSessionHandler;
using zyrsesstest::ZyrpSessionHandlerTestAccess;
using zyrsesstest::ZyrpSessionProperties;

namespace {

class ChannelsTest : public session_log_capture::SessionLogCapture {};

// Filled by position in the tests, so the field order matters: {4100, true, false, 0, false,
// false, ""} is a TCP offer on port 4100 with no kelv service, kelvPort 0, neither wss nor ws, and
// an empty hostname.
struct ChannelOffer {
    uint16_t port;
    bool tcp, kelv;
    uint16_t kelvPort;
    bool wss, ws;
    std::string hostname;
};

// A RESPONSE with a session properties body that carries the identifier
// and the offers.
std::unique_ptr<ZyrpResponseMessage> responseOffering(const ZyrpSessionIdentifier& id,
                                                      std::initializer_list<ChannelOffer> offers) {
    std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(true));
    response->setSessionIdEncoded(id.getEncodedLength(), id.getEncodedPtr());
    for (const ChannelOffer& o : offers) {
        // Options are added in list order, which later becomes the channel order. The hostname
        // travels as pointer and 16-bit length, so it has to stay below 65536 bytes.
        response->addSessionSecondaryChannelOption(o.port, o.tcp, o.kelv, o.kelvPort, o.wss, o.ws,
                                                   static_cast<uint16_t>(o.hostname.size()), o.hostname.data());
    }
    return response;
}

// Ties the identifier's registration to a scope, so it is unregistered even when a failed ASSERT
// leaves the test early. Keep it uncopied, since each copy would unregister the same pointer
// again.
struct Identifier {
    ZyrpSessionIdentifier* id = ZyrpSessionIdentifier::generateUniqueIdentifier();
    ~Identifier() { ZyrpSessionIdentifier::unregisterUniqueIdentifier(id); }
};

// Makes a new object on each call, because the two ends of a session get one each. Equal cipher
// and digest settings on both ends stand in for a negotiated choice.
ZyrpSessionProperties* properties() {
    ZyrpSessionProperties* p = ZyrpSessionProperties::createInstance(1);
    p->setBlockCipherTransformation(0x17, true, true, false);
    p->setMessageDigset(7, 256);
    return p;
}

// The offers of the RESPONSE become the cluster's channels, in order and
// numbered from 1, under the offered identifier, beside a bonding filter.
TEST_F(ChannelsTest, OfferedChannelsBecomeTheClusterAndItsBondingFilter) {
    TcpSession s(properties(), properties());
    Identifier identifier;
    // The two offers differ in port, hostname and each flag, so a value stored in the wrong field
    // or under the wrong channel would fail a check below.
    auto response = responseOffering(*identifier.id, {{4100, true, false, 0, false, false, "relay.example.test"},
                                                      {4101, false, true, 4102, true, true, ""}});
    s.client->_loadSupposedSecondaryChannels(response.get());

    // Fatal on failure, because the cluster pointer is dereferenced further down.
    ASSERT_TRUE(s.client->hasSecondaryChannelCluster());
    EXPECT_NE(s.client->getChannelBondingFilter(), nullptr);
    EXPECT_EQ(s.client->getNumberOfSecondaryChannels(), 2);
    const ZyrpSessionIdentifier* loaded = s.client->getSessionIdentifier();
    ASSERT_NE(loaded, nullptr);
    // Identifiers are compared by their encoded bytes, so the match does not depend on both sides
    // holding the same object.
    ASSERT_EQ(loaded->getEncodedLength(), identifier.id->getEncodedLength());
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(loaded->getEncodedPtr()), loaded->getEncodedLength()),
        std::string(reinterpret_cast<const char*>(identifier.id->getEncodedPtr()), identifier.id->getEncodedLength()));

    ZyrpSessionSecondaryChannelCluster& cluster = *ZyrpSessionHandlerTestAccess::cluster(*s.client);
    // getChannel counts from 0 while channel numbers start at 1, so index 0 is the first offer and
    // index 1 the second.
    const ZyrpSessionSecondaryChannel& first = *cluster.getChannel(0);
    EXPECT_EQ(first.getPort(), 4100);
    EXPECT_TRUE(first.isTcp());
    EXPECT_FALSE(first.isKelvService());
    EXPECT_EQ(first.getHostname(), "relay.example.test");
    const ZyrpSessionSecondaryChannel& second = *cluster.getChannel(1);
    EXPECT_EQ(second.getPort(), 4101);
    EXPECT_FALSE(second.isTcp());
    EXPECT_TRUE(second.isKelvService());
    EXPECT_EQ(second.getKelvPort(), 4102);
    EXPECT_TRUE(second.isWss());
    EXPECT_TRUE(second.isWs());
    EXPECT_EQ(second.getHostname(), "");

    // Nothing is established yet: the primary channel alone counts.
    EXPECT_EQ(s.client->getNumberOfChannelsEstablished(), 1);
    ZyrpProtocolChannelsEstablishedInfo tcp, kelv, webSocket;
    // Connections are sorted into one record per transport kind; the primary of a TcpSession lands
    // in the TCP record.
    s.client->queryChannelsEstablished(tcp, kelv, webSocket);
    EXPECT_TRUE(tcp.isPrimary());
    EXPECT_EQ(tcp.getNumberOfConnections(), 1u);
    EXPECT_EQ(kelv.getNumberOfConnections() + webSocket.getNumberOfConnections(), 0u);

    // A second load is refused and leaves the first cluster as it was: the count stays 2 and does
    // not grow to 4.
    EXPECT_THROW(s.client->_loadSupposedSecondaryChannels(response.get()), sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(s.client->getNumberOfSecondaryChannels(), 2);
}

// Both sides hand the session's shared key to their clusters: the proof
// that the requesting side makes for a channel holds on the accepting side
// and fails for another channel's index.
TEST_F(ChannelsTest, TheClustersOfBothSidesShareTheSessionKey) {
    TcpSession s(properties(), properties());
    Identifier identifier;
    auto response = responseOffering(
        *identifier.id, {{4100, true, false, 0, false, false, ""}, {4101, true, false, 0, false, false, ""}});
    s.client->_loadSupposedSecondaryChannels(response.get());
    // Loading the same message on the server gives both clusters the same identifier and the same
    // two channels, so the index is the one thing that varies in the checks below.
    s.server->_loadSupposedSecondaryChannels(response.get());

    uint8_t encrypted[256];
    uint8_t mac[64];
    // Both lengths go in as buffer capacity and are used afterwards as the length of the data, so
    // they must be set before the call.
    uint64_t encryptedLength = sizeof encrypted;
    uint64_t macLength = sizeof mac;
    ZyrpSessionHandlerTestAccess::cluster(*s.client)->queryMessageAuthenticationCode(1, encrypted, &encryptedLength,
                                                                                     mac, &macLength);
    ASSERT_GT(encryptedLength, 0u);
    ASSERT_GT(macLength, 0u);
    ZyrpSessionSecondaryChannelCluster& accepting = *ZyrpSessionHandlerTestAccess::cluster(*s.server);
    EXPECT_NO_THROW(accepting.validateMessageAuthenticationCode(1, encrypted, encryptedLength, mac, macLength));
    // Index 2 belongs to a channel that was also offered, so the refusal comes from the proof
    // being bound to index 1 and not from an unknown channel.
    EXPECT_ANY_THROW(accepting.validateMessageAuthenticationCode(2, encrypted, encryptedLength, mac, macLength));
}

// A RESPONSE without offers in its session properties body makes neither
// cluster nor bonding filter, also when its separate option bundle holds
// entries; the cluster's operations then refuse or answer empty.
TEST_F(ChannelsTest, WithoutOffersThereIsNoClusterAndItsOperationsSaySo) {
    TcpSession s(properties(), properties());
    std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(true));
    response->setSessionBufferSize(1);
    // Port 4100 makes a channel when it is offered in the session properties body, as in the tests
    // above. Placed in the option bundle it makes none.
    response->secondaryChannelOptions().setSecondaryChannelOptionPortNumber(4100);
    response->fixSecondaryChannelOption();
    s.client->_loadSupposedSecondaryChannels(response.get());
    EXPECT_FALSE(s.client->hasSecondaryChannelCluster());
    EXPECT_EQ(s.client->getChannelBondingFilter(), nullptr);
    EXPECT_EQ(countContaining("load_sch (1, 1) ..."), 1u);

    // Without a cluster the operations fall into three groups. Queries answer 0, null or false;
    // waiting, unbinding and closing do nothing; starting, shutting down, joining, recording,
    // reading statistics and binding throw an illegal state.
    ZyrpSessionHandler& h = *s.client;
    EXPECT_EQ(h.getNumberOfSecondaryChannels(), 0);
    EXPECT_EQ(h.getSessionIdentifier(), nullptr);
    // The one channel counted is the TCP session's primary.
    EXPECT_EQ(h.getNumberOfChannelsEstablished(), 1);
    EXPECT_FALSE(h.isTransportClosedAllSecondaryChannels());
    EXPECT_NO_THROW(h.waitForSecondaryChannelClusterBound());
    EXPECT_NO_THROW(h.unbindTransportAllSecondaryChannels());
    EXPECT_NO_THROW(h.closeTransportAllSecondaryChannels());
    timeval when{};
    EXPECT_FALSE(h.querySecondaryChannelClusterStartedDateAndTime(&when));
    // The null argument is reported even though there is no cluster, where a valid pointer gets
    // false; the pointer check therefore comes before the cluster check.
    EXPECT_THROW(h.querySecondaryChannelClusterStartedDateAndTime(nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(h.startSecondaryChannelCluster(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(h.shutdownAllSecondaryChannels(false, false), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(h.joinAllSecondaryChannels(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(h.runStatisticsRecording(when, true), sefo::_rt::SefoIllegalStateException);
    _zyr::proto::ZyrpTransportStatistics statistics;
    EXPECT_THROW(h.querySecondaryChannelClusterTransportStatistics(statistics), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(h.setupBoundTransportOnSecondaryChannels(1), sefo::_rt::SefoIllegalStateException);
    // Here the order is the other way round: with null pointers passed too, it is the missing
    // cluster that gets reported.
    EXPECT_THROW(h.bindTransportOnSecondaryChannels(nullptr, 1, nullptr, 0, nullptr, 0),
                 sefo::_rt::SefoIllegalStateException);
}

// The single-connection setting does not refuse an offer: the channels are
// loaded and the notice is logged once.
TEST_F(ChannelsTest, OffersUnderTheSingleConnectionSettingAreLoadedWithANotice) {
    ZyrpSessionProperties* single = properties();
    // Set on the client's properties alone, and before the session is built from them.
    single->setNoMultipleConnection(true);
    TcpSession s(single, properties());
    Identifier identifier;
    auto response = responseOffering(*identifier.id, {{4100, true, false, 0, false, false, ""}});
    s.client->_loadSupposedSecondaryChannels(response.get());
    EXPECT_EQ(s.client->getNumberOfSecondaryChannels(), 1);
    EXPECT_EQ(countContaining("you requested an option to use a single connection explicitly"), 1u);
}

// Without a primary channel nothing is counted and the records stay as
// they were.
TEST_F(ChannelsTest, WithoutAPrimaryChannelNoChannelIsCounted) {
    // This handler comes without a transport, unlike the ends of a TcpSession, so the established
    // count is 0 instead of 1.
    auto h = makeHandler(Role::Client);
    ZyrpProtocolChannelsEstablishedInfo tcp, kelv, webSocket;
    h->queryChannelsEstablished(tcp, kelv, webSocket);
    EXPECT_EQ(h->getNumberOfChannelsEstablished(), 0);
    EXPECT_FALSE(tcp.isPrimary());
    EXPECT_EQ(tcp.getNumberOfConnections() + kelv.getNumberOfConnections() + webSocket.getNumberOfConnections(), 0u);
    // Updating the bandwidth with no channel to apply it to must be harmless.
    EXPECT_NO_THROW(h->updateBandwidthManagement(1000, 2000, -1, -1));
}

}  // namespace
