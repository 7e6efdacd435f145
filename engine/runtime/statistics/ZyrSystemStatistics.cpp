#include "engine/runtime/statistics/ZyrSystemStatistics.h"

#include <cerrno>
#include <cinttypes>

#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/interprocess/ZyrSharedBlockOpener.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoSharedMemoryObject.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::_rt {

namespace {

const char* const CLAZZ = "_zyr::_rt::ZyrSystemStatistics";

void logCaught(const sefo::_rt::SefoException& e, int32_t line, const char* format) {
    if (ZYRLogGetLevel() > 2) {
        _SEFOLogInfo(CLAZZ, 0, line, format, e.getMessages().c_str());
    } else {
        _SEFOLogDebug(CLAZZ, 0, line, format, e.what());
    }
}

void zero(ZyrSystemStatisticsBlock& block) {
    block = ZyrSystemStatisticsBlock{};
}

}  // namespace

const char* const ZyrSystemStatistics::SYS_STAT_TX_SHM_NAME_BASE_ = "/zyr_sys_stat_tx";
const char* const ZyrSystemStatistics::SYS_STAT_RX_SHM_NAME_BASE_ = "/zyr_sys_stat_rx";
std::string ZyrSystemStatistics::SYS_STAT_TX_SHM_NAME_;
std::string ZyrSystemStatistics::SYS_STAT_RX_SHM_NAME_;

ZyrSystemStatistics::ZyrSystemStatistics() {
    _timeError = ::gettimeofday(&_created, nullptr) == 0 ? 0 : errno;
    if (_timeError != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Initializing a data and time on a statistics (err=%d).", _timeError);
    }
}

ZyrSystemStatistics::~ZyrSystemStatistics() {
    _destruct();
}

ZyrSystemStatistics& ZyrSystemStatistics::operator=(const ZyrSystemStatistics& other) {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

void ZyrSystemStatistics::_lock(const Direction& d, bool processOnly) {
    d.lock.lock();
    if (!processOnly && d.shm != nullptr) d.shm->lock();
}

void ZyrSystemStatistics::_unlock(const Direction& d, bool processOnly) {
    if (!processOnly && d.shm != nullptr) d.shm->unlock();
    d.lock.unlock();
}

void ZyrSystemStatistics::setup(bool shared, bool initial) {
    std::lock_guard<std::mutex> txHeld(_tx.lock);
    std::lock_guard<std::mutex> rxHeld(_rx.lock);
    if (shared) {
        _setupShared(_tx, true, initial);
        _setupShared(_rx, false, initial);
    } else {
        _setupPrivate();
    }
    _initial = initial;
}

void ZyrSystemStatistics::_setupPrivate() {
    zero(_tx.privateBlock);
    zero(_rx.privateBlock);
    _tx.block = &_tx.privateBlock;
    _rx.block = &_rx.privateBlock;
}

void ZyrSystemStatistics::_setupShared(Direction& d, bool tx, bool initial) {
    ZyrSharedBlockOpener::Opening opening = ZyrSharedBlockOpener::open(
        CLAZZ, tx ? SYS_STAT_TX_SHM_NAME_BASE_ : SYS_STAT_RX_SHM_NAME_BASE_,
        tx ? SYS_STAT_TX_SHM_NAME_ : SYS_STAT_RX_SHM_NAME_, initial, sizeof(ZyrSystemStatisticsBlock));
    sefo::io::SefoSharedMemoryObject* object = opening.object;
    auto* block = static_cast<ZyrSystemStatisticsBlock*>(object->mapped());
    object->lock();
    if (opening.created) {
        zero(*block);
        block->refCount = 1;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, tx ? "setup_shared_tx done (%u, initial)." : "setup_shared_rx (%u, initial).",
                      1u);
    } else {
        if (block->refCount == UINT32_MAX) {
            object->unlock();
            delete object;
            _SEFOLog(CLAZZ, 0, __LINE__, "Internal error.");
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
        }
        ++block->refCount;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, tx ? "setup_shared_tx done (%u)." : "setup_shared_rx done (%u).",
                      block->refCount);
    }
    object->unlock();
    d.shm = object;
    d.block = block;
}

void ZyrSystemStatistics::teardown() {
    std::lock_guard<std::mutex> txHeld(_tx.lock);
    std::lock_guard<std::mutex> rxHeld(_rx.lock);
    if (_tx.shm != nullptr) {
        _teardownShared(_tx, true);
    } else {
        _teardownPrivate(_tx);
    }
    if (_rx.shm != nullptr) {
        _teardownShared(_rx, false);
    } else {
        _teardownPrivate(_rx);
    }
}

void ZyrSystemStatistics::_teardownShared(Direction& d, bool tx) {
    d.shm->lock();
    const uint32_t before = d.block->refCount;
    const uint32_t count = before > 0 ? before - 1 : 0;
    d.block->refCount = count;
    if (before == 1) zero(*d.block);
    d.shm->unlock();
    try {
        if (count == 0) {
            d.shm->unlink();
            _SEFOLogDebug(CLAZZ, 0, __LINE__,
                          tx ? "teardown_shared_tx done (%u, unlinked)." : "teardown_shared_rx done (%u, unlinked).",
                          count);
        } else {
            d.shm->close();
            _SEFOLogDebug(CLAZZ, 0, __LINE__, tx ? "teardown_shared_tx done (%u)." : "teardown_shared_rx done (%u).",
                          count);
            if (_initial) {
                _SEFOLogDebug(CLAZZ, 0, __LINE__,
                              tx ? "teardown_shared_tx notice [might_be_left_over] (%s)."
                                 : "teardown_shared_rx done [might_be_left_over] (%s).",
                              (tx ? SYS_STAT_TX_SHM_NAME_ : SYS_STAT_RX_SHM_NAME_).c_str());
            }
        }
    } catch (const sefo::_rt::SefoException& e) {
        logCaught(e, __LINE__,
                  tx ? "Closing or unlinking share transport sending statistics was failed. %s"
                     : "Closing or unlinking share transport receiving statistics was failed. %s");
    }
    delete d.shm;
    d.shm = nullptr;
    d.block = nullptr;
}

void ZyrSystemStatistics::_teardownPrivate(Direction& d) {
    zero(d.privateBlock);
    d.block = nullptr;
}

void ZyrSystemStatistics::_add(Direction& d, uint64_t ZyrSystemStatisticsBlock::*field, uint64_t bytes) {
    _lock(d, false);
    if (d.block != nullptr) d.block->*field += bytes;
    _unlock(d, false);
}

uint64_t ZyrSystemStatistics::_read(const Direction& d, uint64_t ZyrSystemStatisticsBlock::*field) {
    _lock(d, false);
    const uint64_t value = d.block != nullptr ? d.block->*field : 0;
    _unlock(d, false);
    return value;
}

void ZyrSystemStatistics::updateTx(uint64_t bytes) {
    _add(_tx, &ZyrSystemStatisticsBlock::bytes, bytes);
}
void ZyrSystemStatistics::updateRx(uint64_t bytes) {
    _add(_rx, &ZyrSystemStatisticsBlock::bytes, bytes);
}
void ZyrSystemStatistics::updateTxAcquired(uint64_t bytes) {
    _add(_tx, &ZyrSystemStatisticsBlock::acquired, bytes);
}
void ZyrSystemStatistics::updateRxAcquired(uint64_t bytes) {
    _add(_rx, &ZyrSystemStatisticsBlock::acquired, bytes);
}

uint64_t ZyrSystemStatistics::tx() const {
    return _read(_tx, &ZyrSystemStatisticsBlock::bytes);
}
uint64_t ZyrSystemStatistics::rx() const {
    return _read(_rx, &ZyrSystemStatisticsBlock::bytes);
}
uint64_t ZyrSystemStatistics::txAcquired() const {
    return _read(_tx, &ZyrSystemStatisticsBlock::acquired);
}
uint64_t ZyrSystemStatistics::rxAcquired() const {
    return _read(_rx, &ZyrSystemStatisticsBlock::acquired);
}

uint32_t ZyrSystemStatistics::txReferenceCount() const {
    _lock(_tx, false);
    const uint32_t value = _tx.block != nullptr ? _tx.block->refCount : 0;
    _unlock(_tx, false);
    return value;
}

uint32_t ZyrSystemStatistics::rxReferenceCount() const {
    _lock(_rx, false);
    const uint32_t value = _rx.block != nullptr ? _rx.block->refCount : 0;
    _unlock(_rx, false);
    return value;
}

void ZyrSystemStatistics::query(ZyrSystemStatistics& target) const {
    if (&target == this) return;
    target._destruct();
    target._created = _created;
    target._timeError = _timeError;
    _lock(_tx, false);
    if (_tx.block != nullptr) {
        target._tx.privateBlock.bytes = _tx.block->bytes;
        target._tx.privateBlock.acquired = _tx.block->acquired;
        target._tx.block = &target._tx.privateBlock;
    }
    _lock(_rx, false);
    if (_rx.block != nullptr) {
        target._rx.privateBlock.bytes = _rx.block->bytes;
        target._rx.privateBlock.acquired = _rx.block->acquired;
        target._rx.block = &target._rx.privateBlock;
    }
    _unlock(_rx, false);
    _unlock(_tx, false);
}

void ZyrSystemStatistics::_copyInDeep(const ZyrSystemStatistics& other) {
    _created = other._created;
    _timeError = other._timeError;
    if (other._tx.block != nullptr) {
        _tx.privateBlock.bytes = other._tx.block->bytes;
        _tx.privateBlock.acquired = other._tx.block->acquired;
        _tx.block = &_tx.privateBlock;
    }
    if (other._rx.block != nullptr) {
        _rx.privateBlock.bytes = other._rx.block->bytes;
        _rx.privateBlock.acquired = other._rx.block->acquired;
        _rx.block = &_rx.privateBlock;
    }
}

void ZyrSystemStatistics::_printState(const Direction& d, bool tx) const {
    _lock(d, false);
    const ZyrSystemStatisticsBlock copy = d.block != nullptr ? *d.block : ZyrSystemStatisticsBlock{};
    _unlock(d, false);
    _SEFOLogDebug(
        CLAZZ, 0, __LINE__,
        tx ? "SystemStatTx[ref=%u, %" PRIu64 ", %" PRIu64 "]" : "SystemStatRx[ref=%u, %" PRIu64 ", %" PRIu64 "]",
        copy.refCount, copy.acquired, copy.bytes);
}

void ZyrSystemStatistics::resetProcessShared() noexcept {
    try {
        _printState(_tx, true);
        _printState(_rx, false);
    } catch (const sefo::_rt::SefoException& e) {
        logCaught(e, __LINE__, "%s");
    } catch (const std::exception& e) {
        _SEFOLog(CLAZZ, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLog(CLAZZ, 0, __LINE__, "Unexpected something as exception was caught.");
    }
}

void ZyrSystemStatistics::_destruct() {
    for (Direction* d : {&_tx, &_rx}) {
        delete d->shm;
        d->shm = nullptr;
        d->block = nullptr;
        zero(d->privateBlock);
    }
    _initial = false;
}

}  // namespace _zyr::_rt
