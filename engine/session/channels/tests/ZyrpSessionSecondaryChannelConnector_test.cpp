// The requesting side's connection of a secondary channel over the
// WebSocket kinds a server offers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelCluster.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelConnector.h"
#include "engine/session/tests/ZyrpBondedSessionFixture.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "engine/transport/ZyrtWebSocketUtil.h"
#include "engine/transport/ws/tests/WsCertificates.h"
#include "engine/transport/ws/ws_api.h"
#include "testsupport/FreePort.h"
#include "testsupport/TempDir.h"

using _zyr::proto::ZyrpSessionPrimaryChannel;
using _zyr::proto::ZyrpSessionSecondaryChannelCluster;
using _zyr::proto::ZyrpSessionSecondaryChannelConnector;
using _zyr::transport::ZyrtTxCtrlEndPoint;

namespace secondary_channel_connector_test {

const std::vector<uint8_t> SESSION_ID(128, 0x11);

// A WebSocket listener, over TLS or plain, that takes one session and keeps
// it until the listener goes; it stops looking when it goes first.
class OneSessionListener {
public:
    OneSessionListener(bool tls, const std::string& cert, const std::string& key) : _port(zyrtest::freePort()) {
        _instance = ws_server_instance_init("127.0.0.1", 0, _port, tls ? 1 : 0, 0, nullptr, nullptr,
                                            tls ? cert.c_str() : nullptr, tls ? key.c_str() : nullptr, 1);
        if (_instance == nullptr) return;
        _acceptor = std::thread([this] {
            while (!_stop && (_accepted = ws_accept(_instance, nullptr, nullptr)) < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~OneSessionListener() {
        _stop = true;
        if (_acceptor.joinable()) _acceptor.join();
        if (_accepted >= 0) ws_close(_accepted);
        if (_instance != nullptr) ws_instance_release(_instance);
    }
    bool listening() const { return _instance != nullptr; }
    uint16_t port() const { return _port; }

private:
    uint16_t _port;
    ws_instance* _instance = nullptr;
    std::thread _acceptor;
    std::atomic<bool> _stop{false};
    int _accepted = -1;
};

class SecondaryChannelConnector : public ::testing::Test {
protected:
    void SetUp() override {
        if (!wsMakeCa(_dir.path()) || !wsMakeSignedCertificate(_dir.path(), "server", "IP:127.0.0.1")) {
            GTEST_SKIP() << "openssl could not make the certificates";
        }
        _hub.properties.setConnectionTimeout(10);
        _hub.properties.setWebSocketCAFilePath(_dir.file("ca.pem"));
        auto ends = _loopback.pair();
        delete ends.second;
        _primary.reset(ZyrpSessionPrimaryChannel::createInstance(ends.first, &_hub, false));
        _cluster.reset(ZyrpSessionSecondaryChannelCluster::createInstance(
            SESSION_ID.data(), SESSION_ID.size(), false, _primary.get(), false, 0, nullptr, nullptr, nullptr));
    }

    // The closed connections' service threads are given time to end, so that
    // their memory is released before the test process exits.
    void TearDown() override { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }

    // The TLS cipher of a connection to a listener with the given offers,
    // empty for a plain one.
    std::string cipherOver(bool tlsListener, bool wss, bool ws) {
        OneSessionListener listener(tlsListener, _dir.file("server.pem"), _dir.file("server.key"));
        EXPECT_TRUE(listener.listening());
        std::unique_ptr<ZyrtTxCtrlEndPoint> tep(ZyrpSessionSecondaryChannelConnector::connect(
            _hub.properties, *_cluster, "127.0.0.1", listener.port(), false, false, 0, wss, ws));
        EXPECT_TRUE(tep->isWebSocket());
        return _zyr::transport::ZyrtWebSocketUtil::_get_ssl_cipher_name(tep->getWebSock());
    }

private:
    class Hub : public zyrsesstest::StubSessionHub {
    public:
        _zyr::proto::ZyrpSessionProperties* getProperties() const override {
            return const_cast<_zyr::proto::ZyrpSessionProperties*>(&properties);
        }
        _zyr::proto::ZyrpSessionChannelHandler* getChannelHandler() const override {
            return const_cast<_zyr::proto::ZyrpSessionChannelDefaultHandler*>(&channels);
        }
        _zyr::proto::ZyrpSessionProperties properties;
        _zyr::proto::ZyrpSessionChannelDefaultHandler channels;
    };

    zyrtest::TempDir _dir;
    zyrsesstest::LoopbackListener _loopback;
    Hub _hub;
    std::unique_ptr<ZyrpSessionPrimaryChannel> _primary;
    std::unique_ptr<ZyrpSessionSecondaryChannelCluster> _cluster;
};

// A server that offers both WebSocket kinds is reached over TLS, never in
// the clear; one that offers only the plain kind is reached without TLS.
TEST_F(SecondaryChannelConnector, BothWebSocketKindsOfferedConnectOverTls) {
    EXPECT_FALSE(cipherOver(true, true, true).empty());
    EXPECT_FALSE(cipherOver(true, true, false).empty());
    EXPECT_TRUE(cipherOver(false, false, true).empty());
}

}  // namespace secondary_channel_connector_test
