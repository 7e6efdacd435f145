/*
 * Keeps recent measuring periods in a fixed ring and turns them into a rate. The recorder writes
 * at the tail, while getThroughput walks back from there under the same mutex. Before init
 * succeeds and after _destruct the size is 0, so records are dropped and the rate is 0.
 */
#include "engine/transport/bandwidth/ZyrtThroughputQueue.h"

#include <new>

#include "engine/transport/ZyrtClock.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {
const char* const CLAZZ = "_zyr::transport::ZyrtThroughputQueue";
}  // namespace

int ZyrtThroughputQueue::init(int period) {
    // A period of 0 or less cannot divide the span into slots.
    if (period <= 0 || SPAN_ % period != 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    // A period of 100000 microseconds gives 100 slots.
    const int32_t size = SPAN_ / period;
    try {
        _items.reset(new ZyrtThroughput[static_cast<size_t>(size)]);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    std::lock_guard<std::mutex> held(_mutex);
    _size = size;
    _period = static_cast<uint32_t>(period);
    return period;
}

void ZyrtThroughputQueue::addBytesTransfered(long long bytes) {
    std::lock_guard<std::mutex> held(_mutex);
    if (_size <= 0) return;
    const int period = static_cast<int>(_period);
    // Head and tail are equal both when the ring is empty and when it is full; the count tells the
    // two apart.
    if (_head == _tail && _count >= _size) {
        // Full: the newest period replaces the oldest.
        _items[_head].update(period, bytes);
        if (++_head >= _size) _head = 0;
        _tail = _head;
        return;
    }
    _items[_tail].update(period, bytes);
    if (++_tail >= _size) _tail = 0;
    ++_count;
}

double ZyrtThroughputQueue::getThroughput(int window, bool* complete) {
    struct timeval now {};
    ZyrtClock::now(&now);
    bool covered = false;
    int64_t bytes = 0;
    long long micros = 0;
    {
        std::lock_guard<std::mutex> held(_mutex);
        if (window <= 0) {
            covered = true;
        } else if (_size > 0) {
            // Walk back from the newest period; the slot at head is never
            // read (the first period before the ring is full, the oldest after).
            int32_t n = _tail > 0 ? _tail : _size;
            long long remaining = window;
            for (;;) {
                if (--n == _head) break;
                const ZyrtThroughput& item = _items[n];
                // A negative byte count marks a slot never filled, so nothing older lies behind
                // it.
                if (item.getBytesTransfered() < 0) break;
                remaining -= item.getInterval();
                if (item.isInPeriod(&now, window)) {
                    bytes += item.getBytesTransfered();
                    micros += item.getInterval();
                }
                // After slot 0 the walk continues at the last slot, which the decrement above then
                // reaches.
                if (n <= 0) n = _size;
                if (remaining <= 0) {
                    covered = true;
                    break;
                }
            }
        }
    }
    if (complete != nullptr) *complete = covered;
    if (micros <= 0) return 0.0;
    // Bits times 1000 over milliseconds is bits per second: 1250000 bytes in 1000000 microseconds
    // give 10000000. Only the lengths of periods that were summed divide, not the window asked
    // for.
    return static_cast<double>(bytes * 8) * 1000.0 / (static_cast<double>(micros) / 1000.0);
}

void ZyrtThroughputQueue::_destruct() noexcept {
    std::lock_guard<std::mutex> held(_mutex);
    _items.reset();
    _period = 0;
    _size = 0;
    _head = 0;
    _tail = 0;
    _count = 0;
}

}  // namespace _zyr::transport
