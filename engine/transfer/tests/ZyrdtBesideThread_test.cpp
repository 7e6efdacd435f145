// The thread beside a stage's own: both jobs run, on two threads, every
// time; a failure of either reaches the caller only once both have ended.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/transfer/reading/ZyrdtBesideThread.h"

using _zyr::driver::transfer::ZyrdtBesideThread;

namespace zyrdt_beside_thread_test {

TEST(ZyrdtBesideThread, RunsBothJobsOnTwoThreadsEachTime) {
    ZyrdtBesideThread beside;
    int besideRuns = 0;
    int hereRuns = 0;
    std::thread::id besideThread;
    for (int i = 0; i < 200; ++i) {
        beside.run(
            [&] {
                ++besideRuns;
                besideThread = std::this_thread::get_id();
            },
            [&] { ++hereRuns; });
        // What beside wrote is seen once run returns.
        ASSERT_EQ(besideRuns, i + 1);
    }
    EXPECT_EQ(hereRuns, 200);
    EXPECT_NE(besideThread, std::this_thread::get_id());
}

// Beside is still at work when here fails: run waits for it before it
// throws, so that beside never outlives what the caller lent it.
TEST(ZyrdtBesideThread, AFailureIsThrownOnceBothEndedAndHeresGoesFirst) {
    struct Case {
        bool besideThrows;
        bool hereThrows;
        const char* expected;
    };
    const Case cases[] = {{false, true, "here"}, {true, false, "beside"}, {true, true, "here"}};
    ZyrdtBesideThread beside;
    for (const Case& c : cases) {
        std::atomic<bool> besideEnded{false};
        std::string thrown;
        try {
            beside.run(
                [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    besideEnded = true;
                    if (c.besideThrows) throw std::runtime_error("beside");
                },
                [&] {
                    if (c.hereThrows) throw std::runtime_error("here");
                });
        } catch (const std::runtime_error& e) {
            thrown = e.what();
            EXPECT_TRUE(besideEnded.load());
        }
        EXPECT_EQ(thrown, c.expected);
    }
    // A failure is not kept for the next run.
    EXPECT_NO_THROW(beside.run([] {}, [] {}));
}

}  // namespace zyrdt_beside_thread_test
