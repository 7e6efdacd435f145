#pragma once
// The test server's session threads: each session runs on a thread of its
// own, and a thread is joined as soon as its session has ended, so that a
// server that serves for long gives back every finished session's stack.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace zyrtest {

class SessionThreads {
public:
    SessionThreads();
    // Joins every session thread, waiting for the sessions still running.
    ~SessionThreads();
    SessionThreads(const SessionThreads&) = delete;
    SessionThreads& operator=(const SessionThreads&) = delete;

    // Runs the session on a new thread.
    void start(std::function<void()> session);

private:
    // Joins the threads whose sessions have ended, until told to stop with
    // none left running.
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
