// The Kelv and WebSocket connectors and the proxy-credential callback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/operations/endpoint/utility/ZyrnEndPointKelvUtility.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointWebSocketUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/tests/EndPointLogCapture.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventResponse.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/transport/kelv/kelv_api.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ThreadFutexCalls.h"

using _zyr::node::ZyrnEndPointKelvUtility;
using _zyr::node::ZyrnEndPointWebSocketUtility;
using _zyr::proto::interaction::ZyrpWebSocketProxyAuthenticationEvent;
using _zyr::proto::interaction::ZyrpWebSocketProxyAuthenticationEventResponse;

namespace zyrn_end_point_transports_test {

class Answering : public _zyr::proto::interaction::handler::ZyrpWebSocketProxyAuthenticationEventHandler {
public:
    Answering(std::string user, std::string password, bool fail = false)
        : _user(std::move(user)), _password(std::move(password)), _fail(fail) {}
    std::string asked;

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ZyrpWebSocketProxyAuthenticationEvent& event) override {
        asked = event.getName() + " " + event.getRealm();
        if (_fail) throw std::runtime_error("no console");
        return ZyrpWebSocketProxyAuthenticationEventResponse::createInstance(_user.c_str(), _password.c_str());
    }

private:
    std::string _user;
    std::string _password;
    bool _fail;
};

class ZyrnEndPointTransportsTest : public endpoint_log_capture::EndPointLogCapture {};

TEST_F(ZyrnEndPointTransportsTest, TheProxyCallbackFillsBothBuffersOrNeither) {
    char user[256];
    char password[256];
    EXPECT_EQ(_zyr_node_websock_set_id_pw_callback(user, password, "proxy:3128", "realm", nullptr), -1);

    Answering fits("bob", "s3cret");
    EXPECT_EQ(_zyr_node_websock_set_id_pw_callback(user, password, "proxy:3128", "corp", &fits), 0);
    EXPECT_STREQ(user, "bob");
    EXPECT_STREQ(password, "s3cret");
    EXPECT_EQ(fits.asked, "proxy:3128 corp");

    struct Case {
        const char* name;
        Answering handler;
    };
    Case cases[] = {{"user name of 256", Answering(std::string(256, 'u'), "p")},
                    {"password of 256", Answering("u", std::string(256, 'p'))},
                    {"handler fails", Answering("u", "p", true)}};
    for (auto& c : cases) {
        std::memset(user, 'x', sizeof user);
        std::memset(password, 'x', sizeof password);
        EXPECT_EQ(_zyr_node_websock_set_id_pw_callback(user, password, "proxy", "r", &c.handler), -1) << c.name;
        EXPECT_EQ(user[0], 'x') << c.name;
        EXPECT_EQ(password[0], 'x') << c.name;
    }
    Answering longest(std::string(255, 'u'), std::string(255, 'p'));
    EXPECT_EQ(_zyr_node_websock_set_id_pw_callback(user, password, "proxy", "r", &longest), 0);
    EXPECT_EQ(std::strlen(user), 255U);
    EXPECT_FALSE(logged("s3cret")) << all();
}

TEST_F(ZyrnEndPointTransportsTest, ProxyCredentialsStayOutOfTheLog) {
    EXPECT_EQ(ZyrnEndPointWebSocketUtility::_proxyForLog("http://bob:s3cret@proxy:3128/"), "http://***@proxy:3128/");
    EXPECT_EQ(ZyrnEndPointWebSocketUtility::_proxyForLog("bob:s3cret@proxy:3128"), "***@proxy:3128");
    EXPECT_EQ(ZyrnEndPointWebSocketUtility::_proxyForLog("http://proxy:3128/a@b"), "http://proxy:3128/a@b");
    EXPECT_EQ(ZyrnEndPointWebSocketUtility::_proxyForLog(""), "");
}

TEST_F(ZyrnEndPointTransportsTest, AWebSocketConnectToARefusedPortEndsInTheConnectionFailureReason) {
    try {
        ZyrnEndPointWebSocketUtility::_connect("127.0.0.1", 1, false, false, false, false, false, "", "", "", "", true,
                                               "", "", 5, nullptr, nullptr, nullptr);
        FAIL() << "connected";
    } catch (const _zyr::node::ZyrnException& e) {
        EXPECT_NE(std::string(e.what()).find("connect failed."), std::string::npos) << e.what();
        const auto* cause = dynamic_cast<const _zyr::proto::ZyrpException*>(&e.getCause());
        ASSERT_NE(cause, nullptr);
        EXPECT_EQ(cause->getReason(), 0xB002);
    }
}

TEST_F(ZyrnEndPointTransportsTest, AKelvConnectionIsMadeToTheLogicalPortOverTheKelvPort) {
    // The connector takes a processor from the system object: a child sets
    // one up of its own.
    const int status = zyrtest::inChild([] {
        _zyr::_rt::ZyrSystem::init();
        _zyr::_rt::ZyrSystem::setup(0, 0, false);
        const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t length = sizeof a;
        ::getsockname(udp, reinterpret_cast<sockaddr*>(&a), &length);
        ::close(udp);
        const uint16_t kelvPort = ntohs(a.sin_port);
        const uint16_t logicalPort = 4022;
        kelv_instance* server = kelv_server_instance_init2(reinterpret_cast<sockaddr*>(&a), 0, 0, 1);
        if (server == nullptr) return 10;
        const int listener = kelv_new_socket(server);
        if (kelv_listen(listener, logicalPort) != 0) return 11;
        int accepted = -1;
        std::thread acceptor([&] { accepted = kelv_accept(listener); });
        int sock = -1;
        zyrtest::SleepCalls sleeps;
        try {
            sock = ZyrnEndPointKelvUtility::_connect("127.0.0.1", logicalPort, 10, kelvPort, "fair", 1 << 20, 1 << 20,
                                                     -2, false, 0, -1, nullptr, nullptr);
        } catch (...) {}
        if (sock < 0) {
            acceptor.detach();  // nothing will arrive; the child's exit ends it
            return 12;
        }
        acceptor.join();
        if (accepted < 0) return 13;
        // The connect waits for the handshake to be decided, not in pauses
        // of 10 ms.
        if (sleeps.available() && sleeps.calls() != 0) return 16;
        if (kelv_send(sock, "hi", 2) != 2) return 14;
        char got[2];
        if (kelv_recv(accepted, got, 2) != 2 || std::memcmp(got, "hi", 2) != 0) return 15;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace zyrn_end_point_transports_test
