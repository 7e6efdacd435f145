#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace _zyr::transport {

// What a connection's sending drains, in bytes a second: the bytes its send
// calls took over the time those calls lasted. Only the time the link (or a
// peer that reads slowly) held the sender counts, not the time the sender had
// nothing to send, so a fast link reads as fast however little it carries. A
// call still waiting counts as it stands: a peer that stopped reading shows
// at once, not when the call ends. A new connection is taken to drain
// FIRST_BYTES_PER_SECOND_ as if it had for a whole span of the measure: the
// senders hold little ahead of it until it has shown its speed, which a fast
// link does within its first few megabytes. The sender's thread calls begin
// and end; any thread reads the rate.
class ZyrtDrainRate {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int64_t FIRST_BYTES_PER_SECOND_ = 256 << 10;

    ZyrtDrainRate() noexcept;
    // A send call of that many bytes starts.
    void begin(uint64_t bytes) noexcept;
    // It ended, having taken that many (0 when it failed or timed out).
    void end(uint64_t taken) noexcept;
    int64_t bytesPerSecond() const noexcept;

private:
    uint64_t _bytes;
    int64_t _nanoseconds;
    Clock::time_point _began;
    std::atomic<int64_t> _rate;
    // The call under way: its start on the clock (0 for none) and length.
    std::atomic<int64_t> _callSince{0};
    std::atomic<uint64_t> _callBytes{0};
};

}  // namespace _zyr::transport
