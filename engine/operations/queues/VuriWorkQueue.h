#pragma once

#include <deque>
#include <mutex>

#include "engine/operations/queues/VuriWorkSignal.h"

namespace _zyr::driver {

// A first-in-first-out hand-over of records between two modules of a
// half; every offer rings the half's work signal. The queue does not own
// the records.
template <class Record>
class VuriWorkQueue {
public:
    explicit VuriWorkQueue(VuriWorkSignal& signal) : _signal(signal) {}

    void offer(Record* record) {
        {
            std::lock_guard<std::mutex> guard(_mutex);
            _records.push_back(record);
        }
        _signal.ring();
    }
    // Null when empty.
    Record* poll() {
        std::lock_guard<std::mutex> guard(_mutex);
        if (_records.empty()) return nullptr;
        Record* record = _records.front();
        _records.pop_front();
        return record;
    }
    bool empty() const {
        std::lock_guard<std::mutex> guard(_mutex);
        return _records.empty();
    }

private:
    VuriWorkSignal& _signal;
    mutable std::mutex _mutex;
    std::deque<Record*> _records;
};

}  // namespace _zyr::driver
