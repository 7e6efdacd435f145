// The terminal's questions to the client: each goes out as a confirmation
// request and the asking thread takes only the answer to that request (its
// command id and sequence); teardown and release fail a waiting question.
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxySecurityInteractionHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/tests/ProxyChannel.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "zyrtpipc/cmd/term/confirm.h"

namespace zyr_terminal_proxy_security_interaction_handler_test {

using _zyr::_pi::terminal::ZyrTerminalProxySecurityInteractionHandler;
using _zyr::_pi::terminal::ZyrTerminalProxySender;
using namespace std::chrono_literals;

class SecurityQuestions : public ::testing::Test {
protected:
    void SetUp() override {
        sender.reset(ZyrTerminalProxySender::createInstace(channel.engine));
        ASSERT_EQ(sender->start(), 0);
        handler.setup(3, sender.get());
    }
    void TearDown() override {
        handler.teardown();
        sender->stop();
        sender->join();
    }

    // The head of the next request the client reads; its fields are read
    // into request.
    template <class Request>
    __ZYRTPIPC_CMD_REQ readRequest(Request& request, int (*construct)(Request*), void (*destruct)(Request*),
                                   int (*recv)(ZYRTPIPC_FILTER*, Request*, const __ZYRTPIPC_CMD_REQ*)) {
        uint8_t kind = 0;
        EXPECT_EQ(ZYRTPIPC_recv_header_constructed(channel.client, &kind), 0);
        EXPECT_EQ(kind, ZYRTPIPC_CONSTRUCTED_CMD_REQ);
        __ZYRTPIPC_CMD_REQ head{};
        EXPECT_EQ(ZYRTPIPC_recv_CmdReq(channel.client, &head), 0);
        EXPECT_EQ(construct(&request), 0);
        EXPECT_EQ(recv(channel.client, &request, &head), 0);
        EXPECT_EQ(ZYRTPIPC_recv_footer_constructed(channel.client), 0);
        EXPECT_EQ(request.head.term_id, 3);
        destruct(&request);
        return head;
    }

    static __ZYRTPIPC_CMD_RESP answerOf(uint32_t cmdId, uint16_t seq) { return {cmdId, seq, 0}; }

    zyrtptest::ProxyChannel channel;
    std::unique_ptr<ZyrTerminalProxySender> sender;
    ZyrTerminalProxySecurityInteractionHandler handler;
};

TEST_F(SecurityQuestions, OnlyTheAnswerToTheOpenRequestIsTaken) {
    auto asked = std::async(std::launch::async, [&] { return handler.onUsernameRequested("server", ""); });
    __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_USER request{};
    const __ZYRTPIPC_CMD_REQ head =
        readRequest(request, ZYRTPIPC_CmdReqTermConfirmUserConstruct, ZYRTPIPC_CmdReqTermConfirmUserDestruct,
                    ZYRTPIPC_recv_CmdReqTermConfirmUser);
    EXPECT_EQ(head.cmd_id, ZYRTPIPC_CMD_ID_TERM_CONFIRM_USER);
    EXPECT_TRUE(handler.isAsking());
    // A passphrase answer, and the right answer with another sequence.
    EXPECT_FALSE(handler.notifyPassphrase(answerOf(ZYRTPIPC_CMD_ID_TERM_CONFIRM_PASSPHRASE, head.seq), "secret"));
    EXPECT_FALSE(handler.notifyUsername(answerOf(head.cmd_id, static_cast<uint16_t>(head.seq + 1)), "mallory"));
    EXPECT_TRUE(handler.notifyUsername(answerOf(head.cmd_id, head.seq), "alice"));
    EXPECT_EQ(asked.get(), "alice");
    EXPECT_FALSE(handler.isAsking());
    // Late: nothing is open any more.
    EXPECT_FALSE(handler.notifyUsername(answerOf(head.cmd_id, head.seq), "alice"));
}

// A repeated answer to a question already answered arrives, again and
// again, while the next question is being asked: it never becomes the next
// question's answer (a user name taken as the passphrase).
TEST_F(SecurityQuestions, ADuplicateAnswerBetweenTwoQuestionsIsDropped) {
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        auto named = std::async(std::launch::async, [&] { return handler.onUsernameRequested("server", ""); });
        __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_USER user{};
        const __ZYRTPIPC_CMD_REQ first =
            readRequest(user, ZYRTPIPC_CmdReqTermConfirmUserConstruct, ZYRTPIPC_CmdReqTermConfirmUserDestruct,
                        ZYRTPIPC_recv_CmdReqTermConfirmUser);
        ASSERT_TRUE(handler.notifyUsername(answerOf(first.cmd_id, first.seq), "alice"));
        ASSERT_EQ(named.get(), "alice");

        std::atomic<bool> stop{false};
        std::atomic<int> taken{0};
        std::thread duplicates([&] {
            while (!stop.load()) {
                if (handler.notifyUsername(answerOf(first.cmd_id, first.seq), "alice")) ++taken;
                if (handler.notifyPassphrase(answerOf(ZYRTPIPC_CMD_ID_TERM_CONFIRM_PASSPHRASE, first.seq), "alice")) {
                    ++taken;
                }
            }
        });
        auto phrase = std::async(std::launch::async,
                                 [&] { return handler.onPassphraseRequested("server", "alice", "", "", ""); });
        __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_PASSPHRASE request{};
        const __ZYRTPIPC_CMD_REQ second =
            readRequest(request, ZYRTPIPC_CmdReqTermConfirmPassphraseConstruct,
                        ZYRTPIPC_CmdReqTermConfirmPassphraseDestruct, ZYRTPIPC_recv_CmdReqTermConfirmPassphrase);
        stop.store(true);
        duplicates.join();
        EXPECT_EQ(taken.load(), 0);
        const bool answered = handler.notifyPassphrase(answerOf(second.cmd_id, second.seq), "secret");
        ASSERT_EQ(phrase.wait_for(30s), std::future_status::ready);
        EXPECT_EQ(phrase.get(), "secret");
        ASSERT_TRUE(answered);
    }
}

TEST_F(SecurityQuestions, AHostKeyQuestionCarriesItsValuesAndTakesTheDecision) {
    auto asked = std::async(std::launch::async, [&] {
        return handler.onUnknownServerKeyRequested("server", "SHA256", "ab:cd", true, false, "");
    });
    __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_KNOWN_HOST request{};
    uint8_t kind = 0;
    ASSERT_EQ(ZYRTPIPC_recv_header_constructed(channel.client, &kind), 0);
    __ZYRTPIPC_CMD_REQ head{};
    ASSERT_EQ(ZYRTPIPC_recv_CmdReq(channel.client, &head), 0);
    ASSERT_EQ(ZYRTPIPC_CmdReqTermConfirmKnownHostConstruct(&request), 0);
    ASSERT_EQ(ZYRTPIPC_recv_CmdReqTermConfirmKnownHost(channel.client, &request, &head), 0);
    ASSERT_EQ(ZYRTPIPC_recv_footer_constructed(channel.client), 0);
    EXPECT_STREQ(request.finger_print_alg.value, "SHA256");
    EXPECT_STREQ(request.finger_print.value, "ab:cd");
    EXPECT_EQ(request.new_unknown_host_key.unset, 0);
    EXPECT_EQ(request.new_unknown_host_key.value, 1);
    EXPECT_EQ(request.hit_alternative_known_host_key.unset, 0);
    EXPECT_EQ(request.hit_alternative_known_host_key.value, 0);
    ZYRTPIPC_CmdReqTermConfirmKnownHostDestruct(&request);
    EXPECT_TRUE(handler.notifyUnknownServerKeyAccepted(answerOf(head.cmd_id, head.seq), true));
    EXPECT_TRUE(asked.get());
}

TEST_F(SecurityQuestions, TeardownAndReleaseFailAWaitingQuestion) {
    for (bool tearDown : {false, true}) {
        SCOPED_TRACE(tearDown ? "teardown" : "release");
        auto asked = std::async(std::launch::async,
                                [&] { return handler.onPassphraseRequested("server", "alice", "Password:", "", ""); });
        __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_PASSPHRASE request{};
        readRequest(request, ZYRTPIPC_CmdReqTermConfirmPassphraseConstruct,
                    ZYRTPIPC_CmdReqTermConfirmPassphraseDestruct, ZYRTPIPC_recv_CmdReqTermConfirmPassphrase);
        if (tearDown) {
            handler.teardown();
        } else {
            EXPECT_TRUE(handler.cancel());
        }
        ASSERT_EQ(asked.wait_for(30s), std::future_status::ready);
        try {
            asked.get();
            ADD_FAILURE() << "the question was answered";
        } catch (const _zyr::auth::ZyrsaAuthException& e) {
            EXPECT_NE(std::string(e.what()).find("Could not confirm a passphrase."), std::string::npos) << e.what();
        }
        EXPECT_FALSE(handler.isAsking());
    }
}

TEST_F(SecurityQuestions, AQuestionTheSenderRefusesFailsAtOnce) {
    channel.closeClient();
    // The first write fails and disables the sender; every later push is
    // refused.
    for (int i = 0; i < 2; ++i) {
        EXPECT_ANY_THROW(handler.onUsernameRequested("server", ""));
        EXPECT_FALSE(handler.isAsking());
    }
}

}  // namespace zyr_terminal_proxy_security_interaction_handler_test
