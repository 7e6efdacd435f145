// What a connect's wait learns from the client's other threads: each
// signal ends a pause at once, also one given before the pause began (an
// abort asked for, a question cancelled), and a question is counted open
// only until it is closed or the questions have ended.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "client/engine-client/ZyrTerminalProxyClientConnectSignals.h"

namespace {

using zyrtpc::ZyrTerminalProxyClientConnectSignals;
using namespace std::chrono_literals;

// Far beyond what a woken pause takes on a loaded machine: a pause that
// lasts it was not woken.
constexpr std::chrono::milliseconds kNeverMs = 20s;

// How long the pause lasted.
std::chrono::steady_clock::duration timed(const std::function<void()>& pause) {
    const auto start = std::chrono::steady_clock::now();
    pause();
    return std::chrono::steady_clock::now() - start;
}

TEST(ZyrTerminalProxyClientConnectSignals, EachSignalFromAnotherThreadEndsThePause) {
    const struct {
        const char* name;
        std::function<void(ZyrTerminalProxyClientConnectSignals&)> signal;
    } cases[] = {
        {"notice", [](auto& s) { s.notice(); }},
        {"abort", [](auto& s) { s.requestAbort(0x9FFB); }},
        {"cancel", [](auto& s) { s.cancel(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZyrTerminalProxyClientConnectSignals waits;
        auto paused = std::async(std::launch::async, [&] { return timed([&] { waits.pause(kNeverMs); }); });
        // Signalled again until the pause ends: the first may come before
        // the pause has begun to wait.
        while (paused.wait_for(10ms) != std::future_status::ready) c.signal(waits);
        EXPECT_LT(paused.get(), kNeverMs);
    }
}

TEST(ZyrTerminalProxyClientConnectSignals, AnAbortOrCancelGivenEarlierEndsAPauseAtOnceAndIsKept) {
    ZyrTerminalProxyClientConnectSignals aborted;
    aborted.requestAbort(0x9FFB);
    EXPECT_LT(timed([&] { aborted.pause(kNeverMs); }), kNeverMs);
    EXPECT_TRUE(aborted.abortRequested());
    EXPECT_EQ(aborted.abortReason(), 0x9FFB);
    EXPECT_FALSE(aborted.cancelled());

    ZyrTerminalProxyClientConnectSignals cancelled;
    cancelled.cancel();
    EXPECT_LT(timed([&] { cancelled.pause(kNeverMs); }), kNeverMs);
    EXPECT_TRUE(cancelled.cancelled());
    EXPECT_FALSE(cancelled.abortRequested());
}

TEST(ZyrTerminalProxyClientConnectSignals, OnlyAnOpenQuestionTimesOutAndNoneOpensOnceTheyEnded) {
    ZyrTerminalProxyClientConnectSignals waits;
    EXPECT_FALSE(waits.questionOpen());
    EXPECT_FALSE(waits.questionTimedOut(-1));

    ASSERT_TRUE(waits.questionOpened());
    EXPECT_TRUE(waits.questionOpen());
    EXPECT_TRUE(waits.questionTimedOut(-1));
    EXPECT_FALSE(waits.questionTimedOut(kNeverMs.count()));
    waits.questionClosed();
    EXPECT_FALSE(waits.questionOpen());
    EXPECT_FALSE(waits.questionTimedOut(-1));

    waits.endQuestions();
    EXPECT_FALSE(waits.questionOpened());
    EXPECT_FALSE(waits.questionOpen());
}

}  // namespace
