#include "engine/transfer/session/halves/ZyrpSessionAdapterMonitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using _zyr::driver::transfer::session::ZyrpSessionAdapterMonitor;

namespace zyrp_session_adapter_monitor_test {

// A monitor whose sender wake-ups are counted: each change that wakes the
// session's threads wakes its sender once.
struct Counted {
    Counted() {
        monitor.setSenderWake([](void* context) { ++*static_cast<int*>(context); }, &wakes);
    }
    void hold(uint32_t requests) {
        for (uint32_t i = 0; i < requests; ++i)
            ASSERT_TRUE(monitor.requestHoldingWake([] { return false; }, __LINE__, [] { return true; }));
    }

    ZyrpSessionAdapterMonitor monitor{"test"};
    int wakes = 0;
};

// Held requests wake the session when the worker says so: at once when
// asked outright, and when asked for a due wake-up once as many requests as
// the limit are held or the first has waited the held age. (That a wake-up
// not yet due stays held depends on how soon the worker asks, and is not
// tested here.)
TEST(ZyrpSessionAdapterMonitor, HeldRequestsWakeTheSessionOnceDue) {
    {
        Counted c;
        c.monitor.wakeHeld(false);
        EXPECT_EQ(c.wakes, 0);  // nothing held
        c.hold(1);
        c.monitor.wakeHeld(false);
        EXPECT_EQ(c.wakes, 1);
        c.monitor.wakeHeld(false);
        c.monitor.wakeHeld(true);
        EXPECT_EQ(c.wakes, 1);  // taken with the wake-up
    }
    {
        Counted c;
        c.hold(ZyrpSessionAdapterMonitor::HELD_LIMIT_);
        c.monitor.wakeHeld(true);
        EXPECT_EQ(c.wakes, 1);
    }
    {
        Counted c;
        c.hold(1);
        std::this_thread::sleep_for(ZyrpSessionAdapterMonitor::HELD_AGE_ + std::chrono::milliseconds(1));
        c.monitor.wakeHeld(true);
        EXPECT_EQ(c.wakes, 1);
        // A later batch is as old as its own first request, not the first
        // batch's: it is due after the age again.
        c.hold(1);
        std::this_thread::sleep_for(ZyrpSessionAdapterMonitor::HELD_AGE_ + std::chrono::milliseconds(1));
        c.monitor.wakeHeld(true);
        EXPECT_EQ(c.wakes, 2);
    }
}

// A flush wakes the session only when it gives it something to take: a
// bundle it closes, or requests whose wake-up was held back. A closed
// adapter flushes nothing.
TEST(ZyrpSessionAdapterMonitor, AFlushWakesTheSessionOnlyForWhatItCanTake) {
    struct Case {
        const char* name;
        bool closed;
        bool buffered;
        uint32_t held;
        bool flushes;
        int wakes;  // counting the held requests' own wake-up, none
    };
    const Case cases[] = {
        {"nothing open, nothing held", false, false, 0, false, 0},
        {"a bundle open", false, true, 0, true, 1},
        {"a wake-up held back", false, false, 1, true, 1},
        {"closed", true, true, 1, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Counted c;
        c.hold(k.held);
        bool flushed = false;
        c.monitor.flushUnlessClosed([&] { return k.closed; }, __LINE__, [&] { return k.buffered; },
                                    [&] { flushed = true; });
        EXPECT_EQ(flushed, k.flushes);
        EXPECT_EQ(c.wakes, k.wakes);
    }
}

}  // namespace zyrp_session_adapter_monitor_test
