#include "testsupport/server/JoinedThreads.h"

#include <utility>

namespace zyrtest {

JoinedThreads::JoinedThreads() : _reaper([this] { _reap(); }) {}

JoinedThreads::~JoinedThreads() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _stopping = true;
    }
    _changed.notify_all();
    _reaper.join();
}

void JoinedThreads::start(std::function<void()> work) {
    std::lock_guard<std::mutex> guard(_lock);
    const uint64_t id = _next++;
    // The thread's first step takes the lock, so that it cannot report its
    // end before it is in the map.
    _running.emplace(id, std::thread([this, id, work = std::move(work)] {
                         work();
                         {
                             std::lock_guard<std::mutex> ended(_lock);
                             _ended.push_back(id);
                         }
                         _changed.notify_all();
                     }));
}

void JoinedThreads::_reap() {
    std::unique_lock<std::mutex> guard(_lock);
    for (;;) {
        _changed.wait(guard, [this] { return !_ended.empty() || (_stopping && _running.empty()); });
        if (_ended.empty()) return;
        std::vector<std::thread> done;
        for (const uint64_t id : std::exchange(_ended, {})) {
            const auto thread = _running.find(id);
            done.push_back(std::move(thread->second));
            _running.erase(thread);
        }
        // Joined without the lock: a thread that has reported its end has
        // only its return left.
        guard.unlock();
        for (std::thread& thread : done) thread.join();
        guard.lock();
    }
}

}  // namespace zyrtest
