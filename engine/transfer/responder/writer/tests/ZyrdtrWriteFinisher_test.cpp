// The thread that runs the last step of each committed file beside the data
// chunk writer: the steps in the order posted, off the poster's thread, all
// done by a settle; a failing step handed back before any step after it
// runs; a flush that waits for nothing and tells its end; no thread without
// the user's identity.
#include "engine/transfer/responder/writer/ZyrdtrWriteFinisher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zyrdtr_write_finisher_test {

using _zyr::driver::transfer::responder::ZyrdtrWriteFinisher;
using Scope = _zyr::util::ZyruFileSystemIdentity::Scope;

// Records each step's file and thread; the step of failing throws.
struct Steps {
    std::mutex lock;
    std::vector<uint32_t> ran;
    std::vector<std::thread::id> threads;
    uint32_t failing = 0;

    ZyrdtrWriteFinisher::Step step() {
        return [this](ZyrdtrWriteFinisher::Job& job) {
            if (job.sequence == failing) throw std::runtime_error("step failed");
            const std::lock_guard<std::mutex> guard(lock);
            ran.push_back(job.sequence);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

ZyrdtrWriteFinisher::Job jobOf(uint32_t sequence) {
    ZyrdtrWriteFinisher::Job job;
    job.sequence = sequence;
    return job;
}

std::vector<uint32_t> sequences(uint32_t from, uint32_t to, uint32_t except = 0) {
    std::vector<uint32_t> out;
    for (uint32_t s = from; s <= to; ++s) {
        if (s != except) out.push_back(s);
    }
    return out;
}

// Fewer files than a batch and many batches: each settle returns with every
// step posted run, in order, on a thread other than the poster's.
TEST(ZyrdtrWriteFinisher, ASettleReturnsOnceEveryStepPostedRanInOrderOffThePostersThread) {
    for (const uint32_t count : {3u, static_cast<uint32_t>(5 * ZyrdtrWriteFinisher::BATCH_ + 3)}) {
        SCOPED_TRACE(count);
        Steps steps;
        ZyrdtrWriteFinisher finisher(steps.step(), [](Scope&) {});
        for (uint32_t s = 1; s <= count; ++s) ASSERT_TRUE(finisher.post(jobOf(s)));
        EXPECT_FALSE(finisher.settle());
        EXPECT_EQ(steps.ran, sequences(1, count));
        for (const std::thread::id& id : steps.threads) EXPECT_NE(id, std::this_thread::get_id());
        // Nothing posted since: a settle returns at once.
        EXPECT_FALSE(finisher.settle());
        EXPECT_EQ(steps.ran.size(), count);
    }
}

// A failing step stops the thread at its file: the settle hands it back with
// what it threw before any later step runs, and the next settle runs them.
TEST(ZyrdtrWriteFinisher, AFailedStepIsHandedBackBeforeTheStepsAfterItRun) {
    Steps steps;
    steps.failing = 3;
    ZyrdtrWriteFinisher finisher(steps.step(), [](Scope&) {});
    for (uint32_t s = 1; s <= 6; ++s) ASSERT_TRUE(finisher.post(jobOf(s)));
    const std::optional<ZyrdtrWriteFinisher::Failure> failed = finisher.settle();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->job.sequence, 3u);
    EXPECT_THROW(std::rethrow_exception(failed->error), std::runtime_error);
    EXPECT_EQ(steps.ran, sequences(1, 2));
    EXPECT_FALSE(finisher.hasFailed());
    EXPECT_FALSE(finisher.settle());
    EXPECT_EQ(steps.ran, sequences(1, 6, 3));
}

// The writer asks hasFailed before each file it posts, on its own thread:
// once it says so, the settle that follows hands the failure back whole,
// round after round of a step failing while the writer keeps asking.
TEST(ZyrdtrWriteFinisher, AFailureSeenIsTheOneTheNextSettleHandsBack) {
    for (uint32_t round = 1; round <= 200; ++round) {
        Steps steps;
        steps.failing = 1 + round % ZyrdtrWriteFinisher::BATCH_;
        ZyrdtrWriteFinisher finisher(steps.step(), [](Scope&) {});
        uint32_t posted = 0;
        while (!finisher.hasFailed() && posted < 4 * ZyrdtrWriteFinisher::BATCH_)
            ASSERT_TRUE(finisher.post(jobOf(++posted)));
        if (!finisher.hasFailed()) {
            const std::optional<ZyrdtrWriteFinisher::Failure> settled = finisher.settle();
            ASSERT_TRUE(settled);
            EXPECT_EQ(settled->job.sequence, steps.failing);
            continue;
        }
        const std::optional<ZyrdtrWriteFinisher::Failure> failed = finisher.settle();
        ASSERT_TRUE(failed) << "round " << round;
        EXPECT_EQ(failed->job.sequence, steps.failing);
        EXPECT_TRUE(failed->error);
        EXPECT_FALSE(finisher.hasFailed());
    }
}

// A failure waits for its settle while more files are posted behind it, as
// many as a writer commits before it looks: none of them runs before it.
TEST(ZyrdtrWriteFinisher, FilesPostedBehindAFailureWaitForIt) {
    Steps steps;
    steps.failing = 1;
    ZyrdtrWriteFinisher finisher(steps.step(), [](Scope&) {});
    const auto count = static_cast<uint32_t>(3 * ZyrdtrWriteFinisher::BATCH_);
    for (uint32_t s = 1; s <= count; ++s) ASSERT_TRUE(finisher.post(jobOf(s)));
    const std::optional<ZyrdtrWriteFinisher::Failure> failed = finisher.settle();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->job.sequence, 1u);
    EXPECT_TRUE(steps.ran.empty());
    EXPECT_FALSE(finisher.settle());
    EXPECT_EQ(steps.ran, sequences(2, count));
}

// A flush has the thread run the files posted, fewer than a batch, while
// the writer goes on: it returns with the first step still running, and the
// end of the run is told on the thread once the last has run. A step that
// fails in a flushed run tells no end: it waits for the settle.
TEST(ZyrdtrWriteFinisher, AFlushRunsTheFilesPostedWithoutWaitingAndTellsTheirEnd) {
    for (const uint32_t failing : {0u, 2u}) {
        SCOPED_TRACE(failing);
        Steps steps;
        steps.failing = failing;
        std::promise<void> gate;
        const std::shared_future<void> opened = gate.get_future().share();
        const ZyrdtrWriteFinisher::Step record = steps.step();
        std::mutex lock;
        std::condition_variable told;
        std::vector<std::thread::id> flushedOn;
        ZyrdtrWriteFinisher finisher(
            [&](ZyrdtrWriteFinisher::Job& job) {
                if (job.sequence == 1) opened.wait();
                record(job);
            },
            [](Scope&) {},
            [&] {
                const std::lock_guard<std::mutex> guard(lock);
                flushedOn.push_back(std::this_thread::get_id());
                told.notify_all();
            });
        for (uint32_t s = 1; s <= 3; ++s) ASSERT_TRUE(finisher.post(jobOf(s)));
        EXPECT_TRUE(finisher.holdsWork());
        std::future<void> flushing = std::async(std::launch::async, [&] { finisher.flush(); });
        ASSERT_EQ(flushing.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "the flush waited for the step";
        gate.set_value();
        if (failing == 0) {
            std::unique_lock<std::mutex> guard(lock);
            ASSERT_TRUE(told.wait_for(guard, std::chrono::seconds(10), [&] { return !flushedOn.empty(); }));
            EXPECT_NE(flushedOn.front(), std::this_thread::get_id());
            EXPECT_EQ(steps.ran, sequences(1, 3));
            guard.unlock();
            EXPECT_FALSE(finisher.settle());
            EXPECT_FALSE(finisher.holdsWork());
            continue;
        }
        const std::optional<ZyrdtrWriteFinisher::Failure> failed = finisher.settle();
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->job.sequence, failing);
        EXPECT_FALSE(finisher.settle());
        EXPECT_EQ(steps.ran, sequences(1, 3, failing));
        const std::lock_guard<std::mutex> guard(lock);
        EXPECT_TRUE(flushedOn.empty());
    }
}

// The end of a flushed run is told from the thread: a settle made meanwhile
// returns only once it has been told, since the writer's session may go as
// soon as the writer's last settle returns.
TEST(ZyrdtrWriteFinisher, ASettleWaitsForTheEndOfAFlushedRunToBeTold) {
    Steps steps;
    std::promise<void> entered;
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> told{false};
    ZyrdtrWriteFinisher finisher(
        steps.step(), [](Scope&) {},
        [&] {
            entered.set_value();
            opened.wait();
            told = true;
        });
    ASSERT_TRUE(finisher.post(jobOf(1)));
    finisher.flush();
    entered.get_future().wait();
    // Let go only well after the settle began: one that returned at once
    // finds the end not yet told.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        gate.set_value();
    });
    const bool failed = finisher.settle().has_value();
    const bool toldBySettle = told;
    opener.join();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(toldBySettle) << "the settle returned while the end was being told";
    EXPECT_EQ(steps.ran, sequences(1, 1));
}

// A thread that cannot act as the user runs nothing: the poster runs the
// step itself.
TEST(ZyrdtrWriteFinisher, WithoutTheUsersIdentityNothingIsPosted) {
    Steps steps;
    ZyrdtrWriteFinisher finisher(steps.step(), [](Scope&) { throw std::runtime_error("not the user"); });
    EXPECT_FALSE(finisher.post(jobOf(1)));
    EXPECT_FALSE(finisher.post(jobOf(2)));
    EXPECT_FALSE(finisher.settle());
    EXPECT_TRUE(steps.ran.empty());
}

}  // namespace zyrdtr_write_finisher_test
