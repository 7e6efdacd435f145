#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace _zyr::proto {

// A fixed set of message counters shared by every channel's threads: each
// addition and each read takes the set's mutex, so a counter is always read
// whole. The session's transmit and receive statistics name its slots.
template <size_t Count>
class ZyrpSessionCounters {
public:
    ZyrpSessionCounters() = default;
    ZyrpSessionCounters(const ZyrpSessionCounters&) = delete;
    ZyrpSessionCounters& operator=(const ZyrpSessionCounters&) = delete;
    ~ZyrpSessionCounters() {
        std::lock_guard<std::mutex> guard(_lock);
        _counters.fill(0);
    }

protected:
    void _add(size_t slot, uint64_t n) {
        std::lock_guard<std::mutex> guard(_lock);
        _counters[slot] += n;
    }
    uint64_t _get(size_t slot) const {
        std::lock_guard<std::mutex> guard(_lock);
        return _counters[slot];
    }
    void _copyTo(ZyrpSessionCounters& target) const {
        if (&target == this) return;
        std::scoped_lock guard(_lock, target._lock);
        target._counters = _counters;
    }
    // One line on standard output: the head with the suffix (empty when
    // null), then per kind its label and its counters separated by "/".
    void _print(const char* head, const char* const* labels, size_t perKind, const char* suffix) const {
        std::lock_guard<std::mutex> guard(_lock);
        std::printf("%s%s) :", head, suffix == nullptr ? "" : suffix);
        for (size_t slot = 0; slot < Count; ++slot) {
            const unsigned long long value = _counters[slot];
            if (slot % perKind == 0) {
                std::printf(" %s %llu", labels[slot / perKind], value);
            } else {
                std::printf("/%llu", value);
            }
        }
        std::printf("\n");
    }

private:
    mutable std::mutex _lock;
    std::array<uint64_t, Count> _counters{};
};

}  // namespace _zyr::proto
