// The live counters of a connection, counted by the sending and receiving
// threads while another thread takes copies of them (as the IPC thread does
// when it asks whether an operation is working). Run under
// ThreadSanitizer, a stamp written outside its direction's lock shows.
#include "engine/transport/statistics/ZyrtSocketUtilStatistics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using _zyr::transport::ZyrtSocketUtilStatistics;

TEST(ZyrtSocketUtilStatistics, CountingOnBothDirectionsWhileCopiesAreTakenLosesNothing) {
    constexpr int ROUNDS = 20000;
    ZyrtSocketUtilStatistics live;
    std::atomic<bool> done{false};
    std::thread copier([&] {
        ZyrtSocketUtilStatistics copy;
        while (!done.load()) live.query(copy);
    });
    std::thread receiving([&] {
        for (int i = 0; i < ROUNDS; ++i) {
            live.startRxAcquire();
            live.endRxAcquire(1);
            live.startRx();
            live.endRx(2);
        }
    });
    for (int i = 0; i < ROUNDS; ++i) {
        live.startTxAcquire();
        live.endTxAcquire(1);
        live.startTx();
        live.endTx(2);
    }
    receiving.join();
    done = true;
    copier.join();
    EXPECT_EQ(live.txAcquire(), static_cast<uint64_t>(ROUNDS));
    EXPECT_EQ(live.tx(), 2u * ROUNDS);
    EXPECT_EQ(live.rxAcquire(), static_cast<uint64_t>(ROUNDS));
    EXPECT_EQ(live.rx(), 2u * ROUNDS);
    ZyrtSocketUtilStatistics copy;
    live.query(copy);
    EXPECT_EQ(copy.tx(), 2u * ROUNDS);
}
