#pragma once
// Both sides of a session over loopback TCP: a primary channel and, when
// asked for, secondary channels that connect to a listener, prove themselves
// and are bound by the accepting side, all joined by a bonding filter on each
// side.
#include <future>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/runtime/ZyrpHeldMessage.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelCluster.h"
#include "engine/session/filter/ZyrpSessionChannelBondingFilter.h"
#include "engine/session/tests/ZyrpChannelFixture.h"
#include "engine/session/tests/ZyrpTcpListener.h"
#include "engine/transport/ZyrtSocketConnector.h"

namespace zyrsesstest {

// A TCP listener on 127.0.0.1 and the connections made to it, as end points.
class LoopbackListener {
public:
    // The accepting end of a new connection, and the requesting end.
    std::pair<_zyr::transport::ZyrtTxCtrlEndPoint*, _zyr::transport::ZyrtTxCtrlEndPoint*> pair() {
        using _zyr::transport::ZyrtSocketConnector;
        const int client = ZyrtSocketConnector::connect("127.0.0.1", port(), ZyrtSocketConnector::deadlineIn(30));
        return {accept(), _zyr::transport::ZyrtTxCtrlEndPoint::createWithSocket(client)};
    }
    _zyr::transport::ZyrtTxCtrlEndPoint* accept() {
        const int fd = _tcp.accept();
        if (fd < 0) throw std::runtime_error("loopback accept");
        return _zyr::transport::ZyrtTxCtrlEndPoint::createWithSocket(fd);
    }
    uint16_t port() const { return static_cast<uint16_t>(_tcp.port()); }

private:
    TcpListener _tcp;
};

// Lets every secondary channel be bound.
class AdmittingChannelHandler : public RecordingChannelHandler {
public:
    bool canBindTransport(_zyr::proto::ZyrpSessionChannel*, uint16_t, bool, bool, uint16_t, bool, bool) override {
        return true;
    }
};

// A hub whose session bonds its channels with the filter set here.
template <class Base>
class BondedHub : public Base {
public:
    _zyr::proto::filter::ZyrpChannelBondingHub* getChannelBondingFilter() const override { return bonding.get(); }
    _zyr::proto::ZyrpSessionChannelHandler* getChannelHandler() const override {
        return const_cast<AdmittingChannelHandler*>(&admitting);
    }
    std::unique_ptr<_zyr::proto::filter::ZyrpSessionChannelBondingFilter> bonding;
    AdmittingChannelHandler admitting;
};

// Hub is a RecordingHub or derives from one.
template <class Hub>
class BondedSession {
public:
    // With no secondary channels the primary channels run unbonded. The
    // buffer and block sizes size the bonding filters' send windows as the
    // session's settings and its content unit size do.
    explicit BondedSession(size_t secondaries, uint64_t bufferSize = 0, uint32_t blockSize = 0)
        : _secondaries(secondaries), _bufferSize(bufferSize), _blockSize(blockSize) {
        clientHub.properties.setConnectionTimeout(30);
        serverHub.properties.setConnectionTimeout(30);
    }
    BondedSession(const BondedSession&) = delete;
    BondedSession& operator=(const BondedSession&) = delete;
    ~BondedSession() { end(); }

    // Connects, binds, sets up and starts every channel of both sides.
    void start() {
        using _zyr::proto::ZyrpSessionPrimaryChannel;
        using _zyr::proto::ZyrpSessionSecondaryChannelCluster;
        using _zyr::proto::filter::ZyrpSessionChannelBondingFilter;
        auto ends = _listener.pair();
        _serverPrimary.reset(ZyrpSessionPrimaryChannel::createInstance(ends.first, &serverHub, true));
        _clientPrimary.reset(ZyrpSessionPrimaryChannel::createInstance(ends.second, &clientHub, false));
        _serverPrimary->fixAsPrimary();
        if (_secondaries > 0) {
            clientHub.bonding.reset(ZyrpSessionChannelBondingFilter::createInstance(&clientHub));
            serverHub.bonding.reset(ZyrpSessionChannelBondingFilter::createInstance(&serverHub));
            for (BondedHub<Hub>* hub : {&clientHub, &serverHub}) {
                hub->bonding->updateBufferSize(_bufferSize);
                hub->bonding->updateBlockSize(_blockSize);
                hub->bonding->start();
            }
            _clientCluster.reset(_cluster(false, clientHub));
            _serverCluster.reset(_cluster(true, serverHub));
        }
        _started = true;
        _clientPrimary->setup();
        _serverPrimary->setup();
        _clientPrimary->start();
        _serverPrimary->start();
        if (_secondaries == 0) return;
        auto accepting = std::async(std::launch::async, [this] {
            for (size_t i = 0; i < _secondaries; ++i) _admit();
        });
        _clientCluster->startAllChannels(false, -1);
        accepting.get();
        _clientCluster->waitForAllChannelsStarted(-1);
    }

    // The requesting side ends first, on its own: its hub finishes and its
    // channels shut down, which closes their connections.
    void endRequestingSide() {
        clientHub.finish();
        if (_clientCluster) _clientCluster->shutdownAllChannels(true, false);
        _clientPrimary->shutdown(true, false, false);
    }

    // Both hubs finish; every channel shuts down and is joined.
    void end() {
        if (!_started) return;
        _started = false;
        clientHub.finish();
        serverHub.finish();
        if (_clientCluster) _clientCluster->shutdownAllChannels(true, false);
        if (_serverCluster) _serverCluster->shutdownAllChannels(true, false);
        // A side whose transport failed reads no more: it closes first and at
        // once, as its session does, so that a peer still sending to it is
        // not left waiting on a full connection.
        const bool serverFailed = serverHub.transportFailed();
        const bool clientFailed = clientHub.transportFailed();
        if (serverFailed) _serverPrimary->shutdown(true, true, false);
        _clientPrimary->shutdown(true, clientFailed, false);
        if (!serverFailed) _serverPrimary->shutdown(true, false, false);
        if (_clientCluster) {
            _clientCluster->_join();
            _clientCluster->joinAllChannels();
        }
        if (_serverCluster) _serverCluster->joinAllChannels();
        _clientPrimary->join();
        _serverPrimary->join();
        for (BondedHub<Hub>* hub : {&clientHub, &serverHub}) {
            if (!hub->bonding) continue;
            hub->bonding->stop();
            hub->bonding->join();
        }
    }

    BondedHub<Hub> clientHub;
    BondedHub<Hub> serverHub;
    // The requesting side's secondary channels, once started.
    _zyr::proto::ZyrpSessionSecondaryChannelCluster* clientCluster() const { return _clientCluster.get(); }

private:
    _zyr::proto::ZyrpSessionSecondaryChannelCluster* _cluster(bool server, BondedHub<Hub>& hub) {
        auto* cluster = _zyr::proto::ZyrpSessionSecondaryChannelCluster::createInstance(
            _sessionId, sizeof _sessionId, server, server ? _serverPrimary.get() : _clientPrimary.get(), false, 0,
            nullptr, nullptr, nullptr);
        for (size_t i = 0; i < _secondaries; ++i) {
            cluster->addChannel(_listener.port(), true, false, 0, false, false, "127.0.0.1", &hub);
        }
        cluster->fixChannels();
        cluster->setupAuthenticationHandler(hub.key, sizeof hub.key);
        return cluster;
    }

    // The accepting side's admission of one secondary channel.
    void _admit() {
        namespace msg = _zyr::proto::msg;
        std::unique_ptr<_zyr::transport::ZyrtTxCtrlEndPoint> tep(_listener.accept());
        std::unique_ptr<msg::ZyrpWelcomeMessage> welcome(msg::ZyrpWelcomeMessage::createInstance(false));
        welcome->_fix2send();
        tep->sendWelcome(welcome.get());
        msg::ZyrpHelloMessage* received = nullptr;
        tep->receiveHello(&received);
        if (received == nullptr) throw std::runtime_error("no hello");
        uint16_t index = 0;
        bool bound = false;
        {
            const _zyr::proto::Held<msg::ZyrpHelloMessage> hello(received);
            index = hello->getSecondaryChannelRequestChannelIndex();
            bound = _serverCluster->bindTransport(tep.get(), index, hello->getSecondaryChannelRequestEncryptedPtr(),
                                                  hello->getSecondaryChannelRequestEncryptedLength(),
                                                  hello->getSecondaryChannelRequestMacPtr(),
                                                  hello->getSecondaryChannelRequestMacLength(), nullptr);
        }
        if (!bound) throw std::runtime_error("not bound");
        _zyr::transport::ZyrtTxCtrlEndPoint* channelTep = tep.release();  // the channel's now
        std::unique_ptr<msg::ZyrpResponseMessage> response(msg::ZyrpResponseMessage::createInstance(false));
        response->_fix2send();
        channelTep->sendResp(response.get());
        _serverCluster->setupBoundTransport(index, nullptr);
    }

    uint8_t _sessionId[128] = {0x51, 0x52, 0x53, 0x54};
    const size_t _secondaries;
    const uint64_t _bufferSize;
    const uint32_t _blockSize;
    LoopbackListener _listener;
    std::unique_ptr<_zyr::proto::ZyrpSessionPrimaryChannel> _clientPrimary;
    std::unique_ptr<_zyr::proto::ZyrpSessionPrimaryChannel> _serverPrimary;
    std::unique_ptr<_zyr::proto::ZyrpSessionSecondaryChannelCluster> _clientCluster;
    std::unique_ptr<_zyr::proto::ZyrpSessionSecondaryChannelCluster> _serverCluster;
    bool _started = false;
};

}  // namespace zyrsesstest
