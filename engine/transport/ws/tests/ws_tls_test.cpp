#include <gtest/gtest.h>
#include <sys/time.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/transport/ws/tests/WsCertificates.h"
#include "engine/transport/ws/tests/WsEcho.h"
#include "engine/transport/ws/tests/WsEchoServer.h"
#include "engine/transport/ws/ws_api.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

// Our TLS listeners with certificates of a CA the test makes: "both" names
// 127.0.0.1 and ::1, "v4" only 127.0.0.1.
class WsTls : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!zyrtest::haveProgram("openssl")) return;
        dir = new zyrtest::TempDir();
        ready = wsMakeCa(dir->path()) &&
                wsMakeSignedCertificate(dir->path(), "both", "DNS:localhost,IP:127.0.0.1,IP:::1") &&
                wsMakeSignedCertificate(dir->path(), "v4", "IP:127.0.0.1");
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        if (dir == nullptr) GTEST_SKIP() << "openssl";
        ASSERT_TRUE(ready);
    }
    static std::string file(const std::string& name) { return dir->file(name); }
    // A strict client (relaxed only by skipHost) with the test CA, or with the
    // system store when withCa is false, offering the TLS 1.3 suites given
    // (null: its default).
    static int connectTo(const char* host, int port, bool withCa = true, int skipHost = 0,
                         const char* suites = nullptr) {
        const std::string ca = file("ca.pem");
        ws_instance* instance = ws_client_instance_init(1, 0, 0, 0, skipHost, 0, nullptr, suites,
                                                        withCa ? ca.c_str() : nullptr, nullptr, nullptr, 1, 0);
        if (instance == nullptr) return -1;
        const int handle = ws_connect(instance, host, static_cast<uint16_t>(port), nullptr, nullptr);
        ws_instance_release(instance);
        return handle;
    }
    static zyrtest::TempDir* dir;
    static bool ready;
};
zyrtest::TempDir* WsTls::dir = nullptr;
bool WsTls::ready = false;

TEST_F(WsTls, OurListenerIsVerifiedOverIPv4AndIPv6) {
    for (const char* address : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(address);
        WsEchoServer& server = WsEchoServer::start(address, file("both.pem"), file("both.key"));
        if (server.instance() == nullptr && std::string(address) == "::1") GTEST_SKIP() << "no IPv6 loopback";
        ASSERT_NE(server.instance(), nullptr);
        const int handle = connectTo(address, server.port());
        ASSERT_GE(handle, 0);
        EXPECT_TRUE(echoes(handle, (1 << 20) + 7));
        ASSERT_NE(ws_get_ssl_cipher_name(handle), nullptr);
        ws_close(handle);
        EXPECT_TRUE(WsEchoServer::settled());
        // The system store does not know the test CA.
        EXPECT_EQ(connectTo(address, server.port(), false), -1);
    }
}

// Given no suites, our ends put AES-128-GCM first, the listener's order
// deciding; a client that offers only another suite still connects.
TEST_F(WsTls, EndsGivenNoSuitesAgreeOnAes128GcmAndAnotherOfferedAloneStillConnects) {
    WsEchoServer& server = WsEchoServer::start("127.0.0.1", file("both.pem"), file("both.key"));
    ASSERT_NE(server.instance(), nullptr);
    const struct {
        const char* offered;
        const char* agreed;
    } cases[] = {
        {nullptr, "TLS_AES_128_GCM_SHA256"},
        {"TLS_AES_256_GCM_SHA384:TLS_AES_128_GCM_SHA256", "TLS_AES_128_GCM_SHA256"},
        {"TLS_AES_256_GCM_SHA384", "TLS_AES_256_GCM_SHA384"},
        {"TLS_CHACHA20_POLY1305_SHA256", "TLS_CHACHA20_POLY1305_SHA256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered != nullptr ? c.offered : "(default)");
        const int handle = connectTo("127.0.0.1", server.port(), true, 0, c.offered);
        ASSERT_GE(handle, 0);
        EXPECT_TRUE(echoes(handle, 100000));
        ASSERT_NE(ws_get_ssl_cipher_name(handle), nullptr);
        EXPECT_STREQ(ws_get_ssl_cipher_name(handle), c.agreed);
        ws_close(handle);
    }
    EXPECT_TRUE(WsEchoServer::settled());
}

TEST_F(WsTls, AnIPv6AddressTheCertificateDoesNotNameIsRefused) {
    WsEchoServer& server = WsEchoServer::start("::1", file("v4.pem"), file("v4.key"));
    if (server.instance() == nullptr) GTEST_SKIP() << "no IPv6 loopback";
    EXPECT_EQ(connectTo("::1", server.port()), -1);
    const int relaxed = connectTo("::1", server.port(), true, 1);
    EXPECT_GE(relaxed, 0);
    ws_close(relaxed);
    EXPECT_TRUE(WsEchoServer::settled());
}

// Every accepted connection has a library context of its own, and each one
// made while an earlier one lives renumbers the library's private data; every
// earlier connection must still work and, once closed, leave nothing behind
// (the sanitized run fails on what the process loses).
TEST_F(WsTls, OverlappingConnectionsToOneListenerAllWorkAndAreFreed) {
    WsEchoServer& server = WsEchoServer::start("127.0.0.1", file("both.pem"), file("both.key"));
    ASSERT_NE(server.instance(), nullptr);
    std::vector<int> handles;
    for (int i = 0; i < 3; ++i) {
        handles.push_back(connectTo("127.0.0.1", server.port()));
        ASSERT_GE(handles.back(), 0);
    }
    for (const int handle : handles) EXPECT_TRUE(echoes(handle, 100000));
    for (const int handle : handles) ws_close(handle);
    EXPECT_TRUE(WsEchoServer::settled());
}

// A client that stops reading while it sends backs both directions up, so
// that frames end on full sockets and their records are held back; once it
// reads, every byte of the echo arrives in order before its time-out.
TEST_F(WsTls, BytesHeldBackByAFullSocketAllArriveOnceThePeerReads) {
    WsEchoServer& server = WsEchoServer::start("127.0.0.1", file("both.pem"), file("both.key"));
    ASSERT_NE(server.instance(), nullptr);
    const int handle = connectTo("127.0.0.1", server.port());
    ASSERT_GE(handle, 0);
    const timeval limit{20, 0};
    ASSERT_EQ(ws_setsockopt(handle, WS_SO_RCVTIMEO, &limit, sizeof(limit)), 0);
    ASSERT_EQ(ws_setsockopt(handle, WS_SO_SNDTIMEO, &limit, sizeof(limit)), 0);
    EXPECT_TRUE(echoes(handle, (size_t(24) << 20) + 1001, std::chrono::milliseconds(500)));
    ws_close(handle);
    EXPECT_TRUE(WsEchoServer::settled());
}

}  // namespace
