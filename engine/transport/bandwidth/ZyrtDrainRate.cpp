#include "engine/transport/bandwidth/ZyrtDrainRate.h"

#include <algorithm>

namespace _zyr::transport {

namespace {
// The rate follows about the last quarter second of the calls: the sums are
// halved together whenever they pass it.
constexpr int64_t SPAN_NANOS_ = 250'000'000;
// A call under way this long bounds the rate by its own bytes.
constexpr int64_t WAITING_NANOS_ = 1'000'000;

int64_t nanosOf(ZyrtDrainRate::Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
}  // namespace

ZyrtDrainRate::ZyrtDrainRate() noexcept
    : _bytes(FIRST_BYTES_PER_SECOND_ * SPAN_NANOS_ / 1'000'000'000),
      _nanoseconds(SPAN_NANOS_),
      _rate(FIRST_BYTES_PER_SECOND_) {}

void ZyrtDrainRate::begin(uint64_t bytes) noexcept {
    _began = Clock::now();
    _callBytes.store(bytes, std::memory_order_relaxed);
    _callSince.store(nanosOf(_began), std::memory_order_release);
}

void ZyrtDrainRate::end(uint64_t taken) noexcept {
    _callSince.store(0, std::memory_order_relaxed);
    _bytes += taken;
    _nanoseconds +=
        std::max<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - _began).count(), 0);
    if (_nanoseconds > SPAN_NANOS_) {
        _bytes /= 2;
        _nanoseconds /= 2;
    }
    const double rate = static_cast<double>(_bytes) * 1e9 / static_cast<double>(std::max<int64_t>(_nanoseconds, 1));
    _rate.store(rate >= 9e18 ? INT64_MAX : static_cast<int64_t>(rate), std::memory_order_relaxed);
}

int64_t ZyrtDrainRate::bytesPerSecond() const noexcept {
    const int64_t rate = _rate.load(std::memory_order_relaxed);
    const int64_t since = _callSince.load(std::memory_order_acquire);
    if (since == 0) return rate;
    const int64_t waited = nanosOf(Clock::now()) - since;
    if (waited < WAITING_NANOS_) return rate;
    const double bound =
        static_cast<double>(_callBytes.load(std::memory_order_relaxed)) * 1e9 / static_cast<double>(waited);
    return std::min<int64_t>(rate, static_cast<int64_t>(bound));
}

}  // namespace _zyr::transport
