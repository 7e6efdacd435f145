#include "engine/runtime/process/ZyruWakeCondition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "testsupport/ThreadFutexCalls.h"

using _zyr::util::ZyruWakeCondition;

namespace {

// One thing handed at a time from a thread to a waiter under a mutex.
template <class Condition>
struct HandOff {
    std::mutex mutex;
    Condition cond;
    bool ready = false;

    bool waitOnce() {
        std::unique_lock<std::mutex> lock(mutex);
        cond.wait_for(lock, std::chrono::seconds(30), [this] { return ready; });
        const bool took = ready;
        ready = false;
        return took;
    }
    void handOne() {
        {
            std::lock_guard<std::mutex> guard(mutex);
            ready = true;
        }
        cond.notify_all();
    }
};

template <class Condition>
zyrtest::WaiterCost costOf(int rounds) {
    HandOff<Condition> handOff;
    return zyrtest::costOfWaiting(
        rounds, [&] { return handOff.waitOnce(); }, [&] { handOff.handOne(); });
}

}  // namespace

// A waiter woken for each hand-off sleeps once in the kernel and makes no
// other call: std::condition_variable, beside it as the yardstick, takes
// the mutex back marked contended, and the waiter's unlock then wakes
// nobody, a second call for every sleep.
TEST(ZyruWakeCondition, AWokenWaiterMakesOneSystemCallForEachSleep) {
    constexpr int ROUNDS = 300;
    const zyrtest::WaiterCost ours = costOf<ZyruWakeCondition>(ROUNDS);
    if (ours.calls < 0) GTEST_SKIP() << "futex calls cannot be counted here: " << ours.reason;
    const zyrtest::WaiterCost standard = costOf<std::condition_variable>(ROUNDS);
    EXPECT_GE(ours.sleeps, ROUNDS);
    EXPECT_LE(ours.calls, ours.sleeps + ROUNDS / 10) << ours.sleeps << " sleeps";
    // The yardstick shows that the count sees the calls it is meant to.
    EXPECT_GE(standard.calls, standard.sleeps + ROUNDS / 2) << standard.sleeps << " sleeps";
}

// A burst of notifies for one sleeper makes one system call: the first
// wakes it, and the next ones, made while it wakes, find nobody asleep.
TEST(ZyruWakeCondition, ABurstOfNotifiesWakesTheSleeperWithOneSystemCall) {
    constexpr int ROUNDS = 200;
    constexpr int BURST = 8;
    HandOff<ZyruWakeCondition> handOff;
    zyrtest::ThreadFutexCalls notifier;
    if (!notifier.available()) GTEST_SKIP() << "futex calls cannot be counted here: " << notifier.reason();
    long long handing = 0;
    // The woken waiter stays awake until the burst is over: on a loaded
    // machine the notifier can be held up after its first notify for as long
    // as the waiter takes to go back to sleep, and the rest of the burst would
    // then rightly wake a sleeper again.
    std::atomic<bool> bursting{false};
    const zyrtest::WaiterCost cost = zyrtest::costOfWaiting(
        ROUNDS,
        [&] {
            const bool took = handOff.waitOnce();
            while (bursting) std::this_thread::yield();
            return took;
        },
        [&] {
            const long long before = notifier.calls();
            bursting = true;
            handOff.handOne();
            for (int i = 1; i < BURST; ++i) handOff.cond.notify_all();
            bursting = false;
            handing += notifier.calls() - before;
        });
    EXPECT_GE(cost.sleeps, ROUNDS);
    EXPECT_LE(handing, ROUNDS + ROUNDS / 10) << ROUNDS * BURST << " notifies";
}

// A notify after the waiter read the count but before it slept is not
// lost, whether the notifier held the mutex or not, and a wait with nothing
// to wake it ends when its time is up.
TEST(ZyruWakeCondition, ANotifyBetweenTheLookAndTheSleepEndsTheWait) {
    for (bool underLock : {false, true}) {
        SCOPED_TRACE(underLock ? "notified under the mutex" : "notified after it");
        std::mutex mutex;
        ZyruWakeCondition cond;
        int handed = 0;
        constexpr int COUNT = 2000;
        std::thread notifier([&] {
            for (int i = 0; i < COUNT; ++i) {
                std::unique_lock<std::mutex> lock(mutex);
                ++handed;
                if (underLock) {
                    cond.notify_all();
                } else {
                    lock.unlock();
                    cond.notify_all();
                }
            }
        });
        const auto start = std::chrono::steady_clock::now();
        {
            std::unique_lock<std::mutex> lock(mutex);
            EXPECT_TRUE(cond.wait_for(lock, std::chrono::seconds(60), [&] { return handed == COUNT; }));
        }
        notifier.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    }
    std::mutex mutex;
    ZyruWakeCondition cond;
    std::unique_lock<std::mutex> lock(mutex);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(cond.wait_for(lock, std::chrono::milliseconds(20)), std::cv_status::timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_TRUE(lock.owns_lock());
    EXPECT_FALSE(cond.wait_for(lock, std::chrono::milliseconds(1), [] { return false; }));
}
