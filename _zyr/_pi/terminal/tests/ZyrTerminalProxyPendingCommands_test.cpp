// The receiver's pending requests: one operation's requests keep their
// order, another operation's go on while one waits, and a response that
// could not be queued ends the loop.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "_zyr/_pi/terminal/ZyrTerminalProxyPendingCommands.h"

namespace {

using _zyr::_pi::terminal::ZyrTerminalProxyPendingCommands;

TEST(ZyrTerminalProxyPendingCommands, AWaitingRequestHoldsUpOnlyTheLaterRequestsOfItsOperation) {
    ZyrTerminalProxyPendingCommands pending;
    const uint32_t first = ZyrTerminalProxyPendingCommands::keyOf(1, 1);
    const uint32_t second = ZyrTerminalProxyPendingCommands::keyOf(1, 2);
    std::mutex lock;
    std::vector<std::string> done;
    auto record = [&](const char* what) {
        std::lock_guard<std::mutex> hold(lock);
        done.emplace_back(what);
    };
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    // A shutdown that waits for what only a later answer ends.
    pending.run(first, [&] {
        answered.wait();
        record("first shutdown");
        return true;
    });
    // The other operation's request runs meanwhile.
    std::promise<void> ran;
    pending.run(second, [&] {
        record("second start");
        ran.set_value();
        return true;
    });
    ASSERT_EQ(ran.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // A later request of the first operation waits for its shutdown.
    std::thread later([&] {
        pending.finish(first);
        record("first release");
    });
    answer.set_value();
    later.join();
    EXPECT_TRUE(pending.finishAll());
    EXPECT_EQ(done, (std::vector<std::string>{"second start", "first shutdown", "first release"}));
}

TEST(ZyrTerminalProxyPendingCommands, AResponseThatCouldNotBeQueuedEndsTheLoop) {
    ZyrTerminalProxyPendingCommands pending;
    pending.run(ZyrTerminalProxyPendingCommands::keyOf(2, 7), [] { return false; });
    EXPECT_FALSE(pending.finishAll());
    EXPECT_TRUE(pending.failed());
}

}  // namespace
