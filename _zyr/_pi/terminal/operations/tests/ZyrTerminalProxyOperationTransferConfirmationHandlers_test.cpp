/*
 * Checks the handlers that put a transfer's question to the client and hold the asking thread
 * until an answer, a teardown or a send failure ends it. The asking call blocks, so the tests make
 * it on a second thread while the test's own thread plays the client: it reads the question from
 * the channel and passes back its command id and sequence, by which the handler matches the
 * answer. A handler has one question open at a time.
 */
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationTransferConfirmationHandlers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/tests/ProxyChannel.h"
#include "sefo/rt/SefoStdException.h"
#include "zyrtpipc/cmd/operation/confirm.h"

namespace _zyr::_pi::terminal {
namespace zyr_terminal_proxy_operation_transfer_confirmation_handlers_test {

using namespace std::chrono_literals;

// tm_year counts from 1900, so 2026 is stored as 126. The day of the year is set apart from month
// and day and need not agree with them; the tests only check that the fields reach the client
// unchanged.
struct tm timeOf(int year, int yday) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 5;
    t.tm_yday = yday;
    t.tm_gmtoff = 3600;
    return t;
}

struct ConfirmationFixture : ::testing::Test {
    zyrtptest::ProxyChannel channel;
    std::unique_ptr<ZyrTerminalProxySender> sender{ZyrTerminalProxySender::createInstace(channel.engine)};
    ZyrTerminalProxyOperationTransferInitiatorOverwriteConfirmationHandler upload;
    ZyrTerminalProxyOperationTransferResponderOverwriteConfirmationHandler download;
    const struct tm sourceTime = timeOf(2026, 62);
    const struct tm destinationTime = timeOf(2020, 10);

    void SetUp() override {
        ASSERT_EQ(sender->start(), 0);
        upload.init(3, 5, sender.get(), true);
        download.init(3, 6, sender.get(), false);
    }
    void TearDown() override {
        // The handlers go down before the sender they send through is stopped.
        upload.teardown();
        download.teardown();
        sender->stop();
        sender->join();
    }
    // toAll starts as true, so a false in the result shows that the handler wrote it. A future
    // from std::async waits in its destructor, and a test's locals are destroyed before TearDown
    // runs, so each test has to settle its open question itself.
    std::future<std::pair<bool, bool>> askOverwrite() {
        return std::async(std::launch::async, [this] {
            bool toAll = true;
            bool yes = upload.onOverwriteRequested("", "/src/a", 10, sourceTime, "/dst/a", 20, destinationTime, toAll);
            return std::make_pair(yes, toAll);
        });
    }
    // The question as the client reads it.
    __ZYRTPIPC_CMD_RESP readQuestion(zyrtest::IpcMessage& message) {
        // The question stays inside the message, and the tests point into it, so the message has
        // to outlive those pointers.
        EXPECT_EQ(message.receive(channel.client), 0);
        auto* head = static_cast<__ZYRTPIPC_CMD_REQ*>(message.command());
        return {head->cmd_id, head->seq, 0};
    }
};

TEST_F(ConfirmationFixture, AnOverwriteQuestionCarriesBothFilesAndTakesItsAnswer) {
    EXPECT_TRUE(upload.isOverwriteConfirmationEnabled());
    EXPECT_TRUE(upload.isFileFilterEnabled());
    EXPECT_FALSE(download.isFileFilterEnabled());
    auto asked = askOverwrite();
    zyrtest::IpcMessage message;
    __ZYRTPIPC_CMD_RESP answer = readQuestion(message);
    ASSERT_EQ(answer.cmd_id, ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_INITIATOR);
    auto* q = static_cast<__ZYRTPIPC_CMD_REQ_OPERATION_CONFIRM_TRANSFER_INITIATOR*>(message.command());
    EXPECT_EQ(q->head.term_id, 3);
    EXPECT_EQ(q->head.operation_id, 5);
    EXPECT_STREQ(q->source_path.value, "/src/a");
    EXPECT_STREQ(q->dest_path.value, "/dst/a");
    EXPECT_EQ(q->source_size.value, 10u);
    EXPECT_EQ(q->dest_size.value, 20u);
    EXPECT_EQ(q->source_modified.unset, 0);
    EXPECT_EQ(q->source_modified.value.tm_year, 126);
    EXPECT_EQ(q->source_modified.value.tm_yday, 62);
    EXPECT_EQ(q->source_modified.value.tm_gmtoff, 3600);
    EXPECT_EQ(q->dest_modified.value.tm_year, 120);

    __ZYRTPIPC_CMD_RESP stale = answer;
    // The sum is an int, and the cast brings it back to the width of the sequence, wrapping after
    // 65535.
    stale.seq = static_cast<uint16_t>(answer.seq + 1);
    EXPECT_FALSE(upload.notifyOverwriteAccepted(stale, true, true)) << "another sequence answers another question";
    __ZYRTPIPC_CMD_RESP otherKind = answer;
    otherKind.cmd_id = ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_INITIATOR_FF;
    EXPECT_FALSE(upload.notifyOverwriteAccepted(otherKind, true, true))
        << "a file-filter answer is no overwrite answer";
    // Neither refused answer may have woken the asking thread.
    EXPECT_EQ(asked.wait_for(50ms), std::future_status::timeout);
    EXPECT_TRUE(upload.notifyOverwriteAccepted(answer, true, true));
    EXPECT_EQ(asked.get(), std::make_pair(true, true));
    EXPECT_FALSE(upload.notifyOverwriteAccepted(answer, false, false)) << "a late answer finds nothing open";
}

TEST_F(ConfirmationFixture, ASecondQuestionWaitsForTheFirstAnswer) {
    auto first = askOverwrite();
    zyrtest::IpcMessage message;
    __ZYRTPIPC_CMD_RESP answer = readQuestion(message);
    auto second = askOverwrite();
    // The pause gives the second thread time to send its question wrongly; without it the check
    // could pass before that thread had even started.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(zyrtptest::nothingPending(channel.clientFd)) << "the second question is not sent yet";
    EXPECT_TRUE(upload.notifyOverwriteAccepted(answer, false, false));
    EXPECT_EQ(first.get(), std::make_pair(false, false));
    __ZYRTPIPC_CMD_RESP next = readQuestion(message);
    // A fresh sequence keeps a late answer to the first question from settling the second.
    EXPECT_NE(next.seq, answer.seq);
    EXPECT_TRUE(upload.notifyOverwriteAccepted(next, true, false));
    EXPECT_EQ(second.get(), std::make_pair(true, false));
}

TEST_F(ConfirmationFixture, AFileQuestionTellsKindsAndWhetherTheDestinationExists) {
    auto asked = std::async(std::launch::async, [this] {
        // The kind is taken from the top byte: 0x02000001 is reported as 2 and 0x01000000 as 1.
        // This handler was set up with the file filter off, yet a direct call still asks.
        return download.onFileRequested(0x02000001, 7, "/src/dir", 0, sourceTime, 0x01000000, "/dst/dir", 0,
                                        destinationTime);
    });
    zyrtest::IpcMessage message;
    __ZYRTPIPC_CMD_RESP answer = readQuestion(message);
    ASSERT_EQ(answer.cmd_id, ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_RESPONDER_FF);
    auto* q = static_cast<__ZYRTPIPC_CMD_REQ_OPERATION_CONFIRM_TRANSFER_RESPONDER_FF*>(message.command());
    EXPECT_EQ(q->head.operation_id, 6);
    EXPECT_EQ(q->source_kind.value, 2);
    EXPECT_EQ(q->dest_kind.value, 1);
    EXPECT_EQ(q->dest_exists.value, 0);
    // A zero in unset marks the value as given, so the client can tell "does not exist" from "not
    // stated".
    EXPECT_EQ(q->dest_exists.unset, 0);
    EXPECT_EQ(q->source_index.value, 7u);
    EXPECT_TRUE(download.notifyOverwriteAccepted(answer, true, true));
    EXPECT_TRUE(asked.get());
}

TEST_F(ConfirmationFixture, TeardownAnswersAnOpenAndEveryLaterQuestionNo) {
    auto asked = askOverwrite();
    zyrtest::IpcMessage message;
    __ZYRTPIPC_CMD_RESP answer = readQuestion(message);
    upload.teardown();
    ASSERT_EQ(asked.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(asked.get(), std::make_pair(false, false));
    EXPECT_FALSE(upload.notifyOverwriteAccepted(answer, true, true));
    // Nobody reads the channel here, so this call returns only because the handler answers by
    // itself.
    EXPECT_EQ(askOverwrite().get(), std::make_pair(false, false));
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(zyrtptest::nothingPending(channel.clientFd)) << "a torn-down handler asks nothing";
}

TEST_F(ConfirmationFixture, AQuestionTheClientCannotReceiveFailsAndFreesTheSlot) {
    channel.closeClient();
    // The close alone disables nothing, so something has to be written for the sender to notice
    // it.
    sender->pushByteCount(3, 0, 0x06000000, 1);  // the first write after the close fails
    for (int i = 0; i < 100 && !sender->isDisabled(); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(sender->isDisabled());
    bool toAll = false;
    EXPECT_THROW(upload.onOverwriteRequested("", "/s", 1, sourceTime, "/d", 1, destinationTime, toAll),
                 sefo::_rt::SefoStdException);
    // The second call must fail like the first; had the first left its question open, this one
    // would wait for an answer that cannot come.
    EXPECT_THROW(upload.onOverwriteRequested("", "/s", 1, sourceTime, "/d", 1, destinationTime, toAll),
                 sefo::_rt::SefoStdException);
}

}  // namespace zyr_terminal_proxy_operation_transfer_confirmation_handlers_test
}  // namespace _zyr::_pi::terminal
