#include "engine/transfer/VuriTransferIOManagedContext.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

#include "engine/operations/VuriException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::VuriTransferIOManagedContext";

int64_t microsecondsBetween(const struct timespec& from, const struct timespec& to) {
    return (to.tv_sec - from.tv_sec) * 1000000 + (to.tv_nsec - from.tv_nsec) / 1000;
}
}  // namespace

VuriTransferIOManagedContext::VuriTransferIOManagedContext() {
    _throughput.init(static_cast<int>(PERIOD_MICROSECONDS_));
    _periodStart = _now();
}

struct timespec VuriTransferIOManagedContext::_now() {
    struct timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        const int e = errno;
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    return now;
}

void VuriTransferIOManagedContext::setBandwidthManagement(int64_t bitsPerSecond) {
    const struct timespec now = _now();
    std::lock_guard<std::mutex> guard(_mutex);
    _limitation = bitsPerSecond > 0 ? bitsPerSecond : NONE_;
    _carriedBits = 0;
    _startPeriod(now);
    if (_limitation != NONE_)
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_bw_manager limit set %lld bps", static_cast<long long>(_limitation));
}

bool VuriTransferIOManagedContext::isBandwidthManaged() const {
    return _limitation.load(std::memory_order_relaxed) != NONE_;
}

int64_t VuriTransferIOManagedContext::getLimitation() const {
    return _limitation.load(std::memory_order_relaxed);
}

// A quarter of the bytes per second, with the bits short of a whole byte
// carried over.
void VuriTransferIOManagedContext::_startPeriod(const struct timespec& now) {
    if (_limitation == NONE_) {
        _periodBudget = 0;
    } else {
        const int64_t bits = (_limitation & 31) + _carriedBits;
        _periodBudget = (_limitation >> 5) + (bits >> 5);
        _carriedBits = bits & 31;
    }
    _budget = _periodBudget;
    _acquired = 0;
    _periodStart = now;
}

void VuriTransferIOManagedContext::_checkToReset() {
    const struct timespec now = _now();
    if (microsecondsBetween(_periodStart, now) < PERIOD_MICROSECONDS_) return;
    _throughput.addBytesTransfered(static_cast<long long>(_acquired));
    _startPeriod(now);
}

int32_t VuriTransferIOManagedContext::acquire(int32_t bytes) {
    if (bytes < 0)
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      "Invalid acquiring request to consume transport.");
    std::lock_guard<std::mutex> guard(_mutex);
    int32_t grant = bytes;
    if (_limitation != NONE_) {
        grant = _budget > 0 ? static_cast<int32_t>(std::min<int64_t>(bytes, _budget)) : 0;
        _budget -= grant;
        _granted += static_cast<uint64_t>(grant);
    }
    _acquired += static_cast<uint64_t>(grant);
    _checkToReset();
    return grant;
}

int32_t VuriTransferIOManagedContext::acquireWaiting(int32_t bytes, const std::function<bool()>& aborting) {
    static constexpr int BACK_OFF_MICROSECONDS[] = {0, 1000, 2000, 4000, 8000, 16000};
    int32_t grant = acquire(bytes);
    for (size_t attempt = 0; grant == 0 && bytes > 0; ++attempt) {
        if (aborting && aborting()) throw _zyr::driver::VuriException(CLAZZ, __LINE__, true);
        const size_t step = std::min(attempt, std::size(BACK_OFF_MICROSECONDS) - 1);
        // The budget comes back with the next quarter of a second: the
        // pauses pace the transfer to its limit, they wait for no event.
        std::this_thread::sleep_for(std::chrono::microseconds(BACK_OFF_MICROSECONDS[step]));
        grant = acquire(bytes);
    }
    return grant;
}

void VuriTransferIOManagedContext::giveBack(int64_t bytes) {
    if (bytes <= 0) return;
    std::lock_guard<std::mutex> guard(_mutex);
    if (_limitation == NONE_) return;
    _budget = std::min(_budget + bytes, _periodBudget);
    _acquired -= std::min(static_cast<uint64_t>(bytes), _acquired);
    _granted -= std::min(static_cast<uint64_t>(bytes), _granted);
}

uint64_t VuriTransferIOManagedContext::getGrantedBytes() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _granted;
}

double VuriTransferIOManagedContext::getThroughput(int32_t window, bool* complete) {
    return _throughput.getThroughput(window, complete);
}

}  // namespace _zyr::driver::transfer
