/*
 * Rations the bytes that connections may move in each direction, in intervals of a quarter second.
 * A setup points _block at a private record or at one mapped from shared memory, and the methods
 * that follow work through that pointer without caring which it is. Grants, limit changes and
 * reads take both locks through Held, while setup and teardown take the process mutex and lock the
 * shared block themselves. Setup has to come before acquire, which throws while no block is set;
 * after a teardown it returns 0 instead.
 */
#include "engine/transport/bandwidth/ZyrtBandwidthManager.h"

#include <cerrno>
#include <memory>

#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/interprocess/ZyrSharedBlockOpener.h"
#include "engine/transport/ZyrtClock.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoSharedMemoryObject.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {

const char* const CLAZZ = "_zyr::transport::ZyrtBandwidthManager";

// The caller passes its own line, so the log entry points at the catch site, and a format with
// exactly one %s for the text. Above log level 2 the entry goes out at info with getMessages(),
// otherwise at debug with what().
void logCaught(const sefo::_rt::SefoException& e, int32_t line, const char* format) {
    if (ZYRLogGetLevel() > 2) {
        _SEFOLogInfo(CLAZZ, 0, line, format, e.getMessages().c_str());
    } else {
        _SEFOLogDebug(CLAZZ, 0, line, format, e.what());
    }
}

}  // namespace

void _initZYR_TRANSPORT_BW_MAN(_ZYR_TRANSPORT_BW_MAN* block) noexcept {
    if (block != nullptr) *block = _ZYR_TRANSPORT_BW_MAN{};
}

// Holds both locks of a manager for one scope.
class ZyrtBandwidthManager::Held {
public:
    // If _lock throws, the object was never constructed and the destructor does not run, so _lock
    // has to leave nothing locked itself. The mutex is not recursive: a method holding a Held must
    // not call another that makes one.
    explicit Held(ZyrtBandwidthManager& manager) : _manager(manager) { _manager._lock(); }
    ~Held() { _manager._unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    ZyrtBandwidthManager& _manager;
};

ZyrtBandwidthManager ZyrtBandwidthManager::DEFAULT_MANAGER_INBOUND_(true);
ZyrtBandwidthManager ZyrtBandwidthManager::DEFAULT_MANAGER_OUTBOUND_(false);
const char* const ZyrtBandwidthManager::DEFAULT_MANAGER_INBOUND_SHM_NAME_BASE_ = "/zyr_bw_man_inbound";
const char* const ZyrtBandwidthManager::DEFAULT_MANAGER_OUTBOUND_SHM_NAME_BASE_ = "/zyr_bw_man_outbound";
std::string ZyrtBandwidthManager::DEFAULT_MANAGER_INBOUND_SHM_NAME_;
std::string ZyrtBandwidthManager::DEFAULT_MANAGER_OUTBOUND_SHM_NAME_;

ZyrtBandwidthManager* ZyrtBandwidthManager::getDefaultInstance(bool inbound) noexcept {
    return inbound ? &DEFAULT_MANAGER_INBOUND_ : &DEFAULT_MANAGER_OUTBOUND_;
}

ZyrtBandwidthManager::~ZyrtBandwidthManager() {
    delete _shm;
    _shm = nullptr;
    _block = nullptr;
}

// The name belongs to the direction and not to the instance: the reference leads to a static
// string, which _setupShared hands to the opener.
std::string& ZyrtBandwidthManager::_sharedName() const noexcept {
    return _inbound ? DEFAULT_MANAGER_INBOUND_SHM_NAME_ : DEFAULT_MANAGER_OUTBOUND_SHM_NAME_;
}

void ZyrtBandwidthManager::s_setup(bool inbound, bool shared, bool unique) {
    ZyrtBandwidthManager* manager = getDefaultInstance(inbound);
    manager->_inbound = inbound;
    manager->_setup(shared, unique);
}

void ZyrtBandwidthManager::s_teardown(bool inbound) {
    getDefaultInstance(inbound)->_teardown();
}

void ZyrtBandwidthManager::s_resetProcessShared(bool inbound) noexcept {
    try {
        getDefaultInstance(inbound)->_printState();
    } catch (const sefo::_rt::SefoException& e) {
        logCaught(e, __LINE__, "%s");
    } catch (const std::exception& e) {
        _SEFOLog(CLAZZ, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLog(CLAZZ, 0, __LINE__, "Unexpected something as exception was caught.");
    }
}

// The old block is dropped before the new one is opened. If opening throws, _block stays null with
// _tornDown false, so a later acquire throws an illegal state rather than using stale memory.
void ZyrtBandwidthManager::_setup(bool shared, bool unique) {
    std::lock_guard<std::mutex> held(_mutex);
    _tornDown = false;
    // An object still held here was inherited from the parent process: it is
    // released without touching the parent's reference count.
    delete _shm;
    _shm = nullptr;
    _block = nullptr;
    if (shared) {
        _setupShared(unique);
    } else {
        _setupPrivate();
    }
    _unique = unique;
}

void ZyrtBandwidthManager::_setupPrivate() noexcept {
    _initZYR_TRANSPORT_BW_MAN(&_privateBlock);
    // No total limit until one is set: a zero limit would starve every
    // connection that consults the manager.
    _privateBlock.totalLimit = -1;
    _block = &_privateBlock;
}

void ZyrtBandwidthManager::_setupShared(bool unique) {
    _zyr::_rt::ZyrSharedBlockOpener::Opening opening = _zyr::_rt::ZyrSharedBlockOpener::open(
        CLAZZ, _inbound ? DEFAULT_MANAGER_INBOUND_SHM_NAME_BASE_ : DEFAULT_MANAGER_OUTBOUND_SHM_NAME_BASE_,
        _sharedName(), unique, sizeof(_ZYR_TRANSPORT_BW_MAN));
    // Owns the mapping until the end of the method, so a throw on the way deletes it and leaves
    // _shm null.
    std::unique_ptr<sefo::io::SefoSharedMemoryObject> object(opening.object);
    auto* block = static_cast<_ZYR_TRANSPORT_BW_MAN*>(object->mapped());
    object->lock();
    if (opening.created) {
        _initZYR_TRANSPORT_BW_MAN(block);
        block->refCount = 1;
        block->totalLimit = -1;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_shared done (%u, initial).", 1u);
    } else {
        // One more attachment would wrap the count to 0, and the block would look unused while
        // processes still work on it. The unlock comes before the throw because the lock is not
        // tied to a scope here.
        if (block->refCount == UINT32_MAX) {
            object->unlock();
            _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
        }
        ++block->refCount;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_shared done (%u).", block->refCount);
    }
    object->unlock();
    _shm = object.release();
    _block = block;
}

void ZyrtBandwidthManager::_teardown() {
    // Only the mutex is taken, not a Held: _teardownShared locks the block itself and then clears
    // _shm, after which a Held could no longer unlock it.
    std::lock_guard<std::mutex> held(_mutex);
    if (_shm != nullptr) {
        _teardownShared();
    } else {
        _teardownPrivate();
    }
    _tornDown = true;
}

void ZyrtBandwidthManager::_teardownShared() {
    try {
        _shm->lock();
        const uint32_t before = _block->refCount;
        // Stops at 0 instead of wrapping. A count of 3 becomes 2 and the object is only closed; a
        // count of 1 becomes 0, the record is zeroed while still locked, and the name is unlinked.
        const uint32_t count = before > 0 ? before - 1 : 0;
        _block->refCount = count;
        if (before == 1) _initZYR_TRANSPORT_BW_MAN(_block);
        _shm->unlock();
        if (count == 0) {
            _shm->unlink();
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "teardown_shared (%u, unlinked).", count);
        } else {
            _shm->close();
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "teardown_shared (%u).", count);
            if (_unique) {
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "teardown_shared notice [might_be_left] (%s).",
                              _sharedName().c_str());
            }
        }
    } catch (const sefo::_rt::SefoException& e) {
        logCaught(e, __LINE__, "Closing or unlinking share bandwidth manager statistics was failed. %s");
    }
    // Runs after a caught failure too, so the manager ends detached either way.
    delete _shm;
    _shm = nullptr;
    _block = nullptr;
}

void ZyrtBandwidthManager::_teardownPrivate() noexcept {
    // On a repeated teardown _block is already null, which the initializer ignores.
    _initZYR_TRANSPORT_BW_MAN(_block);
    _block = nullptr;
}

void ZyrtBandwidthManager::_lock() {
    _mutex.lock();
    if (_shm == nullptr) return;
    // Gives the mutex back if locking the shared block throws; dismissed once both locks are held.
    sefo::_rt::SefoScopeGuard unlock([&] { _mutex.unlock(); });
    _shm->lock();
    unlock.dismiss();
}

void ZyrtBandwidthManager::_unlock() noexcept {
    if (_shm != nullptr) {
        try {
            _shm->unlock();
        } catch (const sefo::_rt::SefoException& e) {
            logCaught(e, __LINE__, "%s");
        }
    }
    // Released last, in reverse order of _lock, and also when unlocking the shared block failed,
    // so other threads of this process are not blocked for good.
    _mutex.unlock();
}

_ZYR_TRANSPORT_BW_MAN* ZyrtBandwidthManager::_checkBlock(int line) {
    if (_block == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return _block;
}

// Expects the caller to hold both locks and _block to be set.
void ZyrtBandwidthManager::_checkToReset() {
    struct timeval now;
    const int error = ZyrtClock::now(&now);
    if (error != 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, error);
    }
    _ZYR_TRANSPORT_BW_MAN* block = _block;
    const struct timeval start = {static_cast<time_t>(block->startSeconds),
                                  static_cast<suseconds_t>(block->startMicros)};
    const long long elapsed = ZyrtClock::elapsedMicros(start, now);
    // A start of 10.00 s and a now of 10.25 s give 250000 and begin a new interval. A negative
    // span means the clock went back; without that case no budget would come until it caught up.
    // Unspent budget is replaced, not carried over.
    if (elapsed >= INTERVAL_ || elapsed < 0) {
        if (block->totalLimit != -1) block->remaining = block->intervalBudget;
        block->acquired = 0;
        block->startSeconds = now.tv_sec;
        block->startMicros = static_cast<int32_t>(now.tv_usec);
    }
}

int ZyrtBandwidthManager::acquire(int bytes) {
    if (bytes < 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      "Invalid acquiring request to consume transport.");
    }
    Held held(*this);
    // Tested before _checkBlock, which would throw because teardown cleared the block.
    if (_tornDown) return 0;
    _ZYR_TRANSPORT_BW_MAN* block = _checkBlock(__LINE__);
    // An interval that is due ends before the grant, so the first request
    // after it already draws on the new budget.
    _checkToReset();
    int grant = bytes;
    if (block->totalLimit != -1) {
        // With 250000 bytes left, a request for 200000 is granted in full, the next for 100000
        // gets 50000, and later ones get 0 until the interval turns.
        if (block->remaining <= 0) {
            grant = 0;
        } else if (grant > block->remaining) {
            grant = static_cast<int>(block->remaining);
        }
        block->remaining -= grant;
    }
    block->acquired += grant;
    return grant;
}

void ZyrtBandwidthManager::setTotalBandwidthManagement(long long bitsPerSecond) {
    Held held(*this);
    if (_tornDown) return;
    _ZYR_TRANSPORT_BW_MAN* block = _checkBlock(__LINE__);
    long long limit = bitsPerSecond;
    if (limit > LIMIT_CEILING_) {
        limit = -1;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_total_bwmgt %s to unlimited [given_over_5gbps] (given : %lld bps).",
                      _direction(), bitsPerSecond);
    }
    block->totalLimit = limit;
    if (limit != -1) {
        // Bits per second become bytes per quarter second: 8000000 >> 2 is 2000000, and >> 3 gives
        // 250000. Limits from 0 to 31 come out as 0 and grant nothing. The new budget applies at
        // once, without waiting for the next interval.
        block->intervalBudget = limit >> INTERVAL_COUNT_SHIFT_ >> 3;
        block->remaining = block->intervalBudget;
    }
}

long long ZyrtBandwidthManager::getTotalLimitation() {
    Held held(*this);
    if (_tornDown) return 0;
    return _checkBlock(__LINE__)->totalLimit;
}

void ZyrtBandwidthManager::registerBandwidthManagement(ZyrtBandwidthManagedChannelContext* context) {
    if (context == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    Held held(*this);
}

void ZyrtBandwidthManager::unregisterBandwidthManagement(ZyrtBandwidthManagedChannelContext* context) {
    if (context == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    Held held(*this);
}

void ZyrtBandwidthManager::updateBandwidthManagement(ZyrtBandwidthManagedChannelContext* context,
                                                     long long /*bitsPerSecond*/) {
    if (context == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    Held held(*this);
}

void ZyrtBandwidthManager::_printState() {
    // Copied under the locks and logged after their release, so logging does not hold up grants.
    // Without a block the zeros are printed.
    _ZYR_TRANSPORT_BW_MAN copy{};
    {
        Held held(*this);
        if (_block != nullptr) copy = *_block;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "print_state [ref=%u, %lld/%lld, inbound=%d]", copy.refCount,
                  static_cast<long long>(copy.acquired), static_cast<long long>(copy.totalLimit), _inbound ? 1 : 0);
}

uint32_t ZyrtBandwidthManager::_getReferenceCount() {
    Held held(*this);
    return _shm != nullptr && _block != nullptr ? _block->refCount : 0;
}

}  // namespace _zyr::transport
