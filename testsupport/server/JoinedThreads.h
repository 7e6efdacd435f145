#pragma once
// The test server's threads of its sessions and of a session's operations:
// each runs on a thread of its own, joined as soon as it has ended, so that
// a server, or a session, that serves for long gives back every finished
// thread's stack.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace zyrtest {

class JoinedThreads {
public:
    JoinedThreads();
    // Joins every thread, waiting for those still running.
    ~JoinedThreads();
    JoinedThreads(const JoinedThreads&) = delete;
    JoinedThreads& operator=(const JoinedThreads&) = delete;

    // Runs work on a new thread; throws, running nothing, where no thread
    // can be had (the system's threads, or memory for its stack, have run
    // out).
    void start(std::function<void()> work);

private:
    struct Running {
        std::thread thread;
        bool ended = false;
    };

    // Joins the threads that have ended, until told to stop with none left
    // running.
    void _reap();

    std::mutex _lock;
    std::condition_variable _changed;
    uint64_t _next = 0;
    // A thread's end and its join allocate nothing: where memory has run
    // out, neither a thread that ends nor the reaper can fail.
    std::map<uint64_t, Running> _running;
    uint64_t _ended = 0;
    bool _stopping = false;
    std::thread _reaper;
};

}  // namespace zyrtest
