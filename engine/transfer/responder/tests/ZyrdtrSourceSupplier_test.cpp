#include "engine/transfer/responder/ZyrdtrSourceSupplier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "engine/transfer/session/tests/ZyrpSessionAdapterRig.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/ProcessCpu.h"

namespace zyrdtr_source_supplier_test {

using _zyr::driver::VuriModuleState;
using _zyr::driver::transfer::responder::ZyrdtrSourceSupplier;
using _zyr::driver::transfer::session::ZyrdtSessionDriver;

// A session driver whose supply of sources is the fake handler's list.
class SupplyingDriver : public ZyrdtSessionDriver {
public:
    SupplyingDriver(zyrdttest::DriverParts& parts)
        : ZyrdtSessionDriver(&parts.intercepter, &parts.handler, nullptr, &parts.session, false, false, true, nullptr),
          _values(parts.handler.values) {}
    bool hasNextSupplyingSource() const override { return !_values.supplyingSources.empty(); }

private:
    const zyrdttest::FakeTransferHandler::Values& _values;
};

class SourceSupplier : public transfertest::ResponderManagerRig {
protected:
    // The supplier wired to a loaded manager, with the sources still to go.
    void wire(std::vector<std::string> sources) {
        v.supplyingSources = std::move(sources);
        setUpManager();
        setStates(false, false, false);
        supplyingDriver = std::make_unique<SupplyingDriver>(parts);
        supplier.setManager(&manager);
        supplier.setSessionResponder(&session);
        supplier.setSessionDriver(supplyingDriver.get());
        supplier.setup();
        manager.notifyLoading();
        manager.notifyLoaded();
    }
    bool waitForFinished() {
        for (int i = 0; i < 3000 && !supplier.getState().isFinished(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return supplier.getState().isFinished();
    }

    std::unique_ptr<SupplyingDriver> supplyingDriver;
    ZyrdtrSourceSupplier supplier;
};

// One source per step, then the end of the sources once; an abort ends the
// module without that end. The peer hears of the module's end when it ended
// normally.
TEST_F(SourceSupplier, HandsOneSourcePerStepThenMarksTheEndOnce) {
    wire({"/s/a", "/s/b c", "/s/d"});
    std::vector<uint8_t> steps;
    for (int i = 0; i < 4; ++i) steps.push_back(supplier.perform());
    EXPECT_EQ(steps, (std::vector<uint8_t>{0, 0, 0, 127}));
    EXPECT_EQ(session.sources(), (std::vector<std::string>{"/s/a", "/s/b c", "/s/d"}));
    EXPECT_EQ(session.sourcesFinished(), 1);
    EXPECT_TRUE(supplier.getState().isFinished());
    EXPECT_EQ(session.modulesFinished, std::vector<uint8_t>{8});
}

TEST_F(SourceSupplier, WithNoSourceLeftTheFirstStepMarksTheEnd) {
    wire({});
    EXPECT_EQ(supplier.perform(), 127);
    EXPECT_EQ(session.sources(), std::vector<std::string>{});
    EXPECT_EQ(session.sourcesFinished(), 1);
    EXPECT_TRUE(supplier.getState().isFinished());
}

TEST_F(SourceSupplier, AnAbortEndsItWithoutTheEndOfTheSources) {
    wire({"/s/a", "/s/b", "/s/c"});
    EXPECT_EQ(supplier.perform(), 0);
    ASSERT_TRUE(manager.abort(0x8001));
    EXPECT_EQ(supplier.perform(), 254);
    EXPECT_EQ(session.sources(), std::vector<std::string>{"/s/a"});
    EXPECT_EQ(session.sourcesFinished(), 0);
    EXPECT_TRUE(supplier.getState().isFinished());
    EXPECT_EQ(std::count(session.modulesFinished.begin(), session.modulesFinished.end(), 8), 0);
}

// A refused source waits, sleeping, for the REQUEST before it, and then goes
// first: the order of the sources holds.
TEST_F(SourceSupplier, ARefusedSourceGoesFirstOnceTheRequestIsSent) {
    wire({"/s/a", "/s/b", "/s/c"});
    EXPECT_EQ(supplier.perform(), 0);
    session.refuseSources(true);
    EXPECT_EQ(supplier.perform(), 0);  // "/s/b" refused and kept
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(supplier.perform(), 0);  // the REQUEST with "/s/a" is not sent yet
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(10));
    EXPECT_EQ(session.sourceOffers(), 2);
    // Sent, but the session still refuses: the step loop's pause follows.
    session.sendRequest();
    EXPECT_EQ(supplier.perform(), 2);
    // Taken at last, and the next one with it in the same step.
    session.refuseSources(false);
    EXPECT_EQ(supplier.perform(), 0);
    EXPECT_EQ(supplier.perform(), 127);
    EXPECT_EQ(session.sources(), (std::vector<std::string>{"/s/a", "/s/b", "/s/c"}));
    EXPECT_EQ(session.sourcesFinished(), 1);
}

TEST_F(SourceSupplier, MissingCollaboratorsAreRefused) {
    v.supplyingSources = {"/s/a"};
    SupplyingDriver driver(parts);
    for (int missing = 0; missing < 3; ++missing) {
        ZyrdtrManager loaded;
        setUp(loaded);
        loaded.notifyLoading();
        loaded.notifyLoaded();
        ZyrdtrSourceSupplier incomplete;
        if (missing != 0) incomplete.setManager(&loaded);
        if (missing != 1) incomplete.setSessionResponder(&session);
        if (missing != 2) incomplete.setSessionDriver(&driver);
        EXPECT_THROW(incomplete.perform(), sefo::_rt::SefoIllegalStateException) << missing;
    }
}

TEST_F(SourceSupplier, ItsThreadSuppliesEverySourceInOrder) {
    std::vector<std::string> sources;
    for (int i = 0; i < 200; ++i) sources.push_back("/s/" + std::to_string(i));
    wire(sources);
    supplier.start();
    ASSERT_TRUE(waitForFinished());
    supplier.join();
    EXPECT_EQ(session.sources(), sources);
    EXPECT_EQ(session.sourcesFinished(), 1);
}

// A supplier whose source waits behind a REQUEST the session does not send
// sleeps on the session's condition instead of stepping: a few hundredths of
// a core at most, measured from the scheduler's counts of every thread of the
// process.
TEST_F(SourceSupplier, WaitingForTheSessionCostsUnderAFewPercentOfACore) {
    wire({"/s/a", "/s/b"});
    session.requestWaits();
    session.refuseSources(true);
    supplier.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(session.sourceOffers(), 1);
    // As the engine runs: no debug lines.
    SEFOLogSetLevel(3);
    SEFOLogDisableVerbose();
    const double share = zyrtest::cpuShareWhileSleeping(std::chrono::milliseconds(2000));
    std::printf("waiting source supplier: %.3f%% of a core\n", share * 100);
    EXPECT_LT(share, zyrtest::idleShareBound());
    EXPECT_FALSE(supplier.getState().isFinished());
    // The abort ends it within one wait.
    ASSERT_TRUE(manager.abort(0x8001));
    EXPECT_TRUE(waitForFinished());
    EXPECT_EQ(session.sourcesFinished(), 0);
}

// The session adapter's wait that the supplier sleeps in: at once with no
// REQUEST of sources waiting, else until the session takes it. The bound
// given is an hour, which a wait that ends as it should never comes near.
TEST(SessionResponderSourceWait, EndsWhenTheSessionTakesTheRequest) {
    constexpr uint32_t AN_HOUR_USEC = 3'600'000'000u;
    transfertest::RecordingResponder facade;
    _zyr::driver::transfer::session::ZyrpSessionResponder_ adapter(false, false);
    adapter.setSessionDriver(&facade);
    adapter.waitForRequestSource(AN_HOUR_USEC);

    ASSERT_TRUE(adapter.requestSource("/s/a"));
    ASSERT_TRUE(adapter.hasRequestMessage());
    transfertest::QueuedMessage taken;
    std::thread session([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        _zyr::proto::msg::ZyrpFileResponseMessage* response = nullptr;
        _zyr::proto::msg::ZyrpFileSyncRequestMessage* sync = nullptr;
        _zyr::proto::msg::ZyrpRequestMessage* request = nullptr;
        _zyr::proto::msg::ZyrpSignalMessage* signal = nullptr;
        adapter.nextMessage(&response, &sync, &request, &signal);
        taken.reset(request);
    });
    adapter.waitForRequestSource(AN_HOUR_USEC);
    // The wait ended because the request was taken, not before.
    EXPECT_FALSE(adapter.hasRequestMessage());
    session.join();
    EXPECT_NE(taken, nullptr);
}

}  // namespace zyrdtr_source_supplier_test
