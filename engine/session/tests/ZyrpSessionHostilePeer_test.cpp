// The requesting session against a hostile accepting side over TCP: the
// Python peer in testsupport/fakepeer plays each case, built with the
// independent codec, and reports what it saw. Every case ends in its reason
// code and a closed connection, never in a hang.
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/handler/ZyrpSessionNegotiationIntercepter.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpClientProperties.h"
#include "engine/session/tests/ZyrpClientSystemScope.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpQuietIntercepter.h"
#include "engine/session/tests/ZyrpTcpListener.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpSession;
using _zyr::proto::ZyrpSessionProperties;

struct Case {
    std::string name;
    uint16_t reason;
    // The abort reason the first REQUEST carries; -1 when it is not
    // checked, -2 when the REQUEST carries none.
    int requestAbort;
    bool acceptUnverified;
    // The session's handshake time-out, seconds.
    uint32_t timeout = 20;
};

std::string acceptingPeerScript() {
    return std::string(ZYR_SOURCE_DIR) + "/testsupport/fakepeer/accepting.py";
}

// The value of a top-level JSON member as text ("" when missing).
std::string member(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\": ";
    const size_t at = json.find(key);
    if (at == std::string::npos) return "";
    const size_t end = json.find_first_of(",}", at + key.size());
    return json.substr(at + key.size(), end - at - key.size());
}

// Runs one case: the peer connects, the session negotiates over the
// accepted socket; returns the reason and the peer's report.
uint16_t runCase(
    const Case& c, const std::string& keyDir, std::string& report, const std::function<void()>& accepted = [] {}) {
    zyrsesstest::ClientSystemScope system;
    zyrsesstest::TcpListener listener;
    zyrtest::CommandResult peer;
    std::thread peerThread([&] {
        peer = zyrtest::runCommand({"python3", acceptingPeerScript(), std::to_string(listener.port()), c.name, keyDir});
    });
    const int sock = listener.accept();
    uint16_t reason = 0;
    if (sock >= 0) {
        accepted();
        ZyrpSessionProperties* props = zyrsesstest::clientProperties("127.0.0.1");
        props->setStrictHostKeyChecking(0);
        props->setLocalPasswordAuthentication(true);
        props->setPassphrase("secret");
        props->setAcceptUnverifiedServer(c.acceptUnverified);
        zyrsesstest::QuietIntercepter intercepter;
        zyrsesstest::TestOperation operation(0, 1);
        std::unique_ptr<ZyrpSession> session(ZyrpSession::buildInSocket(sock, props, &intercepter, nullptr, nullptr,
                                                                        nullptr, nullptr, nullptr, nullptr, nullptr));
        session->setHandshakeTimeout(c.timeout);
        try {
            session->negotiate(&operation);
        } catch (const ZyrpException& e) {
            reason = e.getReason();
        } catch (const sefo::_rt::SefoException& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
    peerThread.join();
    EXPECT_EQ(peer.status, 0) << peer.err;
    report = peer.out;
    return reason;
}

TEST(ZyrpSessionHostilePeer, EveryCaseEndsInItsReasonAndAClosedConnection) {
    if (!zyrtest::haveProgram("python3") || !zyrtest::havePythonModule("cryptography")) GTEST_SKIP();
    const std::vector<Case> cases = {
        {"close_before_welcome", 0xB001, -1, false},
        {"silent_after_hello", 0x9009, -1, false, 1},
        {"malformed_welcome", 0xBFFF, -1, false},
        {"response_without_negotiated_flag", 0xBFFF, 0xBFFF, false},
        {"cipher_not_offered", 0xBFFF, 0xBFFF, false},
        {"plain_transformation_unverified", 0x900A, 0x900A, false},
        {"unknown_protocol_version", 0xBFFA, 0xBFFA, false},
        {"overlong_identifier", 0xBFFF, -2, false},
        {"challenge_flood", 0x9008, -1, true},
    };
    zyrtest::TempDir keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string report;
        EXPECT_EQ(runCase(c, keys.path(), report), c.reason);
        EXPECT_EQ(member(report, "closed"), "true") << report;
        if (c.requestAbort >= 0) {
            EXPECT_EQ(member(report, "request_abort"), std::to_string(c.requestAbort)) << report;
        }
        if (c.requestAbort == -2) {
            EXPECT_EQ(member(report, "request_abort"), "null") << report;
        }
        if (!c.acceptUnverified) {
            EXPECT_NE(member(report, "hello"), "\"plain\"") << report;
        }
    }
}

// A server that proved its key settles a cipher; a plain RESPONSE after
// that is not the server's. The accepted key goes to the known-hosts file of
// the session's home directory: in a child process, once the peer is
// connected, the session runs as a user without an entry in the user
// database, so its home is the test's directory that HOME names.
TEST(ZyrpSessionHostilePeer, PlainResponseAfterACipherIsRefused) {
    if (!zyrtest::haveProgram("python3") || !zyrtest::havePythonModule("cryptography")) GTEST_SKIP();
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the session a home of its own";
    constexpr uid_t NOBODY_KNOWN = 54321;
    if (::getpwuid(NOBODY_KNOWN) != nullptr) GTEST_SKIP() << "the user id for the test is taken";
    zyrtest::TempDir home;
    const int status = zyrtest::inChild([&] {
        if (::chown(home.path().c_str(), NOBODY_KNOWN, NOBODY_KNOWN) != 0) return 5;
        ::setenv("HOME", home.path().c_str(), 1);
        bool switched = false;
        std::string report;
        const uint16_t reason = runCase({"plain_after_cipher", 0xBFFF, -1, false}, home.path(), report, [&] {
            switched = ::setresgid(NOBODY_KNOWN, NOBODY_KNOWN, NOBODY_KNOWN) == 0 &&
                       ::setresuid(NOBODY_KNOWN, NOBODY_KNOWN, NOBODY_KNOWN) == 0;
        });
        if (!switched) return 6;
        if (reason != 0xBFFF) return 1;
        if (member(report, "request_abort") != "\"secure\"") return 2;
        if (member(report, "hello") == "\"plain\"") return 3;
        return member(report, "closed") == "true" ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
