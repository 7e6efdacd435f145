#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace _zyr::proto {

// A fixed set of message counters shared by every channel's threads: each
// counter is a relaxed atomic, so that counting a message takes no lock and
// a counter is always read whole; a copy or a print holds each counter as it
// then stood. The session's transmit and receive statistics name its slots.
template <size_t Count>
class ZyrpSessionCounters {
public:
    ZyrpSessionCounters() = default;
    ZyrpSessionCounters(const ZyrpSessionCounters&) = delete;
    ZyrpSessionCounters& operator=(const ZyrpSessionCounters&) = delete;
    ~ZyrpSessionCounters() = default;

protected:
    void _add(size_t slot, uint64_t n) { _counters[slot].fetch_add(n, std::memory_order_relaxed); }
    uint64_t _get(size_t slot) const { return _counters[slot].load(std::memory_order_relaxed); }
    void _copyTo(ZyrpSessionCounters& target) const {
        if (&target == this) return;
        for (size_t slot = 0; slot < Count; ++slot) target._counters[slot].store(_get(slot), std::memory_order_relaxed);
    }
    // One line on standard output: the head with the suffix (empty when
    // null), then per kind its label and its counters separated by "/".
    void _print(const char* head, const char* const* labels, size_t perKind, const char* suffix) const {
        std::printf("%s%s) :", head, suffix == nullptr ? "" : suffix);
        for (size_t slot = 0; slot < Count; ++slot) {
            const unsigned long long value = _get(slot);
            if (slot % perKind == 0) {
                std::printf(" %s %llu", labels[slot / perKind], value);
            } else {
                std::printf("/%llu", value);
            }
        }
        std::printf("\n");
    }

private:
    std::array<std::atomic<uint64_t>, Count> _counters{};
};

}  // namespace _zyr::proto
