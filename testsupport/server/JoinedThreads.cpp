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
    // The entry is made before the thread: a thread started whose entry
    // could not be made would be destroyed unjoined, which ends the process.
    const auto entry = _running.try_emplace(_next++).first;
    try {
        // The thread's first step takes the lock, so that it cannot report
        // its end before it is in the map.
        entry->second.thread = std::thread([this, entry, work = std::move(work)] {
            work();
            {
                std::lock_guard<std::mutex> ended(_lock);
                entry->second.ended = true;
                ++_ended;
            }
            _changed.notify_all();
        });
    } catch (...) {
        _running.erase(entry);
        throw;
    }
}

void JoinedThreads::_reap() {
    std::unique_lock<std::mutex> guard(_lock);
    for (;;) {
        _changed.wait(guard, [this] { return _ended != 0 || (_stopping && _running.empty()); });
        if (_ended == 0) return;
        // A thread that has reported its end has only its return left: its
        // join under the lock is short.
        for (auto entry = _running.begin(); entry != _running.end();) {
            if (!entry->second.ended) {
                ++entry;
                continue;
            }
            entry->second.thread.join();
            entry = _running.erase(entry);
            --_ended;
        }
    }
}

}  // namespace zyrtest
