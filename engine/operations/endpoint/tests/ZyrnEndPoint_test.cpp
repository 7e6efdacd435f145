#include "engine/operations/endpoint/ZyrnEndPoint.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <vector>

#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackQueue.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/runtime/process/signal_manager.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "engine/runtime/ZyrpHeldMessage.h"

using _zyr::node::ZyrnAbortOptions;
using _zyr::node::ZyrnEndPoint;
using _zyr::node::ZyrnEndPointUtility;

namespace zyrn_end_point_test {

// An endpoint that runs nothing: it records the aborts asked of it and lets
// the test move its monotonic clock.
class TestEndPoint : public ZyrnEndPoint {
public:
    uint16_t getSequence() const override { return 1; }
    void execute() override {}
    void start() override {}
    void shutdown() override {}
    bool isWorking() override { return false; }
    uint16_t getExitCode() const override { return _getAbortReason(); }
    void abort(uint16_t reason, const ZyrnAbortOptions&) override {
        aborts.push_back(reason);
        _setAbortReason(reason);
    }
    void onAbort(uint16_t reason, const ZyrnAbortOptions&) override { onAborts.push_back(reason); }
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
    void notifyKelvCongestionMode(const std::string&) override {}
    void performPrivilegeSeparation() override {}
    void performSessionNegotiationAfterPrivilegeSeparation() override {}
    void revertPrivilegeSeparation() override {}
    void createPerformProcessSeparation(int&) override {}
    void onProcessSeparationFinished() override {}
    void waitForProcessTerminated() override {}
    void unbindTransport() override {}
    void closeTransport() override {}
    bool isTransportClosed() override { return true; }
    const _zyr::proto::ZyrpSessionIdentifier* getSessionIdentifier() const override { return nullptr; }
    void waitForTransportBoundOnSecondaryChannelCluster() override {}
    void bindTransportOnSecondaryChannels(_zyr::transport::ZyrtTxCtrlEndPoint*, uint16_t, void*, size_t, void*,
                                          size_t) override {}
    void setupBoundTransportOnSecondaryChannels(uint16_t) override {}
    void _generateApplicationStatistics(bool) override { hooks.push_back("generate"); }
    void _recordApplicationStatistics() override { hooks.push_back("record"); }
    void _callback(const std::string& user, const std::string&, const std::string&) override {
        hooks.push_back("callback " + user);
    }
    bool _recordAppStatOnFlushTransportStatistics() const override { return recordOnFlush; }
    void _onPostOperationPerformed() override { ZyrnEndPoint::_onPostOperationPerformed("u", "/h", "/p"); }

    std::vector<uint16_t> aborts;
    std::vector<uint16_t> onAborts;
    std::vector<std::string> hooks;
    bool recordOnFlush = true;
    std::chrono::seconds ahead{0};

protected:
    std::chrono::steady_clock::time_point _monotonicNow() const override {
        return std::chrono::steady_clock::now() + ahead;
    }
};

TEST(ZyrnEndPoint, TheFirstAbortReasonStays) {
    TestEndPoint endPoint;
    EXPECT_FALSE(endPoint.isInitiator());
    EXPECT_FALSE(endPoint.isResponder());
    endPoint._setAbortReason(0x1234);
    endPoint._setAbortReason(0x9FFD);
    EXPECT_EQ(endPoint._getAbortReason(), 0x1234);
}

// A limit of 0 or less is no limit; a positive one aborts once it has
// passed, and only once.
TEST(ZyrnEndPoint, TheRunTimeLimitAbortsOnceWhenPassed) {
    for (int seconds : {0, -5}) {
        TestEndPoint endPoint;
        endPoint._setRuntimeLimitation(seconds);
        EXPECT_EQ(endPoint._getRuntimeLimitation(), -1);
        endPoint.ahead = std::chrono::hours(24);
        endPoint._performAbortByRunTimeLimitation();
        EXPECT_TRUE(endPoint.aborts.empty()) << seconds;
    }
    TestEndPoint endPoint;
    endPoint._setRuntimeLimitation(60);
    EXPECT_EQ(endPoint._getRuntimeLimitation(), 60000000);
    endPoint._performAbortByRunTimeLimitation();
    EXPECT_TRUE(endPoint.aborts.empty());
    endPoint.ahead = std::chrono::seconds(61);
    endPoint._performAbortByRunTimeLimitation();
    endPoint._performAbortByRunTimeLimitation();
    EXPECT_EQ(endPoint.aborts, std::vector<uint16_t>{0x9FFD});
}

TEST(ZyrnEndPoint, ARunUntilDeadlineAbortsWhenPastAndTakesPrecedence) {
    const time_t now = ::time(nullptr);
    struct tm past {};
    const time_t before = now - 3600;
    ::localtime_r(&before, &past);
    struct tm future {};
    const time_t after = now + 3600;
    ::localtime_r(&after, &future);

    TestEndPoint waiting;
    waiting._setRuntimeLimitation(1);
    waiting.ahead = std::chrono::hours(1);
    waiting._setRunUntil(&future);
    waiting._performAbortByRunTimeLimitation();
    EXPECT_TRUE(waiting.aborts.empty());
    EXPECT_TRUE(waiting._hasRunUntil());
    waiting._setRunUntil(nullptr);
    EXPECT_FALSE(waiting._hasRunUntil());

    TestEndPoint expired;
    expired._setRunUntil(&past);
    expired._performAbortByRunTimeLimitation();
    EXPECT_EQ(expired.aborts, std::vector<uint16_t>{0x9FFD});
    EXPECT_FALSE(expired._hasRunUntil());
}

class SignalCheck : public ::testing::Test {
protected:
    void TearDown() override { _ZYR__STD_SIGNUM = 0; }
};

TEST_F(SignalCheck, ASignalAbortsTheEndPointOnceWithItsClassReason) {
    struct Case {
        int signum;
        uint16_t reason;
    };
    for (const Case c : {Case{SIGINT, 0x9FFD}, Case{SIGTERM, 0x9FFD}, Case{SIGXCPU, 0xBFF9}, Case{SIGUSR2, 0xBFF9}}) {
        TestEndPoint endPoint;
        _ZYR__STD_SIGNUM = c.signum;
        EXPECT_EQ(ZyrnEndPointUtility::checkReasonBySignal(), c.reason);
        ZyrnEndPointUtility::checkSignal(&endPoint);
        ZyrnEndPointUtility::checkSignal(&endPoint);
        EXPECT_EQ(endPoint.onAborts, std::vector<uint16_t>{c.reason}) << c.signum;
        EXPECT_EQ(_ZYR__STD_SIGNUM, c.signum);
    }
}

TEST_F(SignalCheck, AWindowChangeIsConsumedAndNoSignalDoesNothing) {
    TestEndPoint endPoint;
    ZyrnEndPointUtility::checkSignal(&endPoint);
    ZyrnEndPointUtility::checkSignal(nullptr);
    EXPECT_EQ(ZyrnEndPointUtility::checkReasonBySignal(), 0);
    _ZYR__STD_SIGNUM = SIGWINCH;
    EXPECT_EQ(ZyrnEndPointUtility::checkReasonBySignal(), 0);
    ZyrnEndPointUtility::checkSignal(&endPoint);
    EXPECT_EQ(_ZYR__STD_SIGNUM, 0);
    EXPECT_TRUE(endPoint.onAborts.empty());
}

TEST(ZyrnEndPoint, TheRegistrationLockIsSharedOrExclusive) {
    TestEndPoint endPoint;
    EXPECT_THROW(endPoint.servReg_unlockShared(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(endPoint.servReg_unlockEx(), sefo::_rt::SefoIllegalStateException);
    EXPECT_TRUE(endPoint.servReg_tryLockEx());
    EXPECT_FALSE(endPoint.servReg_tryLockShared());
    EXPECT_THROW(endPoint.servReg_tryLockEx(), sefo::_rt::SefoIllegalStateException);
    endPoint.servReg_unlockEx();
    EXPECT_TRUE(endPoint.servReg_tryLockShared());
    EXPECT_TRUE(endPoint.servReg_tryLockShared());
    EXPECT_FALSE(endPoint.servReg_tryLockEx());
    endPoint.servReg_unlockShared();
    EXPECT_FALSE(endPoint.servReg_tryLockEx());
    endPoint.servReg_unlockShared();
    EXPECT_TRUE(endPoint.servReg_tryLockEx());
}

TEST(ZyrnEndPoint, ThePostOperationHookRecordsThenCallsBack) {
    TestEndPoint endPoint;
    endPoint._onPostOperationPerformed();
    EXPECT_TRUE(endPoint._isOperationPerformed());
    EXPECT_EQ(endPoint.hooks, (std::vector<std::string>{"generate", "record", "callback u"}));
    TestEndPoint later;
    later.recordOnFlush = false;
    later._onPostOperationPerformed();
    EXPECT_EQ(later.hooks, (std::vector<std::string>{"generate", "callback u"}));
}

TEST(ZyrnEndPoint, ASetUpFailureEndsTheWholeSessionWithTheSetUpReason) {
    _zyr::transport::ZyrtLocalLoopbackQueue toPeer;
    _zyr::transport::ZyrtLocalLoopbackQueue fromPeer;
    _zyr::transport::ZyrtLocalLoopback loopback;
    toPeer.setCapacity(1 << 16);
    loopback.setQueueToSend(&toPeer);
    loopback.setQueueToRecv(&fromPeer);
    std::unique_ptr<_zyr::proto::ZyrpSession> session(_zyr::proto::ZyrpSession::buildAsLocalLoopback(
        &loopback, _zyr::proto::ZyrpSessionProperties::createInstance(1), nullptr, nullptr));
    TestEndPoint endPoint;
    EXPECT_THROW(endPoint._abortSessionInSetupFailure(0x1234, false, nullptr, nullptr),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(endPoint._abortSessionInSetupFailure(0x1234, true, session.get(), nullptr),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_EQ(endPoint.getExitCode(), 0);

    // A failure without a reason of its own counts as a set-up failure; the
    // unstarted session is closed for operations, aborted (its SIGNAL goes to
    // the peer) and joined.
    endPoint._abortSessionInSetupFailure(0, false, session.get(), nullptr);
    EXPECT_EQ(endPoint.getExitCode(), 0xBFFB);
    _zyr::proto::msg::ZyrpMessage* sent = toPeer.poll();
    ASSERT_NE(sent, nullptr);
    auto* signal = dynamic_cast<_zyr::proto::msg::ZyrpSignalMessage*>(sent);
    EXPECT_TRUE(signal != nullptr && signal->getResetReason() == 0xBFFB);
    _zyr::proto::releaseMessage(sent);
}

}  // namespace zyrn_end_point_test
