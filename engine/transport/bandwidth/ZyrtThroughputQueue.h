#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/transport/bandwidth/ZyrtThroughput.h"

namespace _zyr::transport {

// A ring of measuring periods covering ten seconds, which tells the bits per
// second over the last given number of microseconds. One thread records a
// period whenever one ends; any thread may ask for the rate.
class ZyrtThroughputQueue {
public:
    ZyrtThroughputQueue() = default;
    ZyrtThroughputQueue(const ZyrtThroughputQueue&) = delete;
    ZyrtThroughputQueue& operator=(const ZyrtThroughputQueue&) = delete;
    virtual ~ZyrtThroughputQueue() { _destruct(); }

    // Sizes the ring for periods of the given length in microseconds, which
    // must divide ten seconds; called once, on a new queue. Returns the period.
    int init(int period);

    // Records one period that has just ended with the bytes moved in it.
    void addBytesTransfered(long long bytes);

    // Bits per second over the periods that ended within the last window
    // microseconds; complete (when given) tells whether the recorded periods
    // covered the whole window.
    double getThroughput(int window, bool* complete);

    void _destruct() noexcept;

private:
    static constexpr int SPAN_ = 10000000;

    std::mutex _mutex;
    uint32_t _period = 0;
    std::unique_ptr<ZyrtThroughput[]> _items;
    int32_t _size = 0;
    int32_t _head = 0;
    int32_t _tail = 0;
    int32_t _count = 0;
};

}  // namespace _zyr::transport
