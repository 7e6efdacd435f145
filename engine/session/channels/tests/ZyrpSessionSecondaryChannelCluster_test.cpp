/*
 * Drives a cluster of secondary channels from both sides of a session over real loop-back
 * connections. On the accepting side, offer() brings a new connection with a proof to the cluster,
 * which binds it to a channel or refuses it; on the requesting side, the channels connect and go
 * through their handshake against a peer played by the test. A cluster goes through a fixed order:
 * channels are added, the list is fixed, the key is set, and only then are connections bound or
 * channels started. The fixture's clusters share one primary channel, which is never started. The
 * last test stands apart and runs a recording hub with a bonding filter, to count how often a
 * bound channel is set up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/channels/ZyrpProtocolChannelsEstablishedInfo.h"
#include "engine/session/channels/ZyrpSecondaryChannelBindException.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannel.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelAuthenticationHandler.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelCluster.h"
#include "engine/session/tests/ZyrpBondedSessionFixture.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpSecondaryChannelBindException;
using _zyr::proto::ZyrpSessionPrimaryChannel;
using _zyr::proto::ZyrpSessionSecondaryChannel;
using _zyr::proto::ZyrpSessionSecondaryChannelAuthenticationHandler;
using _zyr::proto::ZyrpSessionSecondaryChannelCluster;
using _zyr::transport::ZyrtTxCtrlEndPoint;
using Bytes = std::vector<uint8_t>;

namespace secondary_channel_cluster_test {

// Proofs and clusters have to use the same key and the same session id length, or valid proofs
// would be refused. 32 bytes is the least key that the authentication handler takes.
const Bytes KEY(32, 0x5A);
const Bytes SESSION_ID(128, 0x11);

// Lets a test veto a binding through allowBind, whatever the proof says; the default is to allow
// it.
class BindingHandler : public _zyr::proto::ZyrpSessionChannelDefaultHandler {
public:
    bool canBindTransport(_zyr::proto::ZyrpSessionChannel*, uint16_t, bool, bool, uint16_t, bool, bool) override {
        return allowBind;
    }
    bool allowBind = true;
};

class ClusterHub : public zyrsesstest::StubSessionHub {
public:
    ClusterHub() { properties.setConnectionTimeout(30); }
    // The getter is const but returns a mutable pointer, hence the cast. The hub keeps the object,
    // so the pointer is valid only as long as the hub.
    _zyr::proto::ZyrpSessionProperties* getProperties() const override {
        return const_cast<_zyr::proto::ZyrpSessionProperties*>(&properties);
    }
    _zyr::proto::ZyrpSessionChannelHandler* getChannelHandler() const override {
        return const_cast<BindingHandler*>(&handler);
    }
    _zyr::proto::ZyrpSessionProperties properties;
    BindingHandler handler;
};

using Listener = zyrsesstest::LoopbackListener;

// The initial sizes are the room offered to the handler. proofFor() cuts them to the real lengths,
// which offer() then passes on.
struct Proof {
    Bytes encrypted = Bytes(256);
    Bytes mac = Bytes(128);
};

// The requesting side's proof for a channel index under KEY.
Proof proofFor(uint16_t index) {
    // Makes the proof with a handler of its own, independent of the cluster under test, so a test
    // can pair any index with the proof of another one.
    ZyrpSessionSecondaryChannelAuthenticationHandler requesting;
    requesting.setup(KEY.data(), KEY.size(), SESSION_ID.size());
    Proof p;
    uint64_t e = p.encrypted.size(), m = p.mac.size();
    requesting.queryMessageAuthenticationCode(index, p.encrypted.data(), &e, p.mac.data(), &m);
    p.encrypted.resize(e);
    p.mac.resize(m);
    return p;
}

class SecondaryChannelCluster : public ::testing::Test {
protected:
    // A cluster of the side with channels on the listener's port, fixed and
    // keyed.
    std::unique_ptr<ZyrpSessionSecondaryChannelCluster> cluster(bool server, size_t channels,
                                                                bool outOfOrderHeaderMessaging = false) {
        // The first call builds the primary channel and later calls reuse it, so it keeps the side
        // given in the first call. Its peer end can be deleted at once, because the primary
        // channel only has to exist for the cluster and carries no traffic.
        if (!primaryTep) {
            auto ends = listener.pair();
            primaryTep = ends.first;
            delete ends.second;
            primary.reset(ZyrpSessionPrimaryChannel::createInstance(primaryTep, &hub, server));
        }
        std::unique_ptr<ZyrpSessionSecondaryChannelCluster> c(ZyrpSessionSecondaryChannelCluster::createInstance(
            SESSION_ID.data(), SESSION_ID.size(), server, primary.get(), outOfOrderHeaderMessaging, 0, nullptr, nullptr,
            nullptr));
        for (size_t i = 0; i < channels; ++i)
            c->addChannel(listener.port(), true, false, 0, false, false, "127.0.0.1", &hub);
        // Fixing closes the list: channels cannot be added afterwards, and connections cannot be
        // bound before.
        c->fixChannels();
        c->setupAuthenticationHandler(KEY.data(), KEY.size());
        return c;
    }
    // Offers a new accepted connection with the proof; what the cluster
    // answers: "bound", a refusal with its text, or the exception's kind.
    std::string offer(ZyrpSessionSecondaryChannelCluster& c, uint16_t index, const Proof& p) {
        // Both ends belong to this function at first. The accepted end is released only when the
        // cluster has bound it; after a refusal or an exception it is deleted here. The requesting
        // end goes away on return even when the channel was bound, which is enough for tests that
        // look only at the binding.
        auto ends = listener.pair();
        std::unique_ptr<ZyrtTxCtrlEndPoint> requesting(ends.second);
        std::unique_ptr<ZyrtTxCtrlEndPoint> accepted(ends.first);
        try {
            if (c.bindTransport(accepted.get(), index, p.encrypted.data(), p.encrypted.size(), p.mac.data(),
                                p.mac.size(), nullptr)) {
                accepted.release();  // the channel's now
                return "bound";
            }
            return "false";
        } catch (const ZyrpSecondaryChannelBindException& e) {
            // The shut-down mark is looked at before the text, so a connection that came too late
            // is not mistaken for a wrong one.
            if (e.isAlreadyShutdown()) return "refused:shut-down";
            return e.getMessage().empty() ? "refused" : "refused: " + e.getMessage();
        } catch (const ZyrpException& e) {
            return e.getMessages();
        } catch (const sefo::_rt::SefoIllegalArgumentException&) {
            return "IAE";
        } catch (const sefo::_rt::SefoIllegalStateException&) {
            return "ISE";
        }
    }

    Listener listener;
    ClusterHub hub;
    ZyrtTxCtrlEndPoint* primaryTep = nullptr;
    // Declared last and so destroyed first, while the hub it was created with still exists. The
    // clusters are locals of the tests and are gone even earlier.
    std::unique_ptr<ZyrpSessionPrimaryChannel> primary;
};

TEST_F(SecondaryChannelCluster, AcceptedConnectionBindsOnlyToTheChannelItsProofNames) {
    // Proofs and bindTransport() count channels from 1 and getChannel() counts from 0, so index 2
    // below is getChannel(1).
    auto c = cluster(true, 2);
    // A wrong proof is refused like a missing one, not as an internal error.
    EXPECT_EQ(offer(*c, 2, proofFor(1)), "refused: MAC is invalid.");
    // 31 of the 32 MAC bytes: a length fault is a refusal with its own text, while a MAC that is
    // missing altogether counts as a wrong argument.
    Proof cut = proofFor(2);
    cut.mac.pop_back();
    EXPECT_EQ(offer(*c, 2, cut), "refused: The proof has the wrong length.");
    EXPECT_EQ(offer(*c, 2, Proof{proofFor(2).encrypted, {}}), "IAE");  // no MAC, no channel
    EXPECT_FALSE(c->getChannel(0)->isBound());
    EXPECT_FALSE(c->getChannel(1)->isBound());

    EXPECT_EQ(offer(*c, 2, proofFor(2)), "bound");
    EXPECT_FALSE(c->getChannel(0)->isBound());
    EXPECT_TRUE(c->getChannel(1)->isBound());
    // Index 0: the first channel that fits, with that channel's proof.
    EXPECT_EQ(offer(*c, 0, proofFor(1)), "bound");
    // Channel 2 is already bound, so index 0 falls on channel 1. The proof is checked for that
    // channel's index and not for 0.
    EXPECT_TRUE(c->getChannel(0)->isBound());
    EXPECT_EQ(offer(*c, 0, proofFor(1)), "refused");  // every channel is taken
    EXPECT_EQ(c->countChannelsEstablished(), 0u);     // bound, not yet set up
}

TEST_F(SecondaryChannelCluster, RefusalsTellALateConnectionFromAWrongOne) {
    auto c = cluster(true, 1);
    // The proof is right in both halves of this test. The handler's veto gives a plain refusal
    // without text, and only the shutdown gives the other answer.
    hub.handler.allowBind = false;
    EXPECT_EQ(offer(*c, 1, proofFor(1)), "refused");
    hub.handler.allowBind = true;
    c->shutdownAllChannels(true, false);
    EXPECT_EQ(offer(*c, 1, proofFor(1)), "refused:shut-down");
}

TEST_F(SecondaryChannelCluster, TheListIsFixedBeforeBindingAndNotAfter) {
    auto c = cluster(true, 1);
    // The cluster already holds one channel and was fixed by the helper, so a further one is
    // refused however valid its arguments are.
    EXPECT_THROW(c->addChannel(listener.port(), true, false, 0, false, false, "", &hub),
                 sefo::_rt::SefoIllegalStateException);
    // Uses the primary channel that the cluster() call above built, so that call has to come
    // first. This cluster is neither fixed nor given a key.
    std::unique_ptr<ZyrpSessionSecondaryChannelCluster> open(ZyrpSessionSecondaryChannelCluster::createInstance(
        SESSION_ID.data(), SESSION_ID.size(), true, primary.get(), false, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(offer(*open, 1, proofFor(1)), "ISE");
    // With no channels in the list the question is answered with true.
    EXPECT_TRUE(open->isTransportClosedAllChannels());
    // The only channel has position 0, so position 1 is past the end and throws.
    EXPECT_THROW(c->getChannel(1), sefo::_rt::SefoIllegalStateException);
}

TEST_F(SecondaryChannelCluster, MaximumDegreeCountsThePrimaryChannel) {
    // Every channel connects to a port where nothing listens and ends.
    uint16_t closed;
    {
        // The listener gives up its port at the end of this block, so the connections made to it
        // later are refused quickly.
        Listener gone;
        closed = gone.port();
    }
    // A positive degree includes the primary channel, so 4 starts 3 secondary channels and 1
    // starts none. Zero and negative values set no limit, and all 5 start.
    const struct {
        int32_t degree;
        size_t started;
    } cases[] = {{4, 3}, {1, 0}, {0, 5}, {-1, 5}};
    for (const auto& k : cases) {
        // Holds no channels itself; the call is there to have the fixture build the primary
        // channel used just below.
        auto c = cluster(false, 0);
        std::unique_ptr<ZyrpSessionSecondaryChannelCluster> requesting(
            ZyrpSessionSecondaryChannelCluster::createInstance(SESSION_ID.data(), SESSION_ID.size(), false,
                                                               primary.get(), false, 0, nullptr, nullptr, nullptr));
        for (int i = 0; i < 5; ++i) requesting->addChannel(closed, true, false, 0, false, false, "127.0.0.1", &hub);
        requesting->fixChannels();
        requesting->startAllChannels(false, k.degree);
        // The count below is reliable only after this wait. A channel that was never started does
        // not report itself finished, so the number of finished channels equals the number
        // started.
        requesting->_join();
        size_t ran = 0;
        for (size_t i = 0; i < 5; ++i) ran += requesting->getChannel(i)->__isFinished() ? 1 : 0;
        EXPECT_EQ(ran, k.started) << k.degree;
        EXPECT_EQ(requesting->countChannelsEstablished(), 0u);
    }
}

// The requesting side's handshake against an accepting peer that checks the
// proof and answers with the given error reason.
TEST_F(SecondaryChannelCluster, ChannelTheAcceptingSideRefusedIsNotEstablished) {
    auto c = cluster(false, 1);
    ZyrpSessionSecondaryChannelAuthenticationHandler accepting;
    accepting.setup(KEY.data(), KEY.size(), SESSION_ID.size());
    // The peer needs its own thread, since ___start() below runs the handshake on the test's
    // thread and needs the answers meanwhile. The peer's order is fixed: accept, send WELCOME,
    // read HELLO, send the response.
    auto peer = std::async(std::launch::async, [&] {
        std::unique_ptr<ZyrtTxCtrlEndPoint> tep(listener.accept());
        std::unique_ptr<_zyr::proto::msg::ZyrpWelcomeMessage> welcome(
            _zyr::proto::msg::ZyrpWelcomeMessage::createInstance(false));
        welcome->_fix2send();
        tep->sendWelcome(welcome.get());
        _zyr::proto::msg::ZyrpHelloMessage* hello = nullptr;
        tep->receiveHello(&hello);
        std::string verdict = "no hello";
        if (hello != nullptr) {
            try {
                // The proof is read in place from the HELLO, so the message goes back to the end
                // point only after the check.
                accepting.validateMessageAuthenticationCode(
                    hello->getSecondaryChannelRequestChannelIndex(), hello->getSecondaryChannelRequestEncryptedPtr(),
                    hello->getSecondaryChannelRequestEncryptedLength(), hello->getSecondaryChannelRequestMacPtr(),
                    hello->getSecondaryChannelRequestMacLength());
                verdict = "proof holds for " + std::to_string(hello->getSecondaryChannelRequestChannelIndex());
            } catch (const sefo::_rt::SefoException& e) {
                verdict = e.getMessages();
            }
            tep->helloOnNotified(hello);
        }
        std::unique_ptr<_zyr::proto::msg::ZyrpResponseMessage> response(
            _zyr::proto::msg::ZyrpResponseMessage::createInstance(false));
        // The error is sent whatever the verdict was, so the channel fails because of the response
        // even though its proof holds.
        response->setError(0xBFF5);
        response->_fix2send();
        tep->sendResp(response.get());
        return verdict;
    });
    uint16_t reason = 0;
    try {
        c->getChannel(0)->___start();
    } catch (const ZyrpException& e) {
        // The reason stays 0 if nothing is thrown, and the comparison below then fails.
        reason = e.getReason();
    }
    // Waits for the peer thread, which uses locals of this test by reference, and checks that the
    // HELLO carried index 1 for the channel at position 0.
    EXPECT_EQ(peer.get(), "proof holds for 1");
    EXPECT_EQ(reason, 0xBFF5);
    EXPECT_FALSE(c->getChannel(0)->isEstablished());
    EXPECT_FALSE(c->getChannel(0)->isConnected());
    EXPECT_EQ(c->countChannelsEstablished(), 0u);
    // The refused channel must not be counted under any transport, so the sum over all three kinds
    // has to be 0.
    _zyr::proto::ZyrpProtocolChannelsEstablishedInfo tcp, kelv, webSocket;
    c->queryChannelsEstablished(tcp, kelv, webSocket);
    EXPECT_EQ(tcp.getNumberOfConnections() + kelv.getNumberOfConnections() + webSocket.getNumberOfConnections(), 0u);
}

// A peer that accepts the connection and never greets: shutting the channel
// down ends its handshake instead of waiting for the peer.
TEST_F(SecondaryChannelCluster, ShutdownDuringTheHandshakeDoesNotWaitForThePeer) {
    auto c = cluster(false, 1);
    // Unlike ___start() in the previous test, this returns while the handshake is still open, so
    // the same thread can go on to accept the connection.
    c->getChannel(0)->start();
    // Kept until the end of the test. If it were closed earlier, the lost connection and not the
    // shutdown would end the handshake.
    std::unique_ptr<ZyrtTxCtrlEndPoint> silent(listener.accept());
    c->shutdownAllChannels(true, false);
    c->_join();
    c->joinAllChannels();
    EXPECT_TRUE(c->getChannel(0)->__isFinished());
    EXPECT_FALSE(c->getChannel(0)->isEstablished());
}

// A channel whose handshake failed never starts: waiting for it ends as
// soon as its connect thread has, not after the connection time-out.
TEST_F(SecondaryChannelCluster, WaitingForAChannelThatFailedToConnectEndsAtOnce) {
    // Set this high so that a wait that ran until the time-out would hang the test visibly instead
    // of passing late.
    hub.properties.setConnectionTimeout(3600);
    auto c = cluster(false, 2);
    auto peer = std::async(std::launch::async, [&] {
        // Both connections end before any WELCOME.
        for (int i = 0; i < 2; ++i) delete listener.accept();
    });
    // A degree of -1 sets no limit, so both channels connect, matching the two connections the
    // peer accepts.
    c->startAllChannels(false, -1);
    // From here on both connections have been accepted and closed, so neither handshake can still
    // succeed.
    peer.get();
    uint16_t reason = 0;
    try {
        c->waitForAllChannelsStarted(-1);
    } catch (const ZyrpException& e) {
        reason = e.getReason();
    }
    EXPECT_EQ(reason, 0xBFFB);
    c->shutdownAllChannels(true, false);
    c->_join();
    c->joinAllChannels();
    EXPECT_EQ(c->countChannelsEstablished(), 0u);
}

// The accepting side sets a bound channel up on the thread that bound it,
// while the session, which found the channel bound, starts all its
// channels: the channel's stages are built and started once, not once from
// each thread.
TEST(SecondaryChannelSetup, ABoundChannelIsSetUpOnceWhileTheSessionStartsItsChannels) {
    using _zyr::proto::filter::ZyrpSessionChannelBondingFilter;
    // The overlap of the two threads depends on timing, so one round could miss it; ten give it
    // more chances.
    for (int round = 0; round < 10; ++round) {
        zyrsesstest::BondedHub<zyrsesstest::RecordingHub> hub;
        hub.properties.setConnectionTimeout(30);
        hub.bonding.reset(ZyrpSessionChannelBondingFilter::createInstance(&hub));
        // The filter runs before the first channel is bound, and it is stopped and joined only
        // after the channels have been joined.
        hub.bonding->start();
        Listener listener;
        auto primaryEnds = listener.pair();
        delete primaryEnds.second;
        std::unique_ptr<ZyrpSessionPrimaryChannel> primary(
            ZyrpSessionPrimaryChannel::createInstance(primaryEnds.first, &hub, true));
        std::unique_ptr<ZyrpSessionSecondaryChannelCluster> c(ZyrpSessionSecondaryChannelCluster::createInstance(
            SESSION_ID.data(), SESSION_ID.size(), true, primary.get(), false, 0, nullptr, nullptr, nullptr));
        c->addChannel(listener.port(), true, false, 0, false, false, "127.0.0.1", &hub);
        c->fixChannels();
        c->setupAuthenticationHandler(KEY.data(), KEY.size());
        auto ends = listener.pair();
        std::unique_ptr<ZyrtTxCtrlEndPoint> requesting(ends.second);
        const Proof p = proofFor(1);
        // The accepted end is passed as a raw pointer and belongs to the channel once bound, so it
        // is not deleted here.
        ASSERT_TRUE(c->bindTransport(ends.first, 1, p.encrypted.data(), p.encrypted.size(), p.mac.data(), p.mac.size(),
                                     nullptr));
        // Index 1 is the channel at position 0. The test's thread spins until that channel reports
        // itself established and then starts all channels, while this thread may still be busy
        // with the setup.
        auto bound = std::async(std::launch::async, [&] { c->setupBoundTransport(1, nullptr); });
        while (!c->getChannel(0)->isEstablished()) std::this_thread::yield();
        c->setupAndStartAllChannels();
        // Has to come before the shutdown, so that the setup is complete by then; it also rethrows
        // an exception from the other thread.
        bound.get();
        c->shutdownAllChannels(true, false);
        c->joinAllChannels();
        hub.bonding->stop();
        hub.bonding->join();
        const auto events = hub.admitting.events();
        // The events are read after the joins, when the list no longer changes. A second "setup"
        // would mean that both threads had built the channel's stages.
        EXPECT_EQ(std::count(events.begin(), events.end(), "setup"), 1) << "round " << round;
    }
}

}  // namespace secondary_channel_cluster_test
