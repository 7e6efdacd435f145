#include "engine/transport/bandwidth/ZyrtDrainRate.h"

#include <algorithm>

namespace _zyr::transport {

namespace {
// Measured by its send calls, the rate follows about the last quarter second
// of them: the sums are halved together whenever they pass it.
constexpr int64_t CALL_SPAN_NANOS_ = 250'000'000;
// Measured by what the link delivers, it follows about the last half second
// in which something waited: a peer that reads at a limit opens its window
// in steps (64 KiB at a time over loop-back), and a shorter span swings with
// them.
constexpr int64_t DELIVERY_SPAN_NANOS_ = 500'000'000;
// What the rate so far weighs when the link's first counts come: the first
// tenth of a second of them outweighs it.
constexpr int64_t DELIVERY_PRIME_NANOS_ = 50'000'000;
// A link that took everything for this long has shown that it drains at
// least what it took. A window that a slow peer had left open is filled in
// a few sends, after which something waits again; it does not pass for a
// fast link.
constexpr int64_t FREE_SPAN_NANOS_ = 20'000'000;
// How long the link must have held the sender since the connection began or
// the last restart before its pace counts as shown, unless it delivered what
// a new connection's pace carries in that time meanwhile (see
// aheadBytesPerSecond).
constexpr int64_t SHOWN_HELD_NANOS_ = 250'000'000;
// The least time between two readings of the link's counts.
constexpr int64_t DUE_NANOS_ = 1'000'000;
// A call under way this long bounds the rate by its own bytes.
constexpr int64_t WAITING_NANOS_ = 1'000'000;

int64_t nanosOf(ZyrtDrainRate::Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

int64_t nanosBetween(ZyrtDrainRate::Clock::time_point from, ZyrtDrainRate::Clock::time_point to) {
    return std::max<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count(), 0);
}

uint64_t bytesAt(double bytesPerSecond, int64_t nanoseconds) {
    return static_cast<uint64_t>(bytesPerSecond * static_cast<double>(nanoseconds) / 1e9);
}
}  // namespace

ZyrtDrainRate::ZyrtDrainRate() noexcept
    : _bytes(bytesAt(FIRST_BYTES_PER_SECOND_, CALL_SPAN_NANOS_)),
      _nanoseconds(CALL_SPAN_NANOS_),
      _rate(FIRST_BYTES_PER_SECOND_) {}

void ZyrtDrainRate::begin(uint64_t bytes) noexcept {
    _began = Clock::now();
    _callBytes.store(bytes, std::memory_order_relaxed);
    _callSince.store(nanosOf(_began), std::memory_order_release);
}

void ZyrtDrainRate::end(uint64_t taken, Hold hold) noexcept {
    _callSince.store(0, std::memory_order_relaxed);
    // Measured by its calls, the link went at the last transfer's pace in a
    // call begun before a restart; measured by its counts, the restart
    // begins at the next reading.
    if (!_reported && _restarted()) return;
    const int64_t lasted = nanosBetween(_began, Clock::now());
    if (hold == Hold::HELD || (hold == Hold::UNTOLD && lasted >= WAITING_NANOS_)) _held = true;
    if (!_reported) _add(taken, lasted, CALL_SPAN_NANOS_);
}

bool ZyrtDrainRate::deliveryDue(Clock::time_point now) const noexcept {
    return !_reported || nanosBetween(_lastAt, now) >= DUE_NANOS_;
}

void ZyrtDrainRate::delivered(uint64_t total, uint64_t waiting, Clock::time_point now) noexcept {
    // What was delivered since the last reading went, at least in part, at
    // the pace of the transfer before a restart: the new measure begins at
    // this reading.
    const bool restarted = _restarted();
    if (!_reported) {
        _reported = true;
        _bytes = bytesAt(static_cast<double>(_rate.load(std::memory_order_relaxed)), DELIVERY_PRIME_NANOS_);
        _nanoseconds = DELIVERY_PRIME_NANOS_;
    } else if (!restarted) {
        const uint64_t taken = total > _lastTotal ? total - _lastTotal : 0;
        const int64_t lasted = nanosBetween(_lastAt, now);
        // The link set the pace over an interval in which it held a send.
        // A send that merely took long is no sign of the link: on a loaded
        // machine a send of 1.4 KB into an empty socket lasted 1 to 180 ms
        // after 0.4 s of nothing to send, and read as 3.5 kB/s, so that a
        // server under a hundred uploads read its connections at 0.3-20
        // kB/s and held its answers back to that. Nor does what waits at
        // two readings tell: it may have left at once after the first, the
        // sender then pausing.
        const int64_t held = _held ? lasted : 0;
        if (held > 0) {
            _freeBytes = 0;
            _freeNanoseconds = 0;
            _quietNanoseconds = 0;
            // What came before weighs the less the longer this lasted: a
            // send that a peer reading 100 kB/s held for most of a second
            // shows its pace at once, where the pace of a limit it read at
            // before still weighed for seconds, and so did all that was
            // read ahead at it.
            const double keep =
                static_cast<double>(DELIVERY_SPAN_NANOS_) / static_cast<double>(DELIVERY_SPAN_NANOS_ + held);
            _bytes = static_cast<uint64_t>(static_cast<double>(_bytes) * keep);
            _nanoseconds = static_cast<int64_t>(static_cast<double>(_nanoseconds) * keep);
            _add(taken, held, DELIVERY_SPAN_NANOS_);
            _heldSinceRestart += held;
            _heldBytesSinceRestart += taken;
            if (_heldSinceRestart >= SHOWN_HELD_NANOS_ ||
                _heldBytesSinceRestart >= bytesAt(FIRST_BYTES_PER_SECOND_, SHOWN_HELD_NANOS_))
                _shown.store(true, std::memory_order_relaxed);
        } else if (_lastWaiting > 0 && waiting > 0) {
            _freeBytes = 0;
            _freeNanoseconds = 0;
            _quietNanoseconds = 0;
        } else if (static_cast<double>(taken) * 1e9 < static_cast<double>(FIRST_BYTES_PER_SECOND_ * lasted)) {
            _idled(lasted);
        } else {
            _quietNanoseconds = 0;
            _freeBytes += taken;
            _freeNanoseconds += lasted;
            if (_freeNanoseconds >= FREE_SPAN_NANOS_) _tookEverything();
        }
    }
    _held = false;
    _lastTotal = total;
    _lastWaiting = waiting;
    _lastAt = now;
}

void ZyrtDrainRate::_tookEverything() noexcept {
    const double least = static_cast<double>(_freeBytes) * 1e9 / static_cast<double>(_freeNanoseconds);
    const double rate = static_cast<double>(_rate.load(std::memory_order_relaxed));
    _freeBytes = 0;
    _freeNanoseconds = 0;
    if (least > rate) {
        _bytes = bytesAt(least, _nanoseconds);
        _publish();
        _shown.store(true, std::memory_order_relaxed);
    }
}

void ZyrtDrainRate::_idled(int64_t nanoseconds) noexcept {
    // A link that idled has not shown its rate lately: the peer may read at
    // another limit by now (a client that read an abort at full speed, its
    // limit let go for it, then a download at 100 kB/s), and what the
    // senders read ahead at the rate remembered, 25 MB/s after such an
    // abort, waited half a minute at the new one. It is taken as new again
    // once it has carried less than a new connection's pace for a span; a
    // sender held up for a moment keeps its rate. A rate below a new
    // connection's is lifted so too: the senders hold back to it, nothing
    // then waits on the link, and it could never show that it drains more
    // (a peer that paused for a while, then read at full speed again).
    _quietNanoseconds += nanoseconds;
    if (_quietNanoseconds < FREE_SPAN_NANOS_) return;
    _quietNanoseconds = 0;
    _freeBytes = 0;
    _freeNanoseconds = 0;
    if (_rate.load(std::memory_order_relaxed) == FIRST_BYTES_PER_SECOND_) return;
    _bytes = bytesAt(FIRST_BYTES_PER_SECOND_, _nanoseconds);
    _publish();
}

void ZyrtDrainRate::_add(uint64_t bytes, int64_t nanoseconds, int64_t span) noexcept {
    _bytes += bytes;
    _nanoseconds += nanoseconds;
    if (_nanoseconds > span) {
        _bytes /= 2;
        _nanoseconds /= 2;
    }
    _publish();
}

void ZyrtDrainRate::_publish() noexcept {
    const double rate = static_cast<double>(_bytes) * 1e9 / static_cast<double>(std::max<int64_t>(_nanoseconds, 1));
    _rate.store(rate >= 9e18 ? INT64_MAX : static_cast<int64_t>(rate), std::memory_order_relaxed);
}

void ZyrtDrainRate::restart() noexcept {
    _restartsAsked.fetch_add(1, std::memory_order_acq_rel);
}

bool ZyrtDrainRate::_restartPending() const noexcept {
    return _restartsAsked.load(std::memory_order_acquire) != _restartsMade.load(std::memory_order_acquire);
}

bool ZyrtDrainRate::_restarted() noexcept {
    const uint32_t asked = _restartsAsked.load(std::memory_order_acquire);
    if (asked == _restartsMade.load(std::memory_order_relaxed)) return false;
    const int64_t span = _reported ? DELIVERY_PRIME_NANOS_ : CALL_SPAN_NANOS_;
    _bytes = bytesAt(FIRST_BYTES_PER_SECOND_, span);
    _nanoseconds = span;
    _held = false;
    _freeBytes = 0;
    _freeNanoseconds = 0;
    _quietNanoseconds = 0;
    _heldSinceRestart = 0;
    _heldBytesSinceRestart = 0;
    _publish();
    _shown.store(false, std::memory_order_relaxed);
    // Published before it counts as made: a reader never sees the old rate
    // once the restart was asked for.
    _restartsMade.store(asked, std::memory_order_release);
    return true;
}

int64_t ZyrtDrainRate::bytesPerSecond() const noexcept {
    const int64_t rate = _restartPending() ? FIRST_BYTES_PER_SECOND_ : _rate.load(std::memory_order_relaxed);
    const int64_t since = _callSince.load(std::memory_order_acquire);
    if (since == 0) return rate;
    const int64_t waited = nanosOf(Clock::now()) - since;
    if (waited < WAITING_NANOS_) return rate;
    const double bound =
        static_cast<double>(_callBytes.load(std::memory_order_relaxed)) * 1e9 / static_cast<double>(waited);
    return std::min<int64_t>(rate, static_cast<int64_t>(bound));
}

int64_t ZyrtDrainRate::aheadBytesPerSecond() const noexcept {
    const int64_t rate = bytesPerSecond();
    if (_restartPending() || !_shown.load(std::memory_order_relaxed))
        return std::min<int64_t>(rate, LEARNING_BYTES_PER_SECOND_);
    return rate;
}

}  // namespace _zyr::transport
