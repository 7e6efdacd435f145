// The long-running shared-memory cases: many rounds of racing creators, and
// a full five-second timed wait.
#include <chrono>

#include "sefo/io/SefoSharedMemoryObject.h"
#include "sefo/io/tests/SharedMemoryTestSupport.h"

using namespace shmtest;

TEST(SefoSharedMemoryObjectSlow, CreationDoesNotRaceOpeners) {
    raceCreators(60);
}

TEST(SefoSharedMemoryObjectSlow, FiveSecondWait) {
    ShmName n;
    Shm a = createExclusive(n, 8);
    a->lock();
    const auto start = std::chrono::steady_clock::now();
    try {
        a->wait(5000);
        ADD_FAILURE() << "nobody notified";
    } catch (const SefoStdException& e) {
        EXPECT_EQ(e.getErrorCode(), ETIMEDOUT);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(5000));
    // Its deadline is pinned in the fast test; this only sees the long wait
    // end by itself (in seconds taken for milliseconds it would wait 83
    // minutes).
    EXPECT_LT(elapsed, std::chrono::seconds(20));
    a->unlock();
}
