// The accepting session against a hostile requesting side over TCP: the
// Python peer in testsupport/fakepeer plays each case with the independent
// codec and reports what it received. Every case ends in its reason code and
// a closed connection, never in a hang.
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpAcceptingHandshakeDriver.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "engine/session/tests/ZyrpQuietIntercepter.h"
#include "engine/session/tests/ZyrpTcpListener.h"
#include "sefo/rt/SefoException.h"
#include "testsupport/RunCommand.h"

namespace {

using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpServerSession;
using _zyr::proto::ZyrpSessionProperties;

std::string peerScript() {
    return std::string(ZYR_SOURCE_DIR) + "/testsupport/fakepeer/hostile_requesting_peer.py";
}

struct Outcome {
    int reason = -1;  // of the ZyrpException; -1 when negotiate returned
    int answers = 0;  // the back end was asked to check
    std::string report;
    std::string other;  // any other exception's text
};

Outcome play(const std::string& name, uint32_t timeout, uint32_t handshake) {
    zyrsesstest::ServerSystemScope system;
    zyrsesstest::ScriptedBackEnd backEnd;
    zyrsesstest::QuietIntercepter intercepter;
    zyrsesstest::TcpListener listener;
    zyrtest::CommandResult peer;
    std::thread peerThread([&] {
        peer = zyrtest::runCommand({"python3", peerScript(), std::to_string(listener.port()), name});
    });
    Outcome outcome;
    const int sock = listener.accept();
    if (sock >= 0) {
        auto* properties = ZyrpSessionProperties::createInstance(1);
        properties->setMaximumAuthenticationTries(3);
        zyrsesstest::TestOperation operation(0, 1);
        try {
            std::unique_ptr<ZyrpServerSession> session(
                ZyrpServerSession::buildInSocket(sock, _zyr::proto::ZyrpSessionChannelDefaultHandler::createInstance(),
                                                 properties, &intercepter, &backEnd));
            session->setTransportTimeout(timeout);
            if (handshake != 0) session->setHandshakeTimeout(handshake);
            session->negotiate(&operation);
        } catch (const ZyrpException& e) {
            outcome.reason = e.getReason();
        } catch (const sefo::_rt::SefoException& e) {
            outcome.other = std::string(typeid(e).name()) + " " + e.what();
        }
        ::close(sock);
    }
    peerThread.join();
    outcome.answers = backEnd.answers;
    outcome.report = peer.out + peer.err;
    return outcome;
}

// The "hello_size" the peer reported, or -1.
long helloSize(const std::string& report) {
    const std::string key = "\"hello_size\": ";
    const size_t at = report.find(key);
    return at == std::string::npos ? -1 : std::stol(report.substr(at + key.size()));
}

TEST(ServerSessionHostilePeerTest, EveryCaseEndsInItsReasonAndAClosedConnection) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    struct Case {
        const char* name;
        int reason;              // of the ZyrpException; -1: another exception
        const char* report;      // in what the peer received, or in the other exception
        int answers;             // the back end checked
        uint32_t timeout = 30;   // of each handshake step, in seconds
        uint32_t handshake = 0;  // of the whole handshake; 0: the default
        bool helloCut = false;   // ended before its HELLO was complete
    };
    const Case cases[] = {
        {"close_before_hello", 0, "\"received\": []", 0},
        {"malformed_hello", 0, "\"received\": []", 0},
        {"unsupported_version", 0xBFFA, "\"abort\": 49146", 0},
        {"long_user_name", 0x9009, "\"received\": []", 0},
        {"request_before_hello", -1, "not a hello message", 0},
        // The peer goes on sending after the refusal; the refusal still
        // reaches it, not a reset.
        {"wrong_answers", 0x9008, "\"abort\": 36872", 3},
        {"unknown_ciphers", 0x9009, "\"name\": \"RESPONSE\"", 1},
        // A peer that stops answering ends in the negotiation failure.
        {"silent_after_answer", 0x9009, "\"name\": \"RESPONSE\"", 1, 2},
        // A peer that sends its HELLO a byte at a time, each within the
        // step's time-out, is ended by the whole handshake's: long before
        // its HELLO is complete.
        {"slow_hello", 0x9009, "\"received\": []", 0, 30, 2, true},
        // So is one that sends its HELLO slowly within every other time-out
        // by the HELLO's own, a few seconds unless set.
        {"slow_hello", 0x9009, "\"received\": []", 0, 30, 0, true},
        // A connection asking to be a secondary channel is answered with the
        // refusal and handed back.
        {"secondary_unknown_session", 0xBFFE, "\"error\": 49150", 0},
        {"secondary_no_mac", 0xBFF5, "\"error\": 49141", 0},
        {"secondary_long_id", 0xBFFE, "\"error\": 49150", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = play(c.name, c.timeout, c.handshake);
        EXPECT_EQ(outcome.reason, c.reason) << outcome.other;
        EXPECT_NE((outcome.report + outcome.other).find(c.report), std::string::npos)
            << outcome.report << outcome.other;
        EXPECT_NE(outcome.report.find("\"welcome\": true"), std::string::npos) << outcome.report;
        EXPECT_NE(outcome.report.find("\"closed\": true"), std::string::npos) << outcome.report;
        EXPECT_EQ(outcome.answers, c.answers);
        if (c.helloCut) {
            EXPECT_GT(helloSize(outcome.report), 0) << outcome.report;
            EXPECT_EQ(outcome.report.find("\"hello_sent\": " + std::to_string(helloSize(outcome.report))),
                      std::string::npos)
                << "the whole HELLO was taken: " << outcome.report;
        }
    }
}

}  // namespace
