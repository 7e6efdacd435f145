#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/transfer/reading/ZyrdtContainerWait.h"
#include "engine/transfer/reading/ZyrdtDataChunk.h"
#include "engine/transfer/reading/ZyrdtDataChunkQueue.h"
#include "engine/transfer/files/ZyrdtFileMap.h"
#include "engine/transfer/files/ZyrdtFileQueue.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/tests/TransferTestFile.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/ProcessCpu.h"
#include "testsupport/ThreadFutexCalls.h"

using _zyr::driver::transfer::waitOnceWhile;
using _zyr::driver::transfer::ZyrdtDataChunk;
using _zyr::driver::transfer::ZyrdtDataChunkQueue;
using _zyr::driver::transfer::ZyrdtFileMap;
using _zyr::driver::transfer::ZyrdtFileQueue;
using _zyr::driver::transfer::ZyrdtFileRef;
using _zyr::driver::transfer::ZyrdtModuleState;
using transfertest::filesDeleted;
using transfertest::TestFile;

namespace zyrdt_containers_test {

using Clock = std::chrono::steady_clock;

int chunksDeleted = 0;

class TestChunk : public ZyrdtDataChunk {
public:
    TestChunk(size_t size, uint32_t sequence) : _bytes(size) {
        _setData(_bytes.data(), size, 0);
        setFileSequence(sequence);
    }
    ~TestChunk() override { ++chunksDeleted; }

private:
    std::vector<uint8_t> _bytes;
};

TEST(ZyrdtFileQueue, ByteCapacityAdmitsOneElementPastIt) {
    ZyrdtFileQueue queue;
    ZyrdtFileRef big = TestFile::make(1ULL << 30, 1), small = TestFile::make(1, 2);
    EXPECT_FALSE(queue.offer(small.get()));  // capacity 0 until set
    queue.setCapacity(10);
    EXPECT_TRUE(queue.offer(big.get()));
    EXPECT_FALSE(queue.offer(small.get()));
    EXPECT_EQ(queue.poll(), big);
    EXPECT_TRUE(queue.offer(small.get()));
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_THROW(queue.offer(nullptr), sefo::_rt::SefoNullPointerException);
}

TEST(ZyrdtFileQueue, GoingAwayLetsGoOfItsHoldsOnly) {
    const int before = filesDeleted();
    ZyrdtFileRef kept = TestFile::make(5, 1);
    {
        ZyrdtFileQueue queue;
        queue.setCapacity(UINT64_MAX);
        ASSERT_TRUE(queue.offer(kept.get()));
        ZyrdtFileRef onlyQueued = TestFile::make(5, 2);
        ASSERT_TRUE(queue.offer(onlyQueued.get()));
    }
    EXPECT_EQ(filesDeleted(), before + 1);  // the file only the queue held
    EXPECT_EQ(kept->getSequence(), 1u);
}

// A run is taken and handed on in its order under one taking of the lock:
// at most the number asked for, while the room lasts, each file held once
// by the queue and let go to the taker.
TEST(ZyrdtFileQueue, RunsKeepTheirOrderTheirBoundAndTheirHolds) {
    const int before = filesDeleted();
    {
        ZyrdtFileQueue queue;
        queue.setCapacity(25);
        std::vector<ZyrdtFileRef> made;
        for (uint32_t i = 1; i <= 5; ++i) made.push_back(TestFile::make(10, i));
        // 10 + 10 is below 25, so the third goes in and takes the total past.
        EXPECT_EQ(queue.offerRun(made, 1), 3u);
        EXPECT_EQ(queue.size(), 3u);
        EXPECT_EQ(queue.offerRun(made, 4), 0u);
        EXPECT_EQ(queue.offerRun(made, 9), 0u);

        std::vector<ZyrdtFileRef> taken;
        EXPECT_EQ(queue.pollUpTo(2, taken), 2u);
        ASSERT_EQ(taken.size(), 2u);
        EXPECT_EQ(taken[0], made[1]);
        EXPECT_EQ(taken[1], made[2]);
        EXPECT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue.offerRun(made, 4), 1u);
        EXPECT_EQ(queue.pollUpTo(64, taken), 2u);
        EXPECT_EQ(taken.back(), made[4]);
        EXPECT_EQ(queue.pollUpTo(64, taken), 0u);
        EXPECT_EQ(queue.size(), 0u);

        std::vector<ZyrdtFileRef> withNull{made[0], ZyrdtFileRef()};
        EXPECT_THROW(queue.offerRun(withNull, 0), sefo::_rt::SefoNullPointerException);
        EXPECT_EQ(queue.size(), 0u);
        made.clear();
        withNull.clear();
        EXPECT_EQ(filesDeleted(), before + 1);  // only made[0] had no other holder
    }
    EXPECT_EQ(filesDeleted(), before + 5);
}

TEST(ZyrdtDataChunkQueue, OwnsItsChunksAndKeepsTheirOrder) {
    chunksDeleted = 0;
    {
        ZyrdtDataChunkQueue queue;
        queue.setCapacity(100);
        EXPECT_EQ(queue.poll(), nullptr);
        EXPECT_TRUE(queue.offer(new TestChunk(60, 1)));
        EXPECT_TRUE(queue.offer(new TestChunk(60, 2)));
        TestChunk refused(1, 3);
        EXPECT_FALSE(queue.offer(&refused));
        EXPECT_EQ(queue.poll()->getFileSequence(), 1u);
        EXPECT_EQ(chunksDeleted, 1);
        EXPECT_TRUE(queue.offer(new TestChunk(1, 4)));
        EXPECT_THROW(queue.offer(nullptr), sefo::_rt::SefoNullPointerException);
    }
    EXPECT_EQ(chunksDeleted, 4);  // the two left in the queue and the refused one
}

TEST(ZyrdtFileMap, RoomCountsBytesAndFiles) {
    ZyrdtFileMap map;
    ZyrdtFileRef a = TestFile::make(60, 1), b = TestFile::make(30, 2), c = TestFile::make(50, 3),
                 d = TestFile::make(10, 4);
    EXPECT_FALSE(map.put(1, a.get()));
    map.setCapacity(100);
    ASSERT_TRUE(map.put(1, a.get()));

    // Replacing takes the old size out: 30 + 50 stays below 100, so a fourth
    // file still fits and takes the total past the bound.
    ZyrdtFileRef replaced;
    ASSERT_TRUE(map.put(1, b.get(), &replaced));
    EXPECT_EQ(replaced, a);
    ASSERT_TRUE(map.put(3, c.get()));
    ASSERT_TRUE(map.put(4, a.get()));
    EXPECT_FALSE(map.put(5, d.get()));
    EXPECT_EQ(map.get(1), b);
    EXPECT_EQ(map.remove(9), nullptr);
    EXPECT_EQ(map.remove(4), a);
    ASSERT_TRUE(map.put(5, d.get()));
    EXPECT_EQ(map.size(), 3u);

    // Full in count: even the sequence already present is refused and kept.
    map.setCapacityInCount(3);
    EXPECT_FALSE(map.put(1, a.get()));
    EXPECT_EQ(map.get(1), b);
    EXPECT_THROW(map.put(7, nullptr), sefo::_rt::SefoNullPointerException);
}

// The entries of removed files are used again for later puts: a sequence put
// again, a present one replaced and the room counted come out as with
// entries made afresh, and the map lets go of every hold it took.
TEST(ZyrdtFileMap, EntriesUsedAgainKeepFilesRoomAndHolds) {
    const int before = filesDeleted();
    {
        ZyrdtFileMap map;
        map.setCapacity(1000);
        std::vector<ZyrdtFileRef> files;
        for (uint32_t i = 0; i < 600; ++i) files.push_back(TestFile::make(i % 2, i));
        for (uint32_t round = 0; round < 3; ++round) {
            for (uint32_t i = 0; i < 600; ++i) ASSERT_TRUE(map.put(i, files[i].get()));
            ZyrdtFileRef replaced;
            ASSERT_TRUE(map.put(7, files[8].get(), &replaced));
            EXPECT_EQ(replaced, files[7]);
            EXPECT_EQ(map.get(7), files[8]);
            for (uint32_t i = 0; i < 600; i += 2) EXPECT_EQ(map.remove(i), files[i]);
            EXPECT_EQ(map.size(), 300u);
            EXPECT_EQ(map.remove(1000), nullptr);
            for (uint32_t i = 1; i < 600; i += 2) EXPECT_EQ(map.remove(i), files[i == 7 ? 8 : i]);
            EXPECT_EQ(map.size(), 0u);
        }
        // Emptied, the map counts no bytes: a file of the whole capacity fits.
        ZyrdtFileRef whole = TestFile::make(1000, 9999);
        ASSERT_TRUE(map.put(9999, whole.get()));
        ZyrdtFileRef more = TestFile::make(1, 10000);
        EXPECT_FALSE(map.put(10000, more.get()));
    }
    EXPECT_EQ(filesDeleted(), before + 602);
}

// A getter keeps the file alive while another thread removes it and its
// creator lets go.
TEST(ZyrdtFileMap, FileGotStaysAliveAfterRemovalElsewhere) {
    const int before = filesDeleted();
    ZyrdtFileMap map;
    map.setCapacity(UINT64_MAX);
    ZyrdtFileRef created = TestFile::make(8, 1);
    ASSERT_TRUE(map.put(1, created.get()));
    created.reset();

    ZyrdtFileRef got = map.get(1);
    std::thread([&map] { map.remove(1); }).join();
    EXPECT_EQ(filesDeleted(), before);
    EXPECT_EQ(got->getSpecifier(), "f1");
    got.reset();
    EXPECT_EQ(filesDeleted(), before + 1);
}

// A walk waiting on a full map sleeps through the removals that leave no
// room for a batch of files (an eighth of the count bound) and is woken by
// the one that does, or by the first room in bytes: woken by every file that
// left, it put one file per wake-up and found the map full again.
TEST(ZyrdtFileMap, AFullMapWakesItsPutterOnceABatchFits) {
    struct Case {
        const char* what;
        uint64_t capacity;
        size_t count;
        uint64_t fileSize;
        int removalsBeforeWake;
    };
    const Case cases[] = {
        {"full in count, 16 files", UINT64_MAX, 16, 1, 3},
        {"full in count, 4 files", UINT64_MAX, 4, 1, 1},
        {"full in bytes", 100, 1000, 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZyrdtFileMap map;
        map.setCapacity(c.capacity);
        map.setCapacityInCount(c.count);
        std::vector<ZyrdtFileRef> files;
        for (uint32_t sequence = 0;; ++sequence) {
            files.push_back(TestFile::make(c.fileSize, sequence));
            if (!map.put(sequence, files.back().get())) break;
        }
        std::atomic<bool> waiting{false};
        std::atomic<bool> woken{false};
        std::thread walk([&] {
            waiting = true;
            map.waitForPut(30000000);
            woken = true;
        });
        while (!waiting) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        uint32_t removed = 0;
        for (int removal = 1; removal < c.removalsBeforeWake; ++removal) {
            ASSERT_TRUE(map.remove(removed++));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(woken) << "woken by removal " << removal;
        }
        const auto start = Clock::now();
        ASSERT_TRUE(map.remove(removed));
        walk.join();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    }
}

TEST(ZyrdtFileMap, ConcurrentGettersAndRemoversNeverSeeAFreedFile) {
    ZyrdtFileMap map;
    map.setCapacity(UINT64_MAX);
    map.setCapacityInCount(1000000);
    constexpr uint32_t files = 20000;
    const int before = filesDeleted();
    for (uint32_t i = 0; i < files; ++i) {
        ASSERT_TRUE(map.put(i, TestFile::make(1, i).get()));  // the map's hold is the only one
    }
    std::atomic<uint64_t> seen{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (uint32_t i = 0; i < files; ++i) {
                if (t % 2 == 0) {
                    if (ZyrdtFileRef f = map.get(i)) seen += f->getSpecifier().size();  // reads the record
                } else {
                    map.remove(i);
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(filesDeleted(), before + static_cast<int>(files));
}

// The one bounded wait beneath the containers' waits: the time it asks of
// its condition, whether it waits at all, and what it reports.
TEST(ZyrdtContainers, TheBoundedWaitAsksItsTimeOrTheDefault) {
    struct Condition {
        std::vector<std::chrono::microseconds> asked;
        std::cv_status answer = std::cv_status::timeout;
        std::cv_status wait_for(std::unique_lock<std::mutex>&, std::chrono::microseconds time) {
            asked.push_back(time);
            return answer;
        }
    };
    std::mutex mutex;
    std::unique_lock<std::mutex> lock(mutex);
    const auto blocked = [] { return true; };
    // 0 and any time with its top bit set are the default 16 ms.
    const struct {
        uint32_t given;
        long long asked;
    } cases[] = {{0, 16000}, {0x80000000u, 16000}, {0xFFFFFFFFu, 16000},
                 {1, 1},     {30000000, 30000000}, {0x7FFFFFFFu, 0x7FFFFFFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        Condition ranOut;
        EXPECT_FALSE(waitOnceWhile(lock, ranOut, c.given, blocked));
        ASSERT_EQ(ranOut.asked.size(), 1u);
        EXPECT_EQ(ranOut.asked[0].count(), c.asked);
    }
    Condition woken;
    woken.answer = std::cv_status::no_timeout;
    EXPECT_TRUE(waitOnceWhile(lock, woken, 30000000, blocked));
    EXPECT_EQ(woken.asked.size(), 1u);
    // Nothing blocks: no wait.
    Condition idle;
    EXPECT_FALSE(waitOnceWhile(lock, idle, 30000000, [] { return false; }));
    EXPECT_TRUE(idle.asked.empty());
}

TEST(ZyrdtContainers, WaitsBlockOnceAndWakeEarly) {
    ZyrdtDataChunkQueue queue;
    // Nothing comes: one wait of the default 16 ms (which time the wait
    // asks for is pinned above).
    auto start = Clock::now();
    queue.waitForPoll(0);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(15));
    start = Clock::now();
    queue.waitForPoll(0x80000000u);  // a time with its top bit set is the default too
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(15));

    // Something comes: the wait ends long before its time.
    std::thread producer([&queue] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.offer(new TestChunk(1, 1));
    });
    start = Clock::now();
    while (queue.size() == 0 && Clock::now() - start < std::chrono::seconds(30)) queue.waitForPoll(30000000);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    producer.join();
    // Not empty: no wait (a wait would sleep out its 30 s).
    start = Clock::now();
    queue.waitForPoll(30000000);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));

    // A full map waits for room; the removal that makes it wakes it.
    ZyrdtFileMap map;
    map.setCapacity(1);
    ZyrdtFileRef file = TestFile::make(1, 1);
    ASSERT_TRUE(map.put(1, file.get()));
    std::thread remover([&map] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        map.remove(1);
    });
    start = Clock::now();
    while (!map.put(2, file.get()) && Clock::now() - start < std::chrono::seconds(30)) map.waitForPut(30000000);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    remover.join();
}

// The end of the stage that feeds a queue wakes its consumer whenever it
// comes: before the consumer looks, between its look and its wait, or during
// the wait. A lost wake-up would sleep out the 30 s bound of a round.
TEST(ZyrdtContainers, StageEndWakesItsConsumer) {
    constexpr int rounds = 300;
    const auto start = Clock::now();
    for (int round = 0; round < rounds; ++round) {
        ZyrdtDataChunkQueue queue;
        ZyrdtModuleState stage;
        queue.fedBy(stage);
        stage.notifyState(ZyrdtModuleState::MODULE_STATE_PERFORMING_);
        std::thread producer([&stage, round] {
            std::this_thread::sleep_for(std::chrono::microseconds(round % 7 * 50));
            stage.notifyState(ZyrdtModuleState::MODULE_STATE_FINISHED_);
        });
        const auto roundStart = Clock::now();
        bool ended = false;
        while (!ended && Clock::now() - roundStart < std::chrono::seconds(60)) {
            queue.waitForPollFrom(stage, 30000000);
            EXPECT_FALSE(queue.pollFromStage(stage, ended));
        }
        const auto took = Clock::now() - roundStart;
        producer.join();
        ASSERT_TRUE(ended) << "round " << round;
        ASSERT_LT(took, std::chrono::seconds(10)) << "round " << round;
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));

    // A chunk queued just before the end is still handed over, then the end.
    ZyrdtDataChunkQueue queue;
    ZyrdtModuleState stage;
    queue.fedBy(stage);
    stage.notifyState(ZyrdtModuleState::MODULE_STATE_PERFORMING_);
    ASSERT_TRUE(queue.offer(new TestChunk(1, 7)));
    stage.notifyState(ZyrdtModuleState::MODULE_STATE_FINISHED_);
    bool ended = false;
    std::unique_ptr<ZyrdtDataChunk> last = queue.pollFromStage(stage, ended);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->getFileSequence(), 7u);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(queue.pollFromStage(stage, ended));
    EXPECT_TRUE(ended);
}

double threadCpuSeconds() {
    struct timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A worker that finds nothing to do and waits again costs a few hundredths
// of a core at most: every wait sleeps.
TEST(ZyrdtContainers, IdleWorkersSleep) {
    ZyrdtDataChunkQueue chunks;
    ZyrdtFileQueue files;  // capacity 0: never room
    ZyrdtFileMap map;      // capacity 0: never room
    ZyrdtFileRef file = TestFile::make(1, 1);
    const double cpuBefore = threadCpuSeconds();
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::milliseconds(600)) {
        if (!chunks.poll()) chunks.waitForPoll(0);
        if (!files.offer(file.get())) files.waitForOffer(0);
        if (!map.put(1, file.get())) map.waitForPut(0);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(threadCpuSeconds() - cpuBefore, zyrtest::idleShareBound() * wall);
}

// A producer waiting on a full queue sleeps through the polls that leave it
// more than half full and is woken by the one that frees half of it, or by a
// poll of a chunk larger than half the queue, which may leave more: woken by
// every poll, it would hand over one chunk per wake-up.
TEST(ZyrdtDataChunkQueue, FullQueueWakesItsProducerOnceHalfIsFree) {
    struct Case {
        size_t chunk;
        int pollsBeforeWake;
    };
    // The queue holds 4 KiB and takes chunks while below that.
    const Case cases[] = {{1024, 2}, {512, 4}, {3072, 1}, {8192, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        ZyrdtDataChunkQueue queue;
        queue.setCapacity(4 * 1024);
        // The chunk the full queue refuses stays the test's.
        for (uint32_t sequence = 0;; ++sequence) {
            auto chunk = std::make_unique<TestChunk>(c.chunk, sequence);
            if (!queue.offer(chunk.get())) break;
            chunk.release();
        }
        std::atomic<bool> waiting{false};
        std::atomic<bool> woken{false};
        std::thread producer([&] {
            waiting = true;
            queue.waitForOffer(30000000);
            woken = true;
        });
        while (!waiting) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (int poll = 1; poll < c.pollsBeforeWake; ++poll) {
            ASSERT_TRUE(queue.poll());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(woken) << "woken by poll " << poll;
        }
        const auto start = Clock::now();
        ASSERT_TRUE(queue.poll());
        producer.join();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    }
}

// Producer and consumer meet only through the waits: every chunk arrives
// once, in order, with the queue never more than one chunk past its bound.
TEST(ZyrdtDataChunkQueue, ProducerAndConsumerHandOverEveryChunk) {
    ZyrdtDataChunkQueue queue;
    queue.setCapacity(4 * 1024);
    constexpr uint32_t chunks = 5000;
    std::thread producer([&queue] {
        for (uint32_t i = 0; i < chunks;) {
            auto* chunk = new TestChunk(1024, i);
            while (!queue.offer(chunk)) queue.waitForOffer(0);
            ++i;
        }
    });
    uint32_t next = 0;
    while (next < chunks) {
        std::unique_ptr<ZyrdtDataChunk> chunk = queue.poll();
        if (!chunk) {
            queue.waitForPoll(0);
            continue;
        }
        ASSERT_EQ(chunk->getFileSequence(), next);
        ++next;
    }
    producer.join();
    EXPECT_EQ(queue.size(), 0u);
}

// A consumer woken for each chunk, and a producer woken for room in a full
// queue, sleep once in the kernel for it and make no other system call: a
// wake-up that left the queue's lock marked contended made the woken side's
// unlock a call that woke nobody, one more for every chunk.
TEST(ZyrdtDataChunkQueue, AWokenSideMakesOneSystemCallForEachSleep) {
    constexpr int ROUNDS = 200;
    for (bool consuming : {true, false}) {
        SCOPED_TRACE(consuming ? "consumer of an empty queue" : "producer into a full queue");
        ZyrdtDataChunkQueue queue;
        queue.setCapacity(1024);
        uint32_t sequence = 0;
        auto offerOne = [&] { return queue.offer(new TestChunk(1024, ++sequence)); };
        if (!consuming) ASSERT_TRUE(offerOne());
        const zyrtest::WaiterCost cost = zyrtest::costOfWaiting(
            ROUNDS,
            [&] {
                if (consuming) {
                    queue.waitForPoll(30000000);
                    return queue.poll() != nullptr;
                }
                queue.waitForOffer(30000000);
                auto chunk = std::make_unique<TestChunk>(1024, ++sequence);
                if (!queue.offer(chunk.get())) return false;
                chunk.release();
                return true;
            },
            [&] { EXPECT_TRUE(consuming ? offerOne() : queue.poll() != nullptr); });
        if (cost.calls < 0) GTEST_SKIP() << "futex calls cannot be counted here: " << cost.reason;
        // Nearly every round sleeps; on a loaded machine the waker now and
        // then comes before the waiter has gone to sleep (199 of 200).
        EXPECT_GE(cost.sleeps, ROUNDS * 9 / 10);
        // The fault made one call more for every message; a loaded machine
        // adds a few dozen where the waker is put off holding the lock.
        EXPECT_LE(cost.calls, cost.sleeps + ROUNDS / 2) << cost.sleeps << " sleeps";
    }
}

}  // namespace zyrdt_containers_test
