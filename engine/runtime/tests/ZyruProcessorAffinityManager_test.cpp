#include "engine/runtime/process/ZyruProcessorAffinityManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::util::ZyruProcessorAffinityManager;

namespace {

class RoundingManager : public ZyruProcessorAffinityManager {
public:
    RoundingManager() : ZyruProcessorAffinityManager(0, 0, false, false) {}
    using ZyruProcessorAffinityManager::_roundNumberOfAssignmentsForKelv;
};

TEST(ZyruProcessorAffinityManagerTest, HandsOutNoIndex) {
    std::unique_ptr<ZyruProcessorAffinityManager> m(ZyruProcessorAffinityManager::createWithSetup(4, 2, true, true));
    EXPECT_FALSE(m->hasNextKelvAffinityIndex());
    EXPECT_THROW(m->getNextKelvAffinityIndex(), sefo::_rt::SefoIllegalStateException);
    m->teardown();
}

TEST(ZyruProcessorAffinityManagerTest, RoundingLeavesTwoProcessorsForTheApplication) {
    RoundingManager m;
    struct Case {
        uint32_t requested, available, expected;
    };
    const Case cases[] = {{0, 8, 0}, {4, 8, 4}, {6, 8, 6}, {7, 8, 6}, {8, 8, 6}, {20, 8, 6}, {2, 3, 1}, {0, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(m._roundNumberOfAssignmentsForKelv(c.requested, c.available), c.expected)
            << c.requested << "/" << c.available;
    }
    EXPECT_THROW(m._roundNumberOfAssignmentsForKelv(1, 2), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(m._roundNumberOfAssignmentsForKelv(1, 0), sefo::_rt::SefoIllegalArgumentException);
}

TEST(ZyruProcessorAffinityManagerTest, DefaultCountsFromProcessorCounts) {
    struct Threads {
        unsigned physical, expected;
    };
    for (const Threads& t : {Threads{1, 0}, Threads{8, 4}, Threads{33, 16}, Threads{40, 16}}) {
        EXPECT_EQ(ZyruProcessorAffinityManager::_memoryTransferThreadsFor(t.physical), t.expected) << t.physical;
    }
    struct Degree {
        unsigned physical, logical, expected;
    };
    for (const Degree& d : {Degree{4, 8, 5}, Degree{8, 8, 5}, Degree{64, 128, 25}, Degree{1, 1, 1}, Degree{1, 2, 1},
                            Degree{2, 2, 1}, Degree{3, 3, 1}, Degree{4, 4, 3}}) {
        EXPECT_EQ(ZyruProcessorAffinityManager::_multipleConnectionDegreeFor(d.physical, d.logical), d.expected)
            << d.physical << "/" << d.logical;
    }
    EXPECT_GE(ZyruProcessorAffinityManager::getNumberOfLogicalProcessors(), 1u);
    EXPECT_LE(ZyruProcessorAffinityManager::getDefaultOfMemoryTransferConcurrencyNumberOfThreads(), 16u);
    EXPECT_LE(ZyruProcessorAffinityManager::getDefaultOfMultipleConnectionDegree(), 25u);
}

}  // namespace
