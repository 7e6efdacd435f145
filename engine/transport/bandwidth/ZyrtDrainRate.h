#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace _zyr::transport {

// What a connection's sending drains, in bytes a second. A new connection is
// taken to drain FIRST_BYTES_PER_SECOND_ until it shows its speed: the
// senders hold little ahead of it meanwhile. The sender's thread calls begin,
// end and delivered; any thread reads the rate.
//
// A transport that can tell what its peer has taken so far (the bytes TCP
// has had acknowledged) and what still waits to leave reports both after its
// sends (delivered, when deliveryDue), and tells of each send whether the
// link held it (end). The rate is then what was taken over the intervals
// between readings in which the link held a send, the time the link or a
// peer reading slowly set the pace: bytes that a free window or buffer took
// at once count only as they drain, so a peer reading 100 kB/s behind an
// empty 128 KiB window reads as 100 kB/s, not as the megabytes a second its
// first sends went at. Time with nothing waiting tells only that the link
// can take at least what it took: a link that took everything for a while
// raises the rate to that, so a fast link reads fast however little waits on
// it; one that idled is taken as new again, as the peer may read at another
// limit by then, or could show no more than the senders held back to.
//
// Other transports are measured by their send calls: the bytes the calls
// took over the time the calls lasted.
//
// Either way a call still waiting counts as it stands: a peer that stopped
// reading shows at once, not when the call ends.
class ZyrtDrainRate {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int64_t FIRST_BYTES_PER_SECOND_ = 256 << 10;
    // What the senders' queues read ahead at until a connection measured by
    // its link's counts has shown its pace (see aheadBytesPerSecond).
    static constexpr int64_t LEARNING_BYTES_PER_SECOND_ = 32 << 10;

    // Whether a send call waited for the link: HELD when it could not go at
    // once, or went only in part; FREE when it went at once; UNTOLD where
    // the sender did not ask, a call lasting a millisecond or more then
    // counting as held.
    enum class Hold { UNTOLD, FREE, HELD };

    ZyrtDrainRate() noexcept;
    // A send call of that many bytes starts.
    void begin(uint64_t bytes) noexcept;
    // It ended, having taken that many (0 when it failed or timed out).
    void end(uint64_t taken, Hold hold = Hold::UNTOLD) noexcept;
    // Whether the link's counts have been reported (see delivered).
    bool counted() const noexcept { return _reported; }
    // Whether the link's counts are wanted now (a millisecond since the
    // last): reading them costs a system call, which a send of a few
    // microseconds should not pay each time.
    bool deliveryDue(Clock::time_point now) const noexcept;
    // The link has delivered total bytes since the connection began, and
    // waiting bytes wait to leave. A count below the one before delivered
    // nothing, and the next counts from it: a TCP peer counts to the edge of
    // the room it offers, which its system may take back.
    void delivered(uint64_t total, uint64_t waiting, Clock::time_point now) noexcept;
    // A new transfer starts, whose peer may read at another pace than the
    // last one's (a download at a limit right after one at full speed, the
    // two a few milliseconds apart): the connection is measured afresh, as
    // a new one is. Any thread may ask; the rate reads as a new
    // connection's at once, and the sender's thread starts the measure over
    // at its next send.
    void restart() noexcept;
    int64_t bytesPerSecond() const noexcept;
    // The pace the senders' queues read ahead at. What they take in before
    // the link has shown anything stays ahead of every other message of the
    // session until the peer has read it: at a new connection's pace they
    // took in about 100 kB in the first milliseconds of a transfer, and a
    // print of the working directory beside a download read at 10 KiB/s
    // waited 8-11 s behind it, where the prints after it waited 2 s. Until
    // the link has held the sender for a quarter of a second, or delivered
    // while it held it what a new connection's pace carries in that time (a
    // fast link does so within a millisecond), or taken everything at more
    // than the rate, they read ahead at LEARNING_BYTES_PER_SECOND_ at the
    // most. A first held reading of a millisecond or two hardly moves the
    // rate from a new connection's pace: over Kelv the queues then bundled
    // the first chunks of a download read at 10 KiB/s at about 150 KB/s, 19
    // KB a message, and each message of the first print beside it waited
    // about two seconds behind one. The rate itself, and with it the
    // socket's unsent mark and what counts as an idle link, keep a new
    // connection's pace: taking the whole measure from a lower guess held a
    // WebSocket download beside uploads to a third of its limit, and let one
    // at 1 MiB/s right after a full-speed one carry a fifth over its limit.
    int64_t aheadBytesPerSecond() const noexcept;

private:
    void _add(uint64_t bytes, int64_t nanoseconds, int64_t span) noexcept;
    // A span in which nothing waited has passed: the link drains at least
    // what it took.
    void _tookEverything() noexcept;
    // Nothing waited, and the link carried less than a new connection's
    // pace for that long.
    void _idled(int64_t nanoseconds) noexcept;
    void _publish() noexcept;
    // Starts the measure over where restart asked for it since; whether it
    // did.
    bool _restarted() noexcept;
    bool _restartPending() const noexcept;

    // The measure: bytes over nanoseconds, both halved as they pass a span.
    uint64_t _bytes;
    int64_t _nanoseconds;
    Clock::time_point _began;
    // Whether the link held a send call since the last reading.
    bool _held = false;
    // The link's counts as last reported; _reported stays false until the
    // first report, and the send calls are measured until then.
    bool _reported = false;
    uint64_t _lastTotal = 0;
    uint64_t _lastWaiting = 0;
    Clock::time_point _lastAt;
    // What the link took since nothing last waited on it, and over how long.
    uint64_t _freeBytes = 0;
    int64_t _freeNanoseconds = 0;
    // How long the link has idled since.
    int64_t _quietNanoseconds = 0;
    // How long the link has held the sender since the connection began or
    // the last restart, and what it delivered meanwhile.
    int64_t _heldSinceRestart = 0;
    uint64_t _heldBytesSinceRestart = 0;
    std::atomic<int64_t> _rate;
    // Whether the link has shown its pace since the connection began or the
    // last restart made.
    std::atomic<bool> _shown{false};
    // The restarts asked for, and how many of them the measure has made.
    std::atomic<uint32_t> _restartsAsked{0};
    std::atomic<uint32_t> _restartsMade{0};
    // The call under way: its start on the clock (0 for none) and length.
    std::atomic<int64_t> _callSince{0};
    std::atomic<uint64_t> _callBytes{0};
};

}  // namespace _zyr::transport
