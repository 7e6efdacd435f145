// The modules' statistics are counted by several threads at once without a
// lock, and copied by another meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/transfer/initiator/requests/ZyrdtiFileSyncResponderStatistics.h"
#include "engine/transfer/responder/offers/ZyrdtrFileResponderStatistics.h"

namespace {

using _zyr::driver::transfer::initiator::ZyrdtiFileSyncResponderStatistics;
using _zyr::driver::transfer::responder::ZyrdtrFileResponderStatistics;

constexpr int THREADS = 4;
// 64 bits wide, so the products below are computed unsigned; four threads make 80000 counts.
constexpr uint64_t COUNTS = 20000;

TEST(ZyrdtStatisticsCounting, CountsFromSeveralThreadsAddUpWhileACopyIsTaken) {
    ZyrdtiFileSyncResponderStatistics counted;
    ZyrdtrFileResponderStatistics judged;
    std::atomic<bool> counting{true};
    // Plain variables suffice: only the copier touches them while it runs, and the test reads them
    // after joining it.
    uint64_t lastSeen = 0;
    bool wentBack = false;
    std::thread copier([&] {
        ZyrdtiFileSyncResponderStatistics copy;
        while (counting.load()) {
            counted.query(copy);
            // Compared before lastSeen is overwritten, or a step back could not be seen.
            wentBack = wentBack || copy.getNumberOfFilesSyncing() < lastSeen;
            lastSeen = copy.getNumberOfFilesSyncing();
        }
    });
    std::vector<std::thread> counters;
    for (int t = 0; t < THREADS; ++t) {
        counters.emplace_back([&] {
            for (uint64_t i = 0; i < COUNTS; ++i) {
                counted.updateOnFileForSyncing(0);
                counted.updateOnFileForCompleted(0);
                judged.updateOnFileForAccepted(0);
                // All threads start and end the measurement on the same object, so these pairs
                // overlap.
                judged.startPerfConfirm();
                judged.endPerfConfirm(3);
            }
        });
    }
    // The counters are joined before the flag is cleared, which keeps the copier copying while
    // they count.
    for (std::thread& t : counters) t.join();
    counting = false;
    copier.join();
    EXPECT_FALSE(wentBack);
    // Also holds if the copier never got a turn, as lastSeen is then 0.
    EXPECT_LE(lastSeen, THREADS * COUNTS);
    EXPECT_EQ(counted.getNumberOfFilesSyncing(), THREADS * COUNTS);
    EXPECT_EQ(counted.getNumberOfFilesCompleted(), THREADS * COUNTS);
    EXPECT_EQ(counted.getNumberOfFilesErrorSyncing(), 0u);
    EXPECT_EQ(judged.getNumberOfFilesAccepted(), THREADS * COUNTS);
    // Each of the 80000 rounds adds 3, so 240000.
    EXPECT_EQ(judged.getPerfConfirmSize(), 3 * THREADS * COUNTS);
    ZyrdtrFileResponderStatistics copy;
    judged.query(copy);
    EXPECT_EQ(copy.getNumberOfFilesAccepted(), THREADS * COUNTS);
    EXPECT_EQ(copy.getPerfConfirmSize(), 3 * THREADS * COUNTS);
    // The time itself cannot be predicted, so only the copy is compared with its source.
    EXPECT_EQ(copy.getPerfConfirmTime(), judged.getPerfConfirmTime());
}

}  // namespace
