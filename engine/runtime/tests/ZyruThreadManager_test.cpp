#include "engine/runtime/process/ZyruThreadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/_std/logprivate.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/threads/SefoRunnable.h"

using _zyr::util::ZyruThreadManager;

namespace thread_manager_test {

std::mutex linesMutex;
std::vector<std::pair<int, std::string>> lines;

template <int Slot>
void record(const char*, uint64_t, int32_t, const char* text, bool) {
    std::lock_guard<std::mutex> lock(linesMutex);
    lines.emplace_back(Slot, text ? text : "");
}
const SEFOLogging kRecording = {record<0>, record<1>, record<2>, record<3>, record<4>,
                                record<5>, record<6>, record<7>, record<8>};
void noSystemLog(int, const char*) {}

int countContaining(const std::string& part) {
    std::lock_guard<std::mutex> lock(linesMutex);
    int n = 0;
    for (const auto& l : lines) n += l.second.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// Runs until the manager's stop flag is set.
class UntilStopped : public sefo::_rt::SefoRunnable {
public:
    explicit UntilStopped(ZyruThreadManager& m) : manager(m) {}
    void run() override {
        started = true;
        while (!manager.isStop()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        finished = true;
    }
    ZyruThreadManager& manager;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
};

class ThreadManager : public ::testing::Test {
protected:
    void SetUp() override {
        _SEFOLogSetSystemLogSink(noSystemLog);
        SEFOLogSetCallbackLogging(&kRecording);
        SEFOLogSetLevel(1);
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.clear();
    }
    void TearDown() override {
        SEFOLogSetCallbackLogging(nullptr);
        SEFOLogSetLevel(3);
        _SEFOLogSetSystemLogSink(nullptr);
    }
};

TEST_F(ThreadManager, JoinWithoutStartReturnsAtOnce) {
    ZyruThreadManager m;
    m.join();
    m.teardown();
    m.stop();
    EXPECT_FALSE(m.isStop());
    EXPECT_EQ(countContaining("try_join no join ("), 2);
    EXPECT_EQ(countContaining(", 0, 0, )"), 2);
}

TEST_F(ThreadManager, StartRefusesNullAndSecondStart) {
    ZyruThreadManager m;
    UntilStopped body(m);
    EXPECT_THROW(m.start(nullptr, "w"), sefo::_rt::SefoNullPointerException);
    m.start(&body, "worker");
    EXPECT_THROW(m.start(&body, "again"), sefo::_rt::SefoIllegalStateException);
    m.teardown();
    EXPECT_TRUE(body.finished);
    // Even after the join the manager never starts a second thread.
    EXPECT_THROW(m.start(&body, "again"), sefo::_rt::SefoIllegalStateException);
}

TEST_F(ThreadManager, TeardownStopsAndJoinsOnceWithoutWarning) {
    {
        ZyruThreadManager m;
        UntilStopped body(m);
        m.start(&body, "worker");
        m.teardown();
        EXPECT_TRUE(body.finished);
        EXPECT_TRUE(m.isStop());
        m.join();
    }
    EXPECT_EQ(countContaining("join joined"), 1);
    EXPECT_EQ(countContaining("Unexpected hang up"), 0);
}

TEST_F(ThreadManager, DestroyingRunningManagerStopsWarnsAndWaits) {
    auto* m = new ZyruThreadManager;
    UntilStopped body(*m);
    m->start(&body, "busy");
    while (!body.started) std::this_thread::yield();
    delete m;
    EXPECT_TRUE(body.finished);
    EXPECT_EQ(countContaining("Unexpected hang up might happen on a process during a thread joining"), 1);
    EXPECT_EQ(countContaining("thread=busy)."), 1);
}

TEST_F(ThreadManager, ConcurrentJoinersJoinExactlyOnce) {
    ZyruThreadManager m;
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    struct Body : sefo::_rt::SefoRunnable {
        std::atomic<bool>& release;
        std::atomic<bool>& finished;
        Body(std::atomic<bool>& r, std::atomic<bool>& f) : release(r), finished(f) {}
        void run() override {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            finished = true;
        }
    } body(release, finished);
    m.start(&body, "shared");
    std::atomic<int> sawUnfinished{0};
    auto joiner = [&] {
        m.join();
        if (!finished) ++sawUnfinished;
    };
    std::thread a(joiner), b(joiner);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    a.join();
    b.join();
    EXPECT_EQ(sawUnfinished, 0);
    EXPECT_EQ(countContaining("join joined"), 1);
    EXPECT_EQ(countContaining(", 0, 1, shared)"), 1);
}

TEST_F(ThreadManager, WorkerTearingDownItsOwnManagerSkipsTheJoin) {
    ZyruThreadManager m;
    std::atomic<bool> returned{false};
    struct Body : sefo::_rt::SefoRunnable {
        ZyruThreadManager& m;
        std::atomic<bool>& returned;
        Body(ZyruThreadManager& mm, std::atomic<bool>& r) : m(mm), returned(r) {}
        void run() override {
            m.teardown();
            returned = m.isStop();
        }
    } body(m, returned);
    m.start(&body, "self");
    m.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(countContaining("_is_myself skipped [myself]"), 1);
    EXPECT_EQ(countContaining("join joined"), 1);
}

// An owner destroyed on its own worker thread: the thread object must not be
// deleted under the body still running on it, nor joined by itself.
TEST_F(ThreadManager, ManagerDestroyedOnItsOwnThread) {
    for (int i = 0; i < 20; ++i) {
        std::atomic<bool> done{false};
        struct Body : sefo::_rt::SefoRunnable {
            ZyruThreadManager* m = nullptr;
            std::atomic<bool>* done = nullptr;
            void run() override {
                delete m;
                *done = true;
            }
        };
        auto* body = new Body;
        body->m = new ZyruThreadManager;
        body->done = &done;
        body->m->start(body, "selfdelete");
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The reaper deletes the thread object once the body has returned;
        // the body object itself stays valid until then.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        delete body;
    }
    EXPECT_EQ(countContaining("Unexpected hang up"), 0);
}

}  // namespace thread_manager_test
