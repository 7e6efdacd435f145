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
#include <vector>

namespace zyrtest {

class JoinedThreads {
public:
    JoinedThreads();
    // Joins every thread, waiting for those still running.
    ~JoinedThreads();
    JoinedThreads(const JoinedThreads&) = delete;
    JoinedThreads& operator=(const JoinedThreads&) = delete;

    // Runs work on a new thread.
    void start(std::function<void()> work);

private:
    // Joins the threads that have ended, until told to stop with none left
    // running.
    void _reap();

    std::mutex _lock;
    std::condition_variable _changed;
    uint64_t _next = 0;
    std::map<uint64_t, std::thread> _running;
    std::vector<uint64_t> _ended;
    bool _stopping = false;
    std::thread _reaper;
};

}  // namespace zyrtest
