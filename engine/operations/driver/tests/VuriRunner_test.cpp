#include "engine/operations/driver/VuriRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriInitiator.h"
#include "engine/operations/driver/VuriResponder.h"
#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/tests/EndPointLogCapture.h"
#include "engine/operations/tests/VuriTestManager.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "testsupport/ThreadFutexCalls.h"

using _zyr::driver::VuriException;
using _zyr::driver::VuriModuleState;
using _zyr::driver::VuriRunner;
using vuritest::TestManager;

namespace vuri_runner_test {

constexpr const char* TAG = "vuritest::TestRunner";

// A module whose step is scripted by the test; it counts its steps and
// finishes the run when the script says so.
class TestRunner : public VuriRunner {
public:
    explicit TestRunner(TestManager& manager) { _setManager(&manager); }
    ~TestRunner() override { join(); }

    void run() override { _runLoop(TAG); }
    void start() override { _startAs(TAG); }
    uint8_t perform() override {
        ++steps;
        const uint8_t result = _performFrame(TAG, 3, state, securityMessage, [this] { return step(++workSteps); });
        if (waitsInStep && result == STEP_WAIT_) _waitInStep([this] { ++waits; });
        return result;
    }
    void waitFinished() { join(); }

    VuriModuleState state;
    std::atomic<int> steps{0};
    std::atomic<int> workSteps{0};
    std::atomic<int> sleeps{0};
    std::atomic<int> waits{0};
    std::atomic<int> pauses{0};
    // The step waits on its work's condition itself.
    bool waitsInStep = false;
    std::function<uint8_t(int)> step;
    const char* securityMessage = "Access was refused";

protected:
    void _onSleepStarted() override { ++sleeps; }
    void _pause(uint32_t microseconds) override {
        ++pauses;
        VuriRunner::_pause(microseconds);
    }
};

TEST(VuriRunner, WaitingStepsPauseOneThenTwoMillisecondsAndProgressResets) {
    VuriRunner::Pacer pacer;
    std::vector<uint32_t> pauses;
    for (uint8_t result : {2, 2, 2, 0, 2, 1}) pauses.push_back(pacer.next(result));
    EXPECT_EQ(pauses, (std::vector<uint32_t>{1000, 2000, 2000, 0, 1000, 2000}));
}

// A waiting step is followed by the loop's pause, unless the step waited on
// the condition its work comes by itself: then the wait counts as the
// module's sleep and the next step follows at once.
TEST(VuriRunner, AStepThatWaitedOnItsWorkIsNotFollowedByAPause) {
    for (const bool waitsInStep : {false, true}) {
        SCOPED_TRACE(waitsInStep);
        TestManager manager;
        manager.notifyLoading();
        manager.notifyLoaded();
        TestRunner runner(manager);
        runner.waitsInStep = waitsInStep;
        runner.step = [&](int n) -> uint8_t {
            if (n <= 5) return VuriRunner::STEP_WAIT_;
            manager.onModuleFinished(3, 127, runner.state);
            return 127;
        };
        runner.start();
        runner.waitFinished();
        EXPECT_EQ(runner.workSteps, 6);
        EXPECT_EQ(runner.sleeps, 5);
        EXPECT_EQ(runner.waits, waitsInStep ? 5 : 0);
        EXPECT_EQ(runner.pauses, waitsInStep ? 0 : 5);
    }
}

TEST(VuriRunner, AModuleWaitsWhileTheManagerIsNotLoadedAndEndsWhenItsWorkIsDone) {
    TestManager manager;
    manager.notifyLoading();
    TestRunner runner(manager);
    runner.step = [&](int n) -> uint8_t {
        if (n < 5) return 0;
        manager.onModuleFinished(3, 127, runner.state);
        return 127;
    };
    runner.start();
    // Unloaded steps answer 126 and the module keeps waiting.
    while (runner.steps.load() < 3) std::this_thread::yield();
    EXPECT_FALSE(runner.isFinished());
    EXPECT_TRUE(runner.state.isWaiting());
    EXPECT_EQ(runner.workSteps, 0);
    manager.notifyLoaded();
    runner.waitFinished();
    EXPECT_TRUE(runner.isFinished());
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(runner.workSteps, 5);
    EXPECT_TRUE(runner.state.isPerforming());
    ASSERT_EQ(manager.finished.size(), 1u);
    EXPECT_EQ(manager.finished[0], (std::pair<uint8_t, uint8_t>{3, 127}));
    EXPECT_EQ(manager.getReason(), 0);
}

TEST(VuriRunner, AFailingStepAbortsTheHalfWithItsReasonOrAsInternalError) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        uint16_t reason;
    };
    const Case cases[] = {
        {"driver reason", [] { throw VuriException("X", 1, uint16_t{0xA001}); }, 0xA001},
        {"protocol reason", [] { throw _zyr::proto::ZyrpException("X", 1, uint16_t{0xB002}); }, 0xB002},
        {"driver without reason", [] { throw VuriException("X", 1, uint16_t{0}); }, 0xFFFE},
        {"another reason", [] { throw VuriException("X", 1, true); }, 0xFFFE},
        {"I/O", [] { throw sefo::io::SefoIOException("X", 1, std::string("disk")); }, 0xFFFE},
        {"standard", [] { throw std::runtime_error("odd"); }, 0xFFFE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestManager manager;
        manager.notifyLoading();
        manager.notifyLoaded();
        TestRunner runner(manager);
        runner.step = [&](int) -> uint8_t {
            c.thrower();
            return 0;
        };
        runner.start();
        runner.waitFinished();
        EXPECT_TRUE(runner.isFinished());
        EXPECT_EQ(manager.getReasonAborting(), c.reason);
    }
}

class VuriRunnerLog : public endpoint_log_capture::EndPointLogCapture {};

// A refused access aborts the half with FILE_ACCESS_DENIED and is logged
// with the module's words and the exception's text in parentheses, or the
// text alone for a module without words; the next step sees the abort and
// the module reports itself aborted.
TEST_F(VuriRunnerLog, ARefusedAccessAbortsAndTheModuleFinishesAborted) {
    const std::string text = sefo::_rt::SefoSecurityException("X", 1, "no").what();
    struct Row {
        const char* words;
        std::string told;
    };
    for (const Row& row : {Row{"Access was refused", "Access was refused (" + text + ")."}, Row{nullptr, text}}) {
        SetUp();
        TestManager manager;
        manager.notifyLoading();
        manager.notifyLoaded();
        TestRunner runner(manager);
        runner.securityMessage = row.words;
        runner.step = [&](int) -> uint8_t { throw sefo::_rt::SefoSecurityException("X", 1, "no"); };
        runner.start();
        runner.waitFinished();
        EXPECT_EQ(manager.getReasonAborting(), 0xA003);
        ASSERT_EQ(manager.finished.size(), 1u);
        EXPECT_EQ(manager.finished[0].second, 254);
        EXPECT_TRUE(loggedAs(3, TAG, row.told)) << all();
    }
}

TEST(VuriRunner, APausedModuleWaitsAndAStopEndsTheLoop) {
    TestManager manager;
    manager.notifyLoading();
    manager.notifyLoaded();
    TestRunner runner(manager);
    runner.state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    runner.step = [](int) -> uint8_t { return 0; };
    runner.start();
    while (runner.steps.load() < 3) std::this_thread::yield();
    runner.stop();
    runner.waitFinished();
    EXPECT_TRUE(runner.isFinished());
    EXPECT_TRUE(runner.state.isPaused());
    EXPECT_TRUE(manager.finished.empty());
}

// A thread that cannot start aborts the half as a failed set-up and leaves
// the module finished.
TEST(VuriRunner, AModuleThatCannotStartAbortsTheSetUp) {
    TestManager manager;
    manager.notifyLoading();
    manager.notifyLoaded();
    TestRunner runner(manager);
    runner.step = [](int) -> uint8_t { return 127; };
    runner.start();
    runner.waitFinished();
    runner.start();  // a second thread is refused
    EXPECT_TRUE(runner.isFinished());
    EXPECT_EQ(manager.getReasonAborting(), 0xBFFB);
}

TEST(VuriRunner, HasAbortAsksTheReasons) {
    EXPECT_FALSE(VuriRunner::hasAbort(nullptr));
    TestManager manager;
    EXPECT_FALSE(VuriRunner::hasAbort(&manager));
    manager._setReason(0x0001);
    EXPECT_TRUE(VuriRunner::hasAbort(&manager));
}

class TestInitiator : public _zyr::driver::VuriInitiator {
public:
    using VuriInitiator::VuriInitiator;
    void start() override {}
    bool abort(uint16_t, bool) override { return false; }
    void unload() override {}
    bool isPerforming() const override { return false; }
    uint16_t getErrorCode() const override { return 0; }
};

TEST(VuriInitiator, ConversionsNeedAConverterAndAreCounted) {
    TestInitiator without(nullptr);
    EXPECT_THROW(delete without.convert("x"), sefo::_rt::SefoIllegalStateException);
    _zyr::driver::VuriStringConverter converter("UTF8", 0xFDE9);
    TestInitiator half(&converter);
    std::unique_ptr<_zyr::proto::ZyrpString> converted(half.convert("name"));
    EXPECT_EQ(half.invert(*converted), "name");
    converted.reset(half.convert("other"));
    _zyr::driver::VuriInitiatorStatistics statistics;
    half._queryStatistics(statistics);
    EXPECT_EQ(statistics.counters().conversions, 2u);
    EXPECT_EQ(statistics.counters().inversions, 1u);
}

}  // namespace vuri_runner_test

// A module woken by a ring for each piece of work sleeps once in the kernel
// for it and makes no other system call: a wake-up that left the signal's
// lock marked contended made the module's unlock a call that woke nobody.
TEST(VuriWorkSignal, AModuleWokenByARingMakesOneSystemCallForEachSleep) {
    constexpr int ROUNDS = 200;
    _zyr::driver::VuriWorkSignal signal;
    uint64_t seen = signal.count();
    const zyrtest::WaiterCost cost = zyrtest::costOfWaiting(
        ROUNDS,
        [&] {
            signal.waitAfter(seen, std::chrono::milliseconds(30000));
            const uint64_t now = signal.count();
            const bool rung = now != seen;
            seen = now;
            return rung;
        },
        [&] { signal.ring(); });
    if (cost.calls < 0) GTEST_SKIP() << "futex calls cannot be counted here: " << cost.reason;
    EXPECT_GE(cost.sleeps, ROUNDS);
    EXPECT_LE(cost.calls, cost.sleeps + ROUNDS / 10) << cost.sleeps << " sleeps";
}
