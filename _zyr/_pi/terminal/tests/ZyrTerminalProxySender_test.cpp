#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "_zyr/_pi/terminal/ZyrTerminalProxyUtility.h"
#include "_zyr/_pi/terminal/tests/ProxyChannel.h"
#include "testsupport/ProcessCpu.h"
#include "zyrtpipc/commands.h"

namespace _zyr::_pi::terminal {
namespace zyr_terminal_proxy_sender_test {

using zyrtptest::DataArg;
using zyrtptest::Notification;
using zyrtptest::ProxyChannel;
using zyrtptest::readData;
using zyrtptest::readNotification;

struct SenderFixture : ::testing::Test {
    ProxyChannel channel;
    std::unique_ptr<ZyrTerminalProxySender> sender{ZyrTerminalProxySender::createInstace(channel.engine)};

    void TearDown() override {
        sender->stop();
        sender->join();
    }

    __ZYRTPIPC_CMD_RESP* startResponse(uint16_t seq, uint16_t result) {
        __ZYRTPIPC_CMD_RESP_OPERATION_START* response = ZYRTPIPC_CreateCmdRespOperationStart();
        response->head.resp.seq = seq;
        response->head.resp.result = result;
        response->head.term_id = 3;
        response->head.operation_id = 4;
        return &response->head.resp;
    }
    __ZYRTPIPC_CMD_REQ* overwriteQuestion() {
        return &ZYRTPIPC_CreateCmdReqOperationConfirmTransferInitiator()->head.req;
    }
};

TEST_F(SenderFixture, WritesWhatWasQueuedBeforeTheStopInQueueOrder) {
    ASSERT_EQ(sender->start(), 0);
    uint16_t first = 0;
    uint16_t second = 0;
    ASSERT_TRUE(sender->pushCommandRequest(overwriteQuestion(), &first));
    ASSERT_TRUE(sender->pushCommandResponse(startResponse(77, 12)));
    ASSERT_TRUE(sender->pushCommandRequest(overwriteQuestion(), &second));
    sender->stop();
    sender->join();
    EXPECT_EQ(second, static_cast<uint16_t>(first + 1));

    zyrtest::IpcMessage message;
    ASSERT_EQ(message.receive(channel.client), 0);
    EXPECT_EQ(message.info()->cmdId, ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_INITIATOR);
    EXPECT_EQ(static_cast<__ZYRTPIPC_CMD_REQ*>(message.command())->seq, first);
    ASSERT_EQ(message.receive(channel.client), 0);
    auto* response = static_cast<__ZYRTPIPC_CMD_RESP_OPERATION_START*>(message.command());
    EXPECT_EQ(response->head.resp.seq, 77);
    EXPECT_EQ(response->head.resp.result, 12);
    EXPECT_EQ(response->head.term_id, 3);
    EXPECT_EQ(response->head.operation_id, 4);
    ASSERT_EQ(message.receive(channel.client), 0);
    EXPECT_EQ(static_cast<__ZYRTPIPC_CMD_REQ*>(message.command())->seq, second);
}

TEST_F(SenderFixture, RequestSequencesWrapFromFFFEToOne) {
    uint16_t seq = 0;
    for (int i = 1; i < 0xFFFE; ++i) ASSERT_EQ(ZYRTPIPC_GenCmdSeq(channel.engine, &seq), 0);
    ASSERT_EQ(seq, 0xFFFD);
    __ZYRTPIPC_CMD_REQ* last = overwriteQuestion();
    __ZYRTPIPC_CMD_REQ* wrapped = overwriteQuestion();
    ASSERT_TRUE(sender->pushCommandRequest(last, &seq));
    EXPECT_EQ(seq, 0xFFFE);
    ASSERT_TRUE(sender->pushCommandRequest(wrapped, &seq));
    EXPECT_EQ(seq, 1);
}

TEST_F(SenderFixture, AFailedWriteDisablesEveryPush) {
    channel.closeClient();
    ASSERT_EQ(sender->start(), 0);
    ASSERT_TRUE(sender->pushCommandResponse(startResponse(1, 0)));
    sender->join();
    EXPECT_TRUE(sender->isDisabled());

    __ZYRTPIPC_CMD_RESP* response = startResponse(2, 0);
    EXPECT_FALSE(sender->pushCommandResponse(response));
    ZYRTPIPC_ReleaseCmdRespOperationStart(reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_START*>(response));
    __ZYRTPIPC_CMD_REQ* request = overwriteQuestion();
    EXPECT_FALSE(sender->pushCommandRequest(request));
    ZYRTPIPC_ReleaseCmdReqOperationConfirmTransferInitiator(
        reinterpret_cast<__ZYRTPIPC_CMD_REQ_OPERATION_CONFIRM_TRANSFER_INITIATOR*>(request));
    EXPECT_FALSE(ZyrTerminalProxyUtility::sendUint32(1, 1, 0, sender.get()));
    EXPECT_FALSE(sender->pushByteCount(1, 2, 0x04200000, 5));
}

TEST_F(SenderFixture, RefusesStructuresItDoesNotWriteAndStaysEnabled) {
    ZYRTPIPC_DataArgTm* time = ZYRTPIPC_CreateDataArgTm();
    EXPECT_FALSE(sender->pushData(&time->head));
    ZYRTPIPC_ReleaseDataArgTm(time);
    ZYRTPIPC_DataArgUint32* foreign = ZYRTPIPC_CreateDataArgUint32();
    foreign->head.data_type = 0x02040000;
    EXPECT_FALSE(sender->pushData(&foreign->head));
    ZYRTPIPC_ReleaseDataArgUint32(foreign);
    // A client's own request is never the engine's to send, nor a process
    // response once the loop runs.
    auto* create = ZYRTPIPC_CreateCmdReqOperationStart();
    EXPECT_FALSE(sender->pushCommandRequest(&create->head.req));
    ZYRTPIPC_ReleaseCmdReqOperationStart(create);
    auto* end = ZYRTPIPC_CreateCmdRespProcEnd();
    EXPECT_FALSE(sender->pushCommandResponse(&end->head.resp));
    ZYRTPIPC_ReleaseCmdRespProcEnd(end);
    EXPECT_FALSE(sender->isDisabled());
}

TEST_F(SenderFixture, NotificationsOfOneStreamStayTogetherAcrossThreads) {
    ASSERT_EQ(sender->start(), 0);
    constexpr int ROUNDS = 200;
    auto notify = [&](uint32_t code) {
        for (int i = 0; i < ROUNDS; ++i) {
            ZyrTerminalProxyDataSequence<ZyrTerminalProxySender> run(*sender);
            ZyrTerminalProxyUtility::sendUint32(code, 1, 0, sender.get());
            for (uint64_t v = 0; v < 3; ++v) ZyrTerminalProxyUtility::sendUint64(code + v, 1, 0, sender.get());
        }
    };
    std::thread a(notify, 0x03010000);
    std::thread b(notify, 0x03020000);
    for (int i = 0; i < 2 * ROUNDS; ++i) {
        Notification n = readNotification(channel.client, 3);
        for (uint64_t v = 0; v < 3; ++v) ASSERT_EQ(n.values[v].number, n.code + v) << "round " << i;
    }
    a.join();
    b.join();
}

TEST_F(SenderFixture, ByteCountsOfAStreamAddUpWhileUnsent) {
    ASSERT_TRUE(sender->pushByteCount(1, 2, 0x04200000, 5));
    ASSERT_TRUE(sender->pushByteCount(1, 2, 0x04200000, 7));
    ASSERT_TRUE(sender->pushByteCount(1, 3, 0x04200000, 1));  // another stream
    ASSERT_TRUE(sender->pushByteCount(1, 2, 0x05200000, 9));  // another code
    ASSERT_TRUE(ZyrTerminalProxyUtility::sendUint32(0x04400000, 1, 2, sender.get()));
    ASSERT_TRUE(sender->pushByteCount(1, 2, 0x05200000, 4));  // after another message
    ASSERT_TRUE(sender->pushByteCount(1, 2, 0x05200000, UINT64_MAX));
    ASSERT_EQ(sender->start(), 0);

    Notification n = readNotification(channel.client, 1);
    EXPECT_EQ(n.code, 0x04200000u);
    EXPECT_EQ(n.op, 2);
    EXPECT_EQ(n.values[0].number, 12u);
    n = readNotification(channel.client, 1);
    EXPECT_EQ(n.op, 3);
    EXPECT_EQ(n.values[0].number, 1u);
    n = readNotification(channel.client, 1);
    EXPECT_EQ(n.code, 0x05200000u);
    EXPECT_EQ(n.values[0].number, 9u);
    EXPECT_EQ(readData(channel.client).number, 0x04400000u);
    n = readNotification(channel.client, 1);
    EXPECT_EQ(n.values[0].number, UINT64_MAX);  // saturated, never wrapped
}

TEST_F(SenderFixture, AFullQueueHoldsThePusherUntilThereIsRoomButNotACountThatJoinsOne) {
    for (size_t i = 0; i + 2 < ZyrTerminalProxySender::QUEUE_CAPACITY; ++i) {
        ASSERT_TRUE(ZyrTerminalProxyUtility::sendUint32(static_cast<uint32_t>(i), 1, 1, sender.get()));
    }
    ASSERT_TRUE(sender->pushByteCount(1, 9, 0x04200000, 1));  // the queue is full now
    ASSERT_TRUE(sender->pushByteCount(1, 9, 0x04200000, 2));  // joins the queued count at once
    std::atomic<bool> pushed{false};
    std::thread late([&] { pushed = ZyrTerminalProxyUtility::sendUint32(0xABCD, 1, 1, sender.get()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(pushed.load());
    ASSERT_EQ(sender->start(), 0);
    for (size_t i = 0; i + 2 < ZyrTerminalProxySender::QUEUE_CAPACITY; ++i) {
        ASSERT_EQ(readData(channel.client).number, i);
    }
    Notification count = readNotification(channel.client, 1);
    EXPECT_EQ(count.values[0].number, 3u);
    EXPECT_EQ(readData(channel.client).number, 0xABCDu);
    late.join();
    EXPECT_TRUE(pushed.load());
}

TEST_F(SenderFixture, AnIdleSenderSleepsUntilTheNextPush) {
    ASSERT_EQ(sender->start(), 0);
    ASSERT_TRUE(ZyrTerminalProxyUtility::sendUint32(1, 1, 1, sender.get()));
    EXPECT_EQ(readData(channel.client).number, 1u);
    // A sender that looked at its queue every few milliseconds would wake
    // dozens of times in a second.
    EXPECT_LT(zyrtest::wakeUpsWhileSleeping(std::chrono::milliseconds(1000)), 8u);
    ASSERT_TRUE(ZyrTerminalProxyUtility::sendUint32(2, 1, 1, sender.get()));
    EXPECT_EQ(readData(channel.client).number, 2u);
}

}  // namespace zyr_terminal_proxy_sender_test
}  // namespace _zyr::_pi::terminal
