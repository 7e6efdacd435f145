#pragma once

#include <sys/time.h>

#include <cstdint>

namespace _zyr::transport {

// The bytes moved in one measuring period and the period's length, stamped
// with the time the period was recorded.
class ZyrtThroughput {
public:
    ZyrtThroughput() = default;
    ~ZyrtThroughput() { _destruct(); }

    // Stamps the period with the current time and stores its length
    // (microseconds) and byte count.
    void update(int interval, long long bytes) noexcept;

    uint32_t getInterval() const noexcept { return _interval; }
    // -1 while the slot was never filled.
    int64_t getBytesTransfered() const noexcept { return _bytesTransfered; }

    // True when the period was recorded within [now - window, now].
    bool isInPeriod(const struct timeval* now, int window) const noexcept;

    void _destruct() noexcept {
        _interval = 0;
        _bytesTransfered = 0;
    }

private:
    struct timeval _endTime {};
    uint32_t _interval = 0;
    int64_t _bytesTransfered = -1;
};

}  // namespace _zyr::transport
