#pragma once
// What one thread's waits cost the kernel: the futex system calls it makes
// (counted by the kernel's tracepoint, as perf counts them) beside the
// times it went to sleep, so that a test can tell a wait that sleeps once
// a hand-off from one that also makes calls that wake nobody.
#include <sys/types.h>

#include <functional>
#include <string>

namespace zyrtest {

class ThreadFutexCalls {
public:
    // Counts the calling thread's calls from now on; available() is false
    // where the kernel does not let this process count them (no tracefs, no
    // right to open the event), and the reason says why.
    ThreadFutexCalls();
    ~ThreadFutexCalls();
    ThreadFutexCalls(const ThreadFutexCalls&) = delete;
    ThreadFutexCalls& operator=(const ThreadFutexCalls&) = delete;

    bool available() const { return _descriptor >= 0; }
    const std::string& reason() const { return _reason; }
    // The calls since the start, and the voluntary context switches.
    long long calls() const;
    long long sleeps() const;

private:
    int _descriptor = -1;
    long long _sleepsAtStart = 0;
    std::string _reason;
};

// A waiter's calls over rounds of a hand-off: on a thread of its own,
// waitOnce() waits until handOne() has given it one thing and takes it
// (true), while this thread calls handOne() each round only once the waiter
// sleeps, so that every round is a real sleep and a real wake-up. The
// waiter's futex calls and sleeps; both -1 with the reason when they cannot
// be counted.
struct WaiterCost {
    long long calls = -1;
    long long sleeps = -1;
    std::string reason;
};
// The calling thread's id, and a wait (yielding) until that thread of this
// process sleeps in the kernel; false once the thread is gone.
pid_t currentThreadId();
bool waitUntilAsleep(pid_t tid);

WaiterCost costOfWaiting(int rounds, const std::function<bool()>& waitOnce, const std::function<void()>& handOne);

// The sleeps by the clock (clock_nanosleep, nanosleep: sleep_for, usleep)
// of the calling thread and of every thread it, or they, start from now on,
// so that a test can tell a wait that sleeps and looks again from one on
// the event it waits for. A thread's calls count once it has ended.
class SleepCalls {
public:
    SleepCalls();
    ~SleepCalls();
    SleepCalls(const SleepCalls&) = delete;
    SleepCalls& operator=(const SleepCalls&) = delete;

    bool available() const { return _descriptors[0] >= 0 && _descriptors[1] >= 0; }
    const std::string& reason() const { return _reason; }
    long long calls() const;

private:
    int _descriptors[2] = {-1, -1};
    std::string _reason;
};

}  // namespace zyrtest
