#include "engine/runtime/process/ZyruWakeCondition.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

namespace _zyr::util {

namespace {
uint32_t* address(std::atomic<uint32_t>& atomic) {
    return reinterpret_cast<uint32_t*>(&atomic);
}
}  // namespace

bool ZyruWakeCondition::_sleep(uint32_t seen, std::chrono::nanoseconds bound) noexcept {
    uint32_t word = _word.load();
    while ((word & ASLEEP) == 0) {
        if (word != seen) return true;
        if (_word.compare_exchange_weak(word, word | ASLEEP)) word |= ASLEEP;
    }
    if ((word & ~ASLEEP) != seen) return true;
    constexpr long long NANOS = 1000000000LL;
    struct timespec relative {};
    relative.tv_sec = static_cast<time_t>(bound.count() / NANOS);
    relative.tv_nsec = static_cast<long>(bound.count() % NANOS);
    // The kernel measures the relative time on the monotonic clock.
    const long result = ::syscall(SYS_futex, address(_word), FUTEX_WAIT_PRIVATE, word, &relative, nullptr, 0);
    return !(result == -1 && errno == ETIMEDOUT);
}

void ZyruWakeCondition::_wakeSleepers() noexcept {
    ::syscall(SYS_futex, address(_word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace _zyr::util
