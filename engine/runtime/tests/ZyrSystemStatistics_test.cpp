/*
 * Tests the four byte counters of ZyrSystemStatistics, first in private memory and then in named
 * shared memory. Each test drives an object through setup, updates and teardown, since updates
 * outside that span are dropped. The last test forks: the child attaches to the segments the
 * parent made, and the parent then reads the sums of both.
 */
#include "engine/runtime/statistics/ZyrSystemStatistics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "engine/runtime/tests/SharedMemoryFile.h"

using _zyr::_rt::ZyrSystemStatistics;

namespace {

using zyrtest::shmExists;

TEST(ZyrSystemStatisticsTest, CountsOnlyBetweenSetupAndTeardown) {
    ZyrSystemStatistics stats;
    stats.updateTx(5);
    stats.updateRxAcquired(5);
    EXPECT_EQ(stats.tx(), 0u);
    EXPECT_EQ(stats.rxAcquired(), 0u);

    stats.setup(false, false);
    stats.updateTx(10);
    stats.updateTxAcquired(20);
    stats.updateRx(30);
    stats.updateRxAcquired(40);
    EXPECT_EQ(stats.tx(), 10u);
    EXPECT_EQ(stats.txAcquired(), 20u);
    EXPECT_EQ(stats.rx(), 30u);
    EXPECT_EQ(stats.rxAcquired(), 40u);
    // These counters were set up as private, so the process-shared reset leaves 10 and 40 as they
    // are.
    stats.resetProcessShared();
    EXPECT_EQ(stats.tx(), 10u);
    EXPECT_EQ(stats.rxAcquired(), 40u);

    stats.teardown();
    stats.updateTx(1);
    EXPECT_EQ(stats.tx(), 0u);
    EXPECT_EQ(stats.rx(), 0u);
}

TEST(ZyrSystemStatisticsTest, ConcurrentUpdatesAreNotLost) {
    ZyrSystemStatistics stats;
    stats.setup(false, false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&stats] {
            for (int i = 0; i < 20000; ++i) {
                stats.updateTx(1);
                stats.updateRxAcquired(2);
            }
        });
    }
    // Reading waits for the join. Eight threads of 20000 rounds give 160000 for steps of 1 and
    // 320000 for steps of 2; one lost update would make a sum smaller.
    for (auto& t : threads) t.join();
    EXPECT_EQ(stats.tx(), 160000u);
    EXPECT_EQ(stats.rxAcquired(), 320000u);
}

TEST(ZyrSystemStatisticsTest, QueryGivesAnIndependentPrivateCopy) {
    ZyrSystemStatistics source;
    source.setup(false, false);
    source.updateTx(7);
    source.updateRx(9);
    ZyrSystemStatistics copy;
    source.query(copy);
    // The source moves on to 107 while the copy stays at 7, so the two share no counter.
    source.updateTx(100);
    EXPECT_EQ(copy.tx(), 7u);
    EXPECT_EQ(copy.rx(), 9u);
    copy.updateRx(1);
    EXPECT_EQ(source.rx(), 9u);

    ZyrSystemStatistics assigned;
    assigned = source;
    EXPECT_EQ(assigned.tx(), 107u);
    EXPECT_EQ(assigned.txReferenceCount(), 0u);
}

TEST(ZyrSystemStatisticsTest, SharedCountersAddUpAcrossProcesses) {
    ZyrSystemStatistics stats;
    stats.setup(true, true);
    const std::string txName = ZyrSystemStatistics::SYS_STAT_TX_SHM_NAME_;
    const std::string rxName = ZyrSystemStatistics::SYS_STAT_RX_SHM_NAME_;
    ASSERT_EQ(txName.rfind("/zyr_sys_stat_tx_", 0), 0u);
    ASSERT_EQ(rxName.rfind("/zyr_sys_stat_rx_", 0), 0u);
    mode_t mode = 0;
    ASSERT_TRUE(shmExists(txName, &mode));
    EXPECT_EQ(mode, 0600u);
    EXPECT_EQ(stats.txReferenceCount(), 1u);

    stats.updateTx(100);
    // The fork comes after setup, so the child inherits the static segment names and the 100
    // already counted in shared memory.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A gtest failure recorded in the child would not reach the parent's results, so each
        // check there becomes an exit code.
        int code = 0;
        try {
            ZyrSystemStatistics attached;
            attached.setup(true, false);
            if (attached.txReferenceCount() != 2) code = 1;
            attached.updateTx(100);
            attached.updateRxAcquired(3);
            if (attached.tx() != 200) code = 2;  // the parent's 100 is already there
            attached.teardown();
        } catch (...) {
            code = 9;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(stats.tx(), 200u);
    EXPECT_EQ(stats.rxAcquired(), 3u);
    // The child's teardown gave its reference back, and the bytes it counted remain.
    EXPECT_EQ(stats.txReferenceCount(), 1u);

    stats.teardown();
    EXPECT_FALSE(shmExists(txName));
    EXPECT_FALSE(shmExists(rxName));
    EXPECT_EQ(stats.tx(), 0u);
    // The names are static and outlive the object, so they are emptied for whatever runs next in
    // this process.
    ZyrSystemStatistics::SYS_STAT_TX_SHM_NAME_.clear();
    ZyrSystemStatistics::SYS_STAT_RX_SHM_NAME_.clear();
}

}  // namespace
