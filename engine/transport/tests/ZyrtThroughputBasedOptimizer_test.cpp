#include "engine/transport/bandwidth/ZyrtThroughputBasedOptimizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/transport/tests/ZyrtFakeClock.h"
#include "sefo/_std/log.h"
#include "sefo/_std/logprivate.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::transport::ZyrtThroughputBasedOptimizer;

namespace {

constexpr uint8_t HEADER = ZyrtThroughputBasedOptimizer::TX_US_T_HEADER_;
constexpr uint8_t CONTENT = ZyrtThroughputBasedOptimizer::TX_US_T_CONTENT_;
// Two measuring spans: the time a set of sizes is in use before it is judged.
constexpr long long DUE = 2LL * ZyrtThroughputBasedOptimizer::MI_;

std::vector<std::string> infoLines;
void recordInfo(const char*, uint64_t, int32_t, const char* text, bool) {
    infoLines.push_back(text != nullptr ? text : "");
}
void ignoreLine(const char*, uint64_t, int32_t, const char*, bool) {}
const SEFOLogging kInfoOnly = {ignoreLine, ignoreLine, ignoreLine, recordInfo, ignoreLine,
                               ignoreLine, ignoreLine, ignoreLine, ignoreLine};
void noSystemLog(int, const char*) {}

class ZyrtThroughputBasedOptimizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _SEFOLogSetSystemLogSink(noSystemLog);
        SEFOLogSetCallbackLogging(&kInfoOnly);
        SEFOLogSetLevel(3);
        infoLines.clear();
    }
    void TearDown() override {
        SEFOLogSetCallbackLogging(nullptr);
        _SEFOLogSetSystemLogSink(nullptr);
    }

    void setUpBoth(uint32_t headerMin, uint32_t headerMax, uint32_t contentMin, uint32_t contentMax) {
        optimizer.setupForTxUnitSize(headerMin, headerMax, HEADER);
        optimizer.setupForTxUnitSize(contentMin, contentMax, CONTENT);
    }
    // The session reports both sizes in use.
    void use(uint32_t header, uint32_t content) {
        optimizer.notifyTxUnitSizeUsing(header, HEADER);
        optimizer.notifyTxUnitSizeUsing(content, CONTENT);
    }
    // The session uses what the optimizer decided last.
    void useCurrent() { use(optimizer.getTxUnitSize(HEADER), optimizer.getTxUnitSize(CONTENT)); }
    // Lets the sizes run until they are due and reports a valid throughput.
    bool judge(double throughput) {
        clock.advance(DUE);
        optimizer.notifyThroughput(throughput, true);
        return optimizer.perform();
    }
    void expectSizes(uint32_t header, uint32_t content) {
        EXPECT_EQ(optimizer.getTxUnitSize(HEADER), header);
        EXPECT_EQ(optimizer.getTxUnitSize(CONTENT), content);
    }
    bool logged(const std::string& text) const {
        for (const std::string& line : infoLines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    ZyrtFakeClock clock;
    ZyrtThroughputBasedOptimizer optimizer;
};

TEST_F(ZyrtThroughputBasedOptimizerTest, SetUpStartsAtTheMinimumsAndKnowsTwoKinds) {
    setUpBoth(8192, 65536, 32768, 1048576);
    expectSizes(8192, 32768);
    for (uint8_t kind : {0, 3, 255}) {
        EXPECT_EQ(optimizer.getTxUnitSize(kind), 0u) << int(kind);
        EXPECT_THROW(optimizer.setupForTxUnitSize(1, 2, kind), sefo::_rt::SefoIllegalArgumentException) << int(kind);
    }
    EXPECT_THROW(optimizer.notifyTxUnitSizeUsing(8192, 3), sefo::_rt::SefoIllegalArgumentException);
}

TEST_F(ZyrtThroughputBasedOptimizerTest, ReportsNeedASetUpWithBounds) {
    EXPECT_THROW(optimizer.notifyTxUnitSizeUsing(8192, HEADER), sefo::_rt::SefoIllegalStateException);
    // Neither a header minimum nor a content maximum: nothing to evaluate.
    setUpBoth(0, 65536, 4096, 0);
    EXPECT_THROW(optimizer.notifyTxUnitSizeUsing(8192, HEADER), sefo::_rt::SefoIllegalStateException);
}

// Equal throughput counts as an improvement, so the search walks on to the
// maximums and settles there.
TEST_F(ZyrtThroughputBasedOptimizerTest, SteadyThroughputWalksToTheMaximums) {
    setUpBoth(8192, 65536, 65536, 1048576);
    const std::vector<std::pair<uint32_t, uint32_t>> steps = {
        {36864, 557056},  {51200, 802816},  {58368, 925696},  {61952, 987136},  {63744, 1017856},
        {65536, 1033216}, {65536, 1040896}, {65536, 1044736}, {65536, 1046656}, {65536, 1048576},
    };
    useCurrent();
    for (const auto& [header, content] : steps) {
        ASSERT_TRUE(judge(1e6));
        expectSizes(header, content);
        useCurrent();
    }
    // At the maximums every step gives the maximums again; once judged they
    // decide nothing more.
    EXPECT_TRUE(judge(1e6));
    expectSizes(65536, 1048576);
    useCurrent();
    EXPECT_FALSE(judge(1e6));
    EXPECT_FALSE(judge(1e6));
}

TEST_F(ZyrtThroughputBasedOptimizerTest, WorseThroughputReturnsToTheBestSizesAndStops) {
    setUpBoth(8192, 65536, 65536, 1048576);
    useCurrent();
    ASSERT_TRUE(judge(1000.0));  // first indicator: on to the midpoints
    useCurrent();
    ASSERT_TRUE(judge(2000.0));  // better: one more step
    expectSizes(51200, 802816);
    useCurrent();
    EXPECT_TRUE(judge(1500.0));
    expectSizes(36864, 557056);
    EXPECT_TRUE(logged("Stop optimization since the performance became worse (1500.000000 <= 2000.000000)."));
    // Back on the best sizes, the search is over.
    useCurrent();
    EXPECT_FALSE(judge(5000.0));
    expectSizes(36864, 557056);
}

// One row per timing case: how long the sizes ran, and whether the reported
// throughput was valid.
TEST_F(ZyrtThroughputBasedOptimizerTest, DecidesOnlyWhenDueWithAValidThroughput) {
    struct Case {
        long long ran;
        bool valid;
        bool decides;
    } const cases[] = {
        {DUE - 1, true, false},
        {DUE, true, true},
        {DUE, false, false},
        {-1, true, true},  // a clock that went back counts as due
    };
    for (const Case& c : cases) {
        ZyrtThroughputBasedOptimizer fresh;
        fresh.setupForTxUnitSize(8192, 65536, HEADER);
        fresh.setupForTxUnitSize(65536, 1048576, CONTENT);
        fresh.notifyTxUnitSizeUsing(8192, HEADER);
        fresh.notifyTxUnitSizeUsing(65536, CONTENT);
        clock.advance(c.ran);
        fresh.notifyThroughput(1e6, c.valid);
        EXPECT_EQ(fresh.perform(), c.decides) << c.ran << " " << c.valid;
        if (c.decides) continue;
        // Still evaluating: a later cycle with a valid rate decides.
        clock.advance(DUE);
        fresh.notifyThroughput(1e6, true);
        EXPECT_TRUE(fresh.perform()) << c.ran << " " << c.valid;
    }
}

TEST_F(ZyrtThroughputBasedOptimizerTest, TheEvaluationStartsWhenTheLastSizeIsReported) {
    setUpBoth(8192, 65536, 65536, 1048576);
    optimizer.notifyTxUnitSizeUsing(8192, HEADER);
    clock.advance(DUE);
    optimizer.notifyTxUnitSizeUsing(65536, CONTENT);
    clock.advance(DUE - 1);
    optimizer.notifyThroughput(1e6, true);
    EXPECT_FALSE(optimizer.perform());
    clock.advance(1);
    EXPECT_TRUE(optimizer.perform());
}

TEST_F(ZyrtThroughputBasedOptimizerTest, ReportsDuringAnEvaluationAreIgnored) {
    setUpBoth(8192, 65536, 65536, 1048576);
    use(8192, 65536);
    optimizer.notifyTxUnitSizeUsing(9999, HEADER);
    EXPECT_TRUE(
        logged("The given size was ignored since now optimization is on performing for unit size to transfer."));
    ASSERT_TRUE(judge(1e6));
    // The judged sizes were the first ones: reported again, they are known.
    use(8192, 65536);
    EXPECT_FALSE(judge(1e6));
}

TEST_F(ZyrtThroughputBasedOptimizerTest, ADifferentReportedSizeIsLoggedAndStillJudged) {
    setUpBoth(8192, 65536, 65536, 1048576);
    use(10000, 65536);
    EXPECT_TRUE(
        logged("A different size with providing a current size was notified as using one (cur=8192, "
               "notified=10000, type=1)."));
    ASSERT_TRUE(judge(1e6));
    use(10000, 65536);
    EXPECT_FALSE(judge(1e6));
}

TEST_F(ZyrtThroughputBasedOptimizerTest, OneKindAloneIsNeverDecided) {
    optimizer.setupForTxUnitSize(8192, 65536, HEADER);
    optimizer.notifyTxUnitSizeUsing(8192, HEADER);
    EXPECT_FALSE(judge(1e6));
    EXPECT_FALSE(judge(1e6));
    EXPECT_EQ(optimizer.getTxUnitSize(HEADER), 8192u);
}

TEST_F(ZyrtThroughputBasedOptimizerTest, AFailedClockReadDecidesNothing) {
    setUpBoth(8192, 65536, 65536, 1048576);
    // A report without a time is not recorded.
    clock.fail(true);
    use(8192, 65536);
    EXPECT_TRUE(
        logged("Querying a current timestamp by gettimeofday was failed in setting up for performing "
               "optimization of unit size to transfer."));
    clock.fail(false);
    EXPECT_FALSE(judge(1e6));
    // A decision without a time keeps the evaluation open.
    use(8192, 65536);
    clock.advance(DUE);
    optimizer.notifyThroughput(1e6, true);
    clock.fail(true);
    EXPECT_FALSE(optimizer.perform());
    EXPECT_TRUE(
        logged("Querying a current timestamp by gettimeofday was failed for performing optimization of unit "
               "size to transfer."));
    clock.fail(false);
    EXPECT_TRUE(optimizer.perform());
}

// One row per header step after an improvement: the size judged and the next.
TEST_F(ZyrtThroughputBasedOptimizerTest, StepsTowardTheMaximum) {
    struct Case {
        uint32_t minimum;
        uint32_t maximum;
        uint32_t judged;
        uint32_t next;
    } const cases[] = {
        {8192, 65536, 36864, 51200},
        {8192, 65536, 63744, 65536},  // within 1,023 of the maximum
        {8192, 65536, 70000, 65536},  // a size above the maximum
        // Sizes near the top of the range step up, not down past a wrapped sum.
        {0xFFFF0000u, 0xFFFFFFFFu, 0xFFFF7FFFu, 0xFFFFBFFFu},
    };
    for (const Case& c : cases) {
        ZyrtThroughputBasedOptimizer fresh;
        fresh.setupForTxUnitSize(c.minimum, c.maximum, HEADER);
        fresh.setupForTxUnitSize(c.minimum, c.maximum, CONTENT);
        const auto judgeSize = [&](uint32_t size) {
            fresh.notifyTxUnitSizeUsing(size, HEADER);
            fresh.notifyTxUnitSizeUsing(size, CONTENT);
            clock.advance(DUE);
            fresh.notifyThroughput(1e6, true);
            return fresh.perform();
        };
        ASSERT_TRUE(judgeSize(c.minimum));
        // The first decision goes to the midpoint of the bounds.
        const uint32_t midpoint = static_cast<uint32_t>((uint64_t{c.minimum} + c.maximum) / 2);
        EXPECT_EQ(fresh.getTxUnitSize(HEADER), midpoint) << c.judged;
        ASSERT_TRUE(judgeSize(c.judged));
        EXPECT_EQ(fresh.getTxUnitSize(HEADER), c.next) << c.judged;
        EXPECT_EQ(fresh.getTxUnitSize(CONTENT), c.next) << c.judged;
    }
}

}  // namespace
