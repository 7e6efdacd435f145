#include "engine/transport/bandwidth/ZyrtBandwidthManagedChannelContext.h"

#include <algorithm>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/transport/bandwidth/ZyrtBandwidthManager.h"
#include "engine/transport/ZyrtClock.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {

const char* const CLAZZ = "_zyr::transport::ZyrtBandwidthManagedChannelContext";

// A limit in bits per second becomes an interval's budget in bytes by this
// shift; the bits it drops are the part of a byte carried on.
constexpr int BUDGET_SHIFT = ZyrtBandwidthManagedChannelContext::INTERVAL_COUNT_SHIFT_ + 3;
constexpr long long BUDGET_PART = (1LL << BUDGET_SHIFT) - 1;

}  // namespace

ZyrtBandwidthManagedChannelContext::ZyrtBandwidthManagedChannelContext() {
    _throughput.init(static_cast<int>(INTERVAL_));
}

void ZyrtBandwidthManagedChannelContext::loadManager() {
    std::lock_guard<std::mutex> held(_mutex);
    _manager = ZyrtBandwidthManager::getDefaultInstance(_inbound);
}

void ZyrtBandwidthManagedChannelContext::unloadManager() {
    std::lock_guard<std::mutex> held(_mutex);
    _manager = nullptr;
}

void ZyrtBandwidthManagedChannelContext::setParentBandwidthManagement(ZyrtBandwidthManagedChannelContext* parent) {
    std::lock_guard<std::mutex> held(_mutex);
    _parent = parent;
}

void ZyrtBandwidthManagedChannelContext::setBandwidthManagement(long long bitsPerSecond) {
    std::lock_guard<std::mutex> held(_mutex);
    _limitation = bitsPerSecond;
    if (_limitation > ZyrtBandwidthManager::LIMIT_CEILING_) {
        _limitation = -1;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_bwmgt %s to unlimited [given_over_5gbps] (given : %lld bps).",
                      _direction(), bitsPerSecond);
    }
    if (_limited()) {
        _intervalBudget = _toBytes(_limitation >> INTERVAL_COUNT_SHIFT_);
        _carriedBits = 0;
        _updateLimitCounter();
    }
    struct timeval now;
    const int error = ZyrtClock::now(&now);
    if (error != 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, error);
    }
    _intervalStart = now;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_bwmgt %s set %lld", _direction(), _limitation);
}

bool ZyrtBandwidthManagedChannelContext::isBandwidthManaged() const {
    std::lock_guard<std::mutex> held(_mutex);
    return _limited();
}

long long ZyrtBandwidthManagedChannelContext::getLimitation() const {
    std::lock_guard<std::mutex> held(_mutex);
    return _limitation;
}

long long ZyrtBandwidthManagedChannelContext::getLimitationInForce() const {
    std::lock_guard<std::mutex> held(_mutex);
    long long lowest = _limitation;
    const auto lower = [&lowest](long long limit) {
        if (limit > 0 && limit <= ZyrtBandwidthManager::LIMIT_CEILING_ && (lowest < 0 || limit < lowest))
            lowest = limit;
    };
    if (_parent != nullptr) lower(_parent->getLimitationInForce());
    if (_manager != nullptr && !_noAcquisitionByManager) lower(_manager->getTotalLimitation());
    return lowest;
}

void ZyrtBandwidthManagedChannelContext::_updateLimitCounter() noexcept {
    if (_limited()) _remaining = _intervalBudget;
}

// The part of a byte an interval's budget drops is carried into the next
// intervals until it makes a whole byte: a limit of N bytes a second moves N
// bytes a second however small. Dropped, a limit under a byte an interval
// had a budget of nothing, and the first message under it waited for ever;
// a larger one moved up to a byte an interval less than it said.
void ZyrtBandwidthManagedChannelContext::_refill() noexcept {
    _updateLimitCounter();
    if (_limitation <= 0) return;
    const long long bits = (_limitation & BUDGET_PART) + _carriedBits;
    _remaining += bits >> BUDGET_SHIFT;
    _carriedBits = bits & BUDGET_PART;
}

int ZyrtBandwidthManagedChannelContext::_limit(int bytes) const noexcept {
    if (!_limited()) return bytes;
    if (_remaining <= 0) return 0;
    return bytes < _remaining ? bytes : static_cast<int>(_remaining);
}

void ZyrtBandwidthManagedChannelContext::_updateAcquried(int bytes) noexcept {
    if (_limited()) _remaining -= bytes;
    _acquired += bytes;
}

void ZyrtBandwidthManagedChannelContext::_revertAcquried(int bytes) noexcept {
    if (_limited()) _remaining += bytes;
    _acquired -= bytes;
}

void ZyrtBandwidthManagedChannelContext::_checkToReset() {
    struct timeval now;
    const int error = ZyrtClock::now(&now);
    if (error != 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, error);
    }
    const long long elapsed = ZyrtClock::elapsedMicros(_intervalStart, now);
    if (elapsed >= INTERVAL_ || elapsed < 0) {
        // An unused rest of the budget is not carried over, only the part
        // of a byte no budget could grant yet.
        _refill();
        _throughput.addBytesTransfered(_acquired);
        _acquired = 0;
        // A reader that comes back a little late for the next interval
        // still has it begin where the last ended: begun when it came, each
        // interval lost what the reader was late, up to a sixth of the rate
        // on a loaded machine. One that comes later, or whose clock went
        // back, begins a new interval now.
        _intervalStart =
            elapsed >= 0 && elapsed < 2 * INTERVAL_ ? ZyrtClock::addMicros(_intervalStart, INTERVAL_) : now;
    }
}

long long ZyrtBandwidthManagedChannelContext::microsecondsToRefill() const {
    struct timeval now;
    if (ZyrtClock::now(&now) != 0) return 1;
    std::lock_guard<std::mutex> held(_mutex);
    const long long elapsed = ZyrtClock::elapsedMicros(_intervalStart, now);
    long long left = elapsed < 0 ? 1 : std::clamp<long long>(INTERVAL_ - elapsed, 1, INTERVAL_);
    if (_parent != nullptr) left = std::min(left, _parent->microsecondsToRefill());
    return left;
}

int ZyrtBandwidthManagedChannelContext::acquire(int bytes) {
    if (bytes < 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      "Invalid acquiring request to consume transport.");
    }
    std::lock_guard<std::mutex> held(_mutex);
    // An interval that is due ends before the grant (also for a request of
    // 0), so a starved caller draws on the new budget at its first request.
    _checkToReset();
    int grant = _limit(bytes);
    int parentGrant = 0;
    if (grant > 0 && _parent != nullptr) {
        parentGrant = _parent->acquire(grant);
        grant = parentGrant > 0 ? parentGrant : 0;
    }
    if (grant > 0 && _manager != nullptr && !_noAcquisitionByManager) {
        grant = _manager->acquire(grant);
        if (_parent != nullptr && grant < parentGrant) {
            // The session's bucket gave more than the process allows: it gets
            // the difference back.
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "acquire revert %ld", static_cast<long>(parentGrant - grant));
            _parent->revertAcquired(parentGrant - grant);
        }
    }
    if (grant < 0) grant = 0;
    _updateAcquried(grant);
    return grant;
}

void ZyrtBandwidthManagedChannelContext::revertAcquired(int bytes) {
    std::lock_guard<std::mutex> held(_mutex);
    _revertAcquried(bytes);
}

void ZyrtBandwidthManagedChannelContext::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrtBandwidthManagedChannelContext::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

}  // namespace _zyr::transport
