#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace _zyr::proto {

// The bytes of content messages a thread moved and the time it spent on
// them; the rate is read from other threads as a statistic.
class ZyrpContentThroughput {
public:
    using Clock = std::chrono::steady_clock;

    void add(uint64_t bytes, Clock::time_point since) {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - since).count();
        _bytes.fetch_add(bytes, std::memory_order_relaxed);
        _micros.fetch_add(static_cast<uint64_t>(micros), std::memory_order_relaxed);
    }
    // Bits per second; 0 before any time was spent.
    float bitsPerSecond() const {
        const uint64_t micros = _micros.load(std::memory_order_relaxed);
        if (micros == 0) return 0.0f;
        const double bytes = static_cast<double>(_bytes.load(std::memory_order_relaxed));
        return static_cast<float>(bytes * 8.0 * 1000.0 / (static_cast<double>(micros) / 1000.0));
    }

private:
    std::atomic<uint64_t> _bytes{0};
    std::atomic<uint64_t> _micros{0};
};

}  // namespace _zyr::proto
