#include "engine/operations/driver/VuriManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriModuleState.h"
#include "engine/operations/tests/VuriTestManager.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::VuriException;
using _zyr::driver::VuriManager;
using _zyr::driver::VuriModuleState;
using vuritest::TestManager;

namespace vuri_manager_test {

TEST(VuriManager, LoadStateMovesOnlyStepByStepAndCyclesTwice) {
    TestManager manager;
    EXPECT_TRUE(manager.isUnloaded());
    EXPECT_THROW(manager.notifyLoaded(), VuriException);
    EXPECT_THROW(manager.notifyUnloading(), VuriException);
    EXPECT_TRUE(manager.isUnloaded());
    for (int round = 0; round < 2; ++round) {
        manager.notifyLoading();
        EXPECT_TRUE(manager.isLoading());
        EXPECT_THROW(manager.notifyLoading(), VuriException);
        manager.notifyLoaded();
        EXPECT_TRUE(manager.isLoaded());
        manager.notifyUnloading();
        EXPECT_TRUE(manager.isUnloading());
        manager.notifyUnloaded();
        EXPECT_TRUE(manager.isUnloaded());
    }
}

// A wait while the half is being loaded ends when the load moves on, not
// when its limit passes; outside loading it does not wait at all.
TEST(VuriManager, AWaitWhileLoadingEndsWhenTheLoadMovesOn) {
    TestManager manager;
    EXPECT_FALSE(manager.waitWhileLoading(std::chrono::minutes(10)));
    manager.notifyLoading();
    EXPECT_TRUE(manager.waitWhileLoading(std::chrono::milliseconds(1)));
    bool loadingStill = true;
    std::thread waiter([&] { loadingStill = manager.waitWhileLoading(std::chrono::minutes(10)); });
    manager.notifyLoaded();
    waiter.join();
    EXPECT_FALSE(loadingStill);
}

// A wait for the half's stop ends as the stop comes, however long it was
// allowed, whichever way the stop comes; unloading stops it only when asked.
// A stop already there ends it at once, none within the time lets it pass.
TEST(VuriManager, AWaitForTheStopEndsAsTheStopComes) {
    struct Row {
        const char* how;
        bool atUnloading;
        std::function<void(TestManager&)> stop;
    };
    const Row rows[] = {
        {"an abort", false, [](TestManager& m) { m.abort(0xA001); }},
        {"an imposed abort", false, [](TestManager& m) { m.setAbort(0xBFFC); }},
        {"a completed abort", false, [](TestManager& m) { m.completeAbort(0x9FFD); }},
        {"a reason", false, [](TestManager& m) { m._setReason(0xA005); }},
        {"a notified reason", false, [](TestManager& m) { m._setReasonNotified(0xA008); }},
        {"the unloading", true, [](TestManager& m) { m.notifyUnloading(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        TestManager manager;
        manager.notifyLoading();
        manager.notifyLoaded();
        EXPECT_FALSE(manager.waitForStop(std::chrono::milliseconds(1), row.atUnloading));
        bool stopped = false;
        std::thread waiter([&] { stopped = manager.waitForStop(std::chrono::hours(1), row.atUnloading); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        row.stop(manager);
        waiter.join();
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(manager.waitForStop(std::chrono::hours(1), row.atUnloading));
    }
    TestManager unloading;
    unloading.notifyLoading();
    unloading.notifyLoaded();
    unloading.notifyUnloading();
    EXPECT_FALSE(unloading.waitForStop(std::chrono::milliseconds(1), false));
}

TEST(VuriManager, FinFlagsAreRecorded) {
    TestManager manager;
    EXPECT_FALSE(manager._isFinReceived());
    manager.notifyFinReceived();
    EXPECT_TRUE(manager._isFinReceived());
    EXPECT_FALSE(manager._isFinSent());
    manager.notifyFinSent();
    EXPECT_TRUE(manager._isFinSent());
}

TEST(VuriManager, TheFirstAbortWinsAndAZeroReasonIsRefused) {
    TestManager manager;
    EXPECT_THROW(manager.abort(0), sefo::_rt::SefoIllegalArgumentException);
    manager.resetAnswer = false;
    EXPECT_FALSE(manager.abort(0xA001));  // what the reset request answered
    EXPECT_FALSE(manager.abort(0xA002));  // already under way
    EXPECT_EQ(manager.getReasonAborting(), 0xA001);
    EXPECT_EQ(manager.getReason(), 0xA001);
    EXPECT_EQ(manager.resets, std::vector<uint16_t>{0xA001});
}

// The reset request reaches the session adapter, whose threads call back
// into the manager: no lock of the manager may be held meanwhile.
TEST(VuriManager, TheResetRequestMayCallBackIntoTheManager) {
    TestManager manager;
    manager.duringReset = [&] {
        std::thread other([&] { manager.setAbort(0xBFFC); });
        other.join();
        manager.completeAbort(0xA001);
        EXPECT_FALSE(manager.abort(0xA002));
    };
    EXPECT_TRUE(manager.abort(0xA001));
    EXPECT_EQ(manager.abortsSet, 1);
    EXPECT_EQ(manager.abortsCompleted, 1);
    EXPECT_EQ(manager.getAbortReason(), 0xBFFC);
}

TEST(VuriManager, AProtocolFailureOfTheResetBecomesADriverFailure) {
    TestManager manager;
    manager.duringReset = [] { throw _zyr::proto::ZyrpException("X", 1, uint16_t{0xB002}); };
    try {
        manager.abort(0xA001);
        FAIL() << "no exception";
    } catch (const VuriException& e) {
        EXPECT_EQ(e.getReason(), 0);
        EXPECT_NE(std::string(e.what()).find("ZyrpException"), std::string::npos) << e.what();
    }
}

TEST(VuriManager, CompletingOrImposingAnAbortKeepsTheFirstReasonAndReportsFailure) {
    TestManager manager;
    manager._setReason(0x1234);
    manager.completeAbort(0xA001);
    EXPECT_EQ(manager.getReason(), 0x1234);
    EXPECT_EQ(manager.getAbortReason(), 0xA001);
    EXPECT_EQ(manager.failures, std::vector<uint16_t>{0});
    manager.setAbort(0xBFFC);
    EXPECT_EQ(manager.getAbortReason(), 0xA001);
    EXPECT_EQ(manager.abortsSet, 1);
    manager.setAbort(0);
    manager.completeAbort(0);
    EXPECT_EQ(manager.failures.size(), 2u);
}

TEST(VuriManager, ExactlyOneCallerClaimsTheFinishing) {
    TestManager manager;
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&] { winners += manager.claimFinishing() ? 1 : 0; });
    for (auto& t : threads) t.join();
    EXPECT_EQ(winners.load(), 1);
}

TEST(VuriManager, SetupReadsTheSessionForEachSide) {
    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> properties(
        _zyr::proto::ZyrpSessionProperties::createInstance(1));
    properties->setUsername("alice");
    properties->setUserHomeDirectory("/home/alice");
    properties->setWorkingDirectory("/home/alice/work");
    properties->setUnixUserPermission(1000, 1000, 0, nullptr, false, "alice");
    properties->setApplyUserPermission(true);
    {
        vuritest::TestSessionDriver driver(properties.get(), nullptr);
        TestManager client;
        client.setup(&driver);
        EXPECT_EQ(client.getCurrentDirectory(), "/home/alice/work");
        EXPECT_EQ(client.getUsername(), "");
        EXPECT_EQ(client.getTransportEndPointProto(), "TCP");
        EXPECT_EQ(client.getLoginUsername(), "login");
        EXPECT_TRUE(client.hasAccessRightsToken());
    }
    vuritest::TestSessionDriver driver(properties.get(), nullptr);
    driver.server = true;
    TestManager server;
    server.setup(&driver);
    EXPECT_EQ(server.getUsername(), "alice");
    EXPECT_EQ(server.getHomeDirectory(), "/home/alice");
    EXPECT_FALSE(server.supportsOperationModuleControl());  // version 0 offers nothing
    EXPECT_FALSE(server.notifyModuleFinishedNormally(1));
}

TEST(VuriManager, BindingTakesOneAdapter) {
    TestManager manager;
    EXPECT_THROW(manager.bind(nullptr), sefo::_rt::SefoNullPointerException);
}

TEST(VuriModuleState, TransitionsFollowTheModuleLife) {
    using S = VuriModuleState;
    struct Case {
        std::vector<S::MODULE_STATE> path;
        S::MODULE_STATE refused;
    };
    const Case cases[] = {
        {{}, S::MODULE_STATE_WAITING_},
        {{}, S::MODULE_STATE_FINISHED_},
        {{S::MODULE_STATE_PAUSED_}, S::MODULE_STATE_FINISHED_},
        {{S::MODULE_STATE_PAUSED_}, S::MODULE_STATE_PAUSED_},
        {{S::MODULE_STATE_PERFORMING_, S::MODULE_STATE_FINISHED_}, S::MODULE_STATE_PERFORMING_},
    };
    for (const Case& c : cases) {
        VuriModuleState state;
        for (S::MODULE_STATE s : c.path) state.notifyState(s);
        const S::MODULE_STATE before = state._getState();
        EXPECT_THROW(state.notifyState(c.refused), VuriException);
        EXPECT_EQ(state._getState(), before);
    }
    VuriModuleState state;
    for (S::MODULE_STATE s : {S::MODULE_STATE_PERFORMING_, S::MODULE_STATE_PAUSED_, S::MODULE_STATE_PERFORMING_,
                              S::MODULE_STATE_FINISHED_, S::MODULE_STATE_FINISHED_}) {
        state.notifyState(s);
    }
    EXPECT_TRUE(state.isFinished());
}

}  // namespace vuri_manager_test
