#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/transport/ws/tests/WsEcho.h"
#include "engine/transport/ws/tests/WsLogCapture.h"
#include "engine/transport/ws/tests/WsTestPeer.h"
#include "engine/transport/ws/ws_api.h"
#include "testsupport/FreePort.h"
#include "testsupport/HttpProxy.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

const char* const kPy = "/usr/bin/python3";
const char* const kSentinel = "Zq7-sentinel-pw";

// Answers the credential callback and counts the questions.
struct Asker {
    std::string user = "alice";
    std::string password = kSentinel;
    bool refuse = false;
    int asked = 0;
    std::string proxy;
    std::string realm;

    static int answer(char* user, char* password, const char* proxy, const char* realm, void* context) {
        Asker* a = static_cast<Asker*>(context);
        ++a->asked;
        a->proxy = proxy;
        a->realm = realm;
        if (a->refuse) return -1;
        std::snprintf(user, 256, "%s", a->user.c_str());
        std::snprintf(password, 256, "%s", a->password.c_str());
        return 0;
    }
};

ws_instance* throughProxy(const std::string& proxy) {
    return ws_client_instance_init(0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, proxy.c_str(), nullptr, 0, 0);
}

// Whether a connection through instance to the echo server carries bytes.
bool passes(ws_instance* instance, int port, Asker& asker) {
    const int handle = ws_connect(instance, "127.0.0.1", static_cast<uint16_t>(port), Asker::answer, &asker);
    if (handle < 0) return false;
    const bool ok = echoes(handle, 70000);
    ws_close(handle);
    return ok;
}

class WsProxy : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zyrtest::haveProgram("python3") || zyrtest::runCommand({kPy, "-c", "import websockets"}).status != 0) {
            if (zyrtest::inCI()) ADD_FAILURE() << "python3-websockets missing";
            GTEST_SKIP() << "python3-websockets";
        }
        _echo = std::make_unique<WsTestPeer>(std::vector<std::string>{kPy, wsPeersScript(), "echo"});
        ASSERT_GT(_echo->port(), 0);
    }
    int echoPort() const { return _echo->port(); }

    // Right credentials pass and are kept; wrong ones fail with the proxy's
    // refusal (its status and the realm, as shown), are not kept, and the
    // callback is asked again on the next connection.
    void expectAuthentication(const std::string& proxy, const std::string& realm, int status = 407) {
        const std::string refusal =
            "The proxy refused the credentials (status " + std::to_string(status) + ", realm \"" + realm + "\").";
        WsLogCapture log;
        ws_instance* instance = throughProxy(proxy);
        ASSERT_NE(instance, nullptr);
        Asker wrong;
        wrong.password = "not-the-password";
        EXPECT_FALSE(passes(instance, echoPort(), wrong));
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(ws_connect_failure(), refusal);
        EXPECT_EQ(wrong.asked, 1);
        EXPECT_EQ(wrong.realm, realm);
        EXPECT_NE(log.lines().find("ws connect failed: " + refusal), std::string::npos);
        Asker right;
        EXPECT_TRUE(passes(instance, echoPort(), right));
        EXPECT_STREQ(ws_connect_failure(), "");
        EXPECT_EQ(right.asked, 1);
        EXPECT_EQ(right.proxy.find('@'), std::string::npos);
        // Accepted credentials are reused without asking.
        EXPECT_TRUE(passes(instance, echoPort(), right));
        EXPECT_EQ(right.asked, 1);
        EXPECT_EQ(log.lines().find(kSentinel), std::string::npos);
        ws_instance_release(instance);
    }

private:
    std::unique_ptr<WsTestPeer> _echo;
};

TEST_F(WsProxy, ChallengeVariantsOfAPythonProxy) {
    for (const char* mode : {"basic", "digest", "digest-sess", "digest-noqop", "multi", "lowercase"}) {
        SCOPED_TRACE(mode);
        WsTestPeer proxy({kPy, wsPeersScript(), "proxy", "--mode", mode, "--user", "alice", "--password", kSentinel});
        ASSERT_GT(proxy.port(), 0);
        expectAuthentication("127.0.0.1:" + std::to_string(proxy.port()), "zyr-test");
    }
}

// The realm comes from the proxy: the question and the refusal show it with
// its control characters escaped and cut after 64 bytes, while the Digest
// response is made over the realm as it came.
TEST_F(WsProxy, AHostileRealmIsShownEscapedAndBounded) {
    const std::string hostile = "\x1b[2J\x07" + std::string(100, 'r');
    const std::string shown = "\\x1B[2J\\x07" + std::string(59, 'r') + "...";
    for (const char* mode : {"basic", "digest"}) {
        SCOPED_TRACE(mode);
        WsTestPeer proxy({kPy, wsPeersScript(), "proxy", "--mode", mode, "--user", "alice", "--password", kSentinel,
                          "--realm", hostile});
        ASSERT_GT(proxy.port(), 0);
        expectAuthentication("127.0.0.1:" + std::to_string(proxy.port()), shown);
    }
}

// A proxy that cannot be reached is named, with the system's reason.
TEST_F(WsProxy, AProxyThatCannotBeReachedIsNamed) {
    const uint16_t closedPort = zyrtest::freePort();
    ws_instance* instance = throughProxy("127.0.0.1:" + std::to_string(closedPort));
    Asker asker;
    EXPECT_FALSE(passes(instance, echoPort(), asker));
    EXPECT_EQ(std::string(ws_connect_failure()),
              "The proxy 127.0.0.1:" + std::to_string(closedPort) + " could not be reached (Connection refused).");
    ws_instance_release(instance);
}

TEST_F(WsProxy, DigestWithOnlyAuthIntFailsWithoutAsking) {
    WsTestPeer proxy({kPy, wsPeersScript(), "proxy", "--mode", "auth-int", "--user", "alice"});
    ws_instance* instance = throughProxy("127.0.0.1:" + std::to_string(proxy.port()));
    Asker asker;
    EXPECT_FALSE(passes(instance, echoPort(), asker));
    EXPECT_EQ(asker.asked, 0);
    ws_instance_release(instance);
}

TEST_F(WsProxy, CallbackWithoutCredentialsFails) {
    WsTestPeer proxy({kPy, wsPeersScript(), "proxy", "--mode", "digest", "--user", "alice"});
    ws_instance* instance = throughProxy("127.0.0.1:" + std::to_string(proxy.port()));
    Asker asker;
    asker.refuse = true;
    EXPECT_FALSE(passes(instance, echoPort(), asker));
    EXPECT_EQ(asker.asked, 1);
    EXPECT_STREQ(ws_connect_failure(),
                 "The proxy asks for credentials and none were given (status 407, realm \"zyr-test\").");
    ws_instance_release(instance);
}

TEST_F(WsProxy, CredentialsInTheProxyStringGoOnTheFirstRequest) {
    zyrtest::TempDir dir;
    WsTestPeer proxy({kPy, wsPeersScript(), "proxy", "--mode", "basic", "--user", "alice", "--password", kSentinel,
                      "--log", dir.file("requests")});
    WsLogCapture log;
    ws_instance* instance =
        throughProxy(std::string("http://alice:") + kSentinel + "@127.0.0.1:" + std::to_string(proxy.port()));
    Asker asker;
    EXPECT_TRUE(passes(instance, echoPort(), asker));
    EXPECT_EQ(asker.asked, 0);
    EXPECT_EQ(log.lines().find(kSentinel), std::string::npos);
    const std::string requests = zyrtest::readFile(dir.file("requests"));
    EXPECT_NE(requests.find("User-agent: lws\r\n"), std::string::npos);
    EXPECT_NE(requests.find("Proxy-authorization: basic "), std::string::npos);
    ws_instance_release(instance);
}

TEST_F(WsProxy, TinyproxyBasicAuth) {
    using zyrtest::HttpProxy;
    if (!HttpProxy::available(HttpProxy::Kind::TINYPROXY)) GTEST_SKIP() << "tinyproxy";
    HttpProxy proxy(HttpProxy::Kind::TINYPROXY, "alice", kSentinel);
    // Tinyproxy answers wrong credentials with 401.
    expectAuthentication(proxy.address(), proxy.realm(), 401);
}

TEST_F(WsProxy, SquidBasicAndDigest) {
    using zyrtest::HttpProxy;
    if (!HttpProxy::available(HttpProxy::Kind::SQUID_BASIC)) GTEST_SKIP() << "squid";
    for (const auto kind : {HttpProxy::Kind::SQUID_BASIC, HttpProxy::Kind::SQUID_DIGEST}) {
        SCOPED_TRACE(kind == HttpProxy::Kind::SQUID_BASIC ? "basic" : "digest");
        HttpProxy proxy(kind, "alice", kSentinel);
        expectAuthentication(proxy.address(), proxy.realm());
    }
}

// A relayed session's short frames leave the tunnel at once, as a direct
// connection's do, not after the proxy acknowledged the last short one.
TEST_F(WsProxy, ARelayedConnectionSendsShortFramesWithoutWaitingForAnAcknowledgement) {
    WsTestPeer proxy({kPy, wsPeersScript(), "proxy", "--mode", "basic", "--user", "alice", "--password", kSentinel});
    ASSERT_GT(proxy.port(), 0);
    ws_instance* instance =
        throughProxy(std::string("alice:") + kSentinel + "@127.0.0.1:" + std::to_string(proxy.port()));
    ASSERT_NE(instance, nullptr);
    const int handle = ws_connect(instance, "127.0.0.1", static_cast<uint16_t>(echoPort()), nullptr, nullptr);
    ws_instance_release(instance);
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(echoes(handle, 5000));
    const int tunnel = ws_get_tcp_sock(handle);
    ASSERT_GE(tunnel, 0);
    int noDelay = 0;
    socklen_t length = sizeof(noDelay);
    ASSERT_EQ(getsockopt(tunnel, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0);
    ws_close(handle);
}

TEST_F(WsProxy, ClosingARelayedConnectionSendsACloseFrame) {
    zyrtest::TempDir dir;
    const std::string closes = dir.file("closes");
    WsTestPeer echo({kPy, wsPeersScript(), "echo", "--log", closes});
    WsTestPeer proxy({kPy, wsPeersScript(), "proxy", "--mode", "basic", "--user", "alice", "--password", kSentinel});
    ASSERT_GT(echo.port(), 0);
    ASSERT_GT(proxy.port(), 0);
    const std::string through = std::string("alice:") + kSentinel + "@127.0.0.1:" + std::to_string(proxy.port());
    int tunnelFd = -1;
    for (bool relayed : {false, true}) {
        SCOPED_TRACE(relayed);
        ws_instance* instance =
            relayed ? throughProxy(through)
                    : ws_client_instance_init(0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0);
        const int handle = ws_connect(instance, "127.0.0.1", static_cast<uint16_t>(echo.port()), nullptr, nullptr);
        ws_instance_release(instance);
        ASSERT_GE(handle, 0);
        EXPECT_TRUE(echoes(handle, 5000));
        if (relayed) tunnelFd = ws_get_tcp_sock(handle);
        EXPECT_GE(ws_get_tcp_sock(handle), 0);
        ws_close(handle);
        // The server saw an orderly close: status 1000, not a dropped stream.
        std::string seen;
        for (int wait = 0; wait < 200 && seen.find('\n') == std::string::npos; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            seen = zyrtest::readFile(closes);
        }
        EXPECT_EQ(seen, "CLOSE 1000\n");
        // The peer appends to the file: empty it for the next case.
        std::ofstream(closes, std::ios::trunc).flush();
    }
    // Once the relay has ended, the tunnel's descriptor is closed and no
    // session reports it.
    ASSERT_GE(tunnelFd, 0);
    bool closed = false;
    for (int wait = 0; wait < 200 && !closed; ++wait) {
        closed = fcntl(tunnelFd, F_GETFD) == -1;
        if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(closed);
}

}  // namespace
