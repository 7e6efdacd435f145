#pragma once

#include <deque>
#include <mutex>

#include "engine/operations/VuriWorkSignal.h"

namespace _zyr::driver {

// A first-in-first-out hand-over of a file operation's records between two
// modules of one half; every offer rings the half's work signal. The queue
// never owns the records it passes.
template <class File>
class VuriSignalledFileQueue {
public:
    explicit VuriSignalledFileQueue(VuriWorkSignal& signal) : _signal(signal) {}

    void offer(File* file) {
        {
            std::lock_guard<std::mutex> guard(_mutex);
            _files.push_back(file);
        }
        _signal.ring();
    }
    File* poll() {
        std::lock_guard<std::mutex> guard(_mutex);
        if (_files.empty()) return nullptr;
        File* file = _files.front();
        _files.pop_front();
        return file;
    }
    bool empty() const {
        std::lock_guard<std::mutex> guard(_mutex);
        return _files.empty();
    }

private:
    VuriWorkSignal& _signal;
    mutable std::mutex _mutex;
    std::deque<File*> _files;
};

}  // namespace _zyr::driver
