/*
 * Counts system calls through kernel tracepoints opened with perf_event_open, and sleeps through
 * the thread's voluntary context switches. costOfWaiting combines both: a waiter thread measures
 * itself while the calling thread hands it one item at a time, each only after /proc shows the
 * waiter asleep. A counter that cannot be opened leaves its reason and reads as -1.
 */
#include "testsupport/ThreadFutexCalls.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace zyrtest {

namespace {
long long voluntarySwitches() {
    struct rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

long long tracepointId(const std::string& call, std::string& reason) {
    // tracefs may be mounted at either place; the first id that can be read wins.
    for (const char* root : {"/sys/kernel/tracing", "/sys/kernel/debug/tracing"}) {
        std::ifstream in(std::string(root) + "/events/syscalls/sys_enter_" + call + "/id");
        long long id = -1;
        if (in >> id) return id;
    }
    reason = "the sys_enter_" + call + " tracepoint is not readable (no tracefs)";
    return -1;
}

// A counter of the calling thread's entries into the system call, and with
// inherit of the threads it starts; -1 with the reason when refused.
int openCallCounter(const std::string& call, bool inherit, std::string& reason) {
    const long long id = tracepointId(call, reason);
    if (id < 0) return -1;
    struct perf_event_attr attr {};
    attr.type = PERF_TYPE_TRACEPOINT;
    attr.size = sizeof(attr);
    attr.config = static_cast<unsigned long long>(id);
    attr.inherit = inherit ? 1 : 0;
    // Process 0 with CPU -1 means the calling thread on whichever CPU it runs, so a counter must
    // be opened on the thread it is to measure.
    const long fd = ::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0);
    if (fd < 0) reason = std::string("perf_event_open: ") + std::strerror(errno);
    return static_cast<int>(fd);
}

long long readCount(int descriptor) {
    long long count = -1;
    if (descriptor < 0 || ::read(descriptor, &count, sizeof(count)) != sizeof(count)) return -1;
    return count;
}

// The kernel's state letter of a thread of this process ('S' while it
// sleeps), '?' when it cannot be read.
char stateOf(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The thread's name stands in parentheses and may itself hold spaces or a ')', so the last one
    // is sought. In "12 (a) b) S 1" the state is two places after it: 'S'.
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}
}  // namespace

ThreadFutexCalls::ThreadFutexCalls() {
    _descriptor = openCallCounter("futex", false, _reason);
    if (_descriptor >= 0) _sleepsAtStart = voluntarySwitches();
}

ThreadFutexCalls::~ThreadFutexCalls() {
    if (_descriptor >= 0) ::close(_descriptor);
}

long long ThreadFutexCalls::calls() const {
    return readCount(_descriptor);
}

long long ThreadFutexCalls::sleeps() const {
    // The switches are those of the thread asking, so this has to be called on the thread that
    // made the object.
    return voluntarySwitches() - _sleepsAtStart;
}

pid_t currentThreadId() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

bool waitUntilAsleep(pid_t tid) {
    // Yields until the thread sleeps, with no time limit; a thread that has ended reads as '?' and
    // stops the loop.
    for (char state = stateOf(tid); state != 'S'; state = stateOf(tid)) {
        if (state == '?') return false;
        std::this_thread::yield();
    }
    return true;
}

WaiterCost costOfWaiting(int rounds, const std::function<bool()>& waitOnce, const std::function<void()>& handOne) {
    WaiterCost cost;
    // 0 until the waiter has opened its counter, then its thread id, or -1 when the counter was
    // refused and no rounds are played.
    std::atomic<pid_t> tid{0};
    std::atomic<int> taken{0};
    std::thread waiter([&] {
        ThreadFutexCalls counter;
        if (!counter.available()) {
            cost.reason = counter.reason();
            tid = -1;
            return;
        }
        tid = currentThreadId();
        while (taken < rounds) {
            // A wait that returns false does not count as a round and is repeated, but its calls
            // and sleeps still enter the cost.
            if (waitOnce()) ++taken;
        }
        cost.calls = counter.calls();
        cost.sleeps = counter.sleeps();
    });
    while (tid == 0) std::this_thread::yield();
    if (tid > 0) {
        // Round i starts once i items were taken, so at most one is outstanding and each finds the
        // waiter asleep again.
        for (int i = 0; i < rounds; ++i) {
            while (taken < i) std::this_thread::yield();
            if (!waitUntilAsleep(tid)) break;
            handOne();
        }
    }
    // The waiter fills in cost without a lock; joining it first makes reading cost here free of a
    // race.
    waiter.join();
    return cost;
}

SleepCalls::SleepCalls() {
    // Inheriting counters also count threads started after this point, but not those already
    // running.
    _descriptors[0] = openCallCounter("clock_nanosleep", true, _reason);
    _descriptors[1] = openCallCounter("nanosleep", true, _reason);
}

SleepCalls::~SleepCalls() {
    for (const int descriptor : _descriptors) {
        if (descriptor >= 0) ::close(descriptor);
    }
}

long long SleepCalls::calls() const {
    const long long clock = readCount(_descriptors[0]);
    const long long plain = readCount(_descriptors[1]);
    // If either counter is unreadable the sum is -1, so that half a count does not pass for the
    // whole.
    return clock < 0 || plain < 0 ? -1 : clock + plain;
}

}  // namespace zyrtest
