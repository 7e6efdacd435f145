#include "engine/runtime/interprocess/ZyrMemoryManager.h"

#include <chrono>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/interprocess/ZyrSharedBlockOpener.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoSharedMemoryObject.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::_rt {

namespace {

const char* const CLAZZ = "_zyr::_rt::ZyrMemoryManager";

constexpr uint32_t WAIT_SLICE_MILLIS = 16;

// The engine's way of logging an exception that is caught and not passed on.
void logCaught(const sefo::_rt::SefoException& e, int32_t line, const char* prefix) {
    if (ZYRLogGetLevel() > 2) {
        _SEFOLogInfo(CLAZZ, 0, line, prefix, e.getMessages().c_str());
    } else {
        _SEFOLogDebug(CLAZZ, 0, line, prefix, e.what());
    }
}

}  // namespace

const char* const ZyrMemoryManager::MANAGER_SHM_NAME_BASE_ = "/zyr_mem_man";
std::string ZyrMemoryManager::MANAGER_SHM_NAME_;

void _initZYR__RT_MEM_MAN(_ZYR__RT_MEM_MAN* block) {
    if (block == nullptr) return;
    block->refCount = 0;
    block->reserved = 0;
    block->limit = 0;
    block->acquired = 0;
}

ZyrMemoryManager* ZyrMemoryManager::createWithSetup(uint64_t limit, bool shared, bool initial) {
    try {
        return new ZyrMemoryManager(static_cast<int64_t>(limit), shared, initial);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrMemoryManager::ZyrMemoryManager(int64_t limit, bool shared, bool initial) {
    if (shared) {
        _setupShared(limit, initial);
    } else {
        _setupPrivate(limit);
    }
    _initial = initial;
}

ZyrMemoryManager::~ZyrMemoryManager() {
    _destruct();
}

void ZyrMemoryManager::_setupPrivate(int64_t limit) {
    _initZYR__RT_MEM_MAN(&_privateBlock);
    _privateBlock.limit = limit;
    _block = &_privateBlock;
}

void ZyrMemoryManager::_setupShared(int64_t limit, bool initial) {
    ZyrSharedBlockOpener::Opening opening =
        ZyrSharedBlockOpener::open(CLAZZ, MANAGER_SHM_NAME_BASE_, MANAGER_SHM_NAME_, initial, sizeof(_ZYR__RT_MEM_MAN));
    sefo::io::SefoSharedMemoryObject* object = opening.object;
    auto* block = static_cast<_ZYR__RT_MEM_MAN*>(object->mapped());
    object->lock();
    if (opening.created) {
        _initZYR__RT_MEM_MAN(block);
        block->refCount = 1;
        block->limit = limit;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_shared done (%u, initial).", 1u);
    } else {
        if (block->refCount == UINT32_MAX) {
            object->unlock();
            delete object;
            _SEFOLog(CLAZZ, 0, __LINE__, "Internal error.");
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
        }
        ++block->refCount;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_shared done (%u).", block->refCount);
    }
    object->unlock();
    _shm = object;
    _block = block;
}

void ZyrMemoryManager::_lockBlock() {
    if (_shm != nullptr) {
        _shm->lock();
    } else {
        _lock.lock();
    }
}

void ZyrMemoryManager::_unlockBlock() {
    if (_shm != nullptr) {
        _shm->unlock();
    } else {
        _lock.unlock();
    }
}

void ZyrMemoryManager::_waitReleased() {
    if (_shm != nullptr) {
        try {
            _shm->wait(WAIT_SLICE_MILLIS);
        } catch (...) {
            // A time-out or a failed wait only ends this slice.
        }
        return;
    }
    std::unique_lock<std::mutex> held(_lock, std::adopt_lock);
    _released.wait_for(held, std::chrono::milliseconds(WAIT_SLICE_MILLIS));
    held.release();
}

void ZyrMemoryManager::_notifyAll() {
    if (_shm != nullptr) {
        try {
            _shm->notifyAll();
        } catch (...) {
            // Waiters re-check every slice anyway.
        }
    } else {
        _released.notify_all();
    }
}

void* ZyrMemoryManager::_malloc(size_t size) {
    if (_stopping) return nullptr;
    return __malloc(size);
}

void* ZyrMemoryManager::__malloc(size_t size) {
    _lockBlock();
    void* buffer = nullptr;
    while (!_stopping && _block != nullptr) {
        if (_block->limit < 0 || _block->acquired < _block->limit) {
            buffer = __mallocAndMapping(size);
            break;
        }
        _waitReleased();
    }
    _unlockBlock();
    return buffer;
}

// Called with the block's lock held.
void* ZyrMemoryManager::__mallocAndMapping(size_t size) {
    void* buffer = _spares.take(size);
    if (buffer == nullptr) buffer = ZyrPayloadSpares::allocate(size);
    if (buffer == nullptr) return nullptr;
    try {
        _allocated.emplace(buffer, size);
    } catch (const std::bad_alloc&) {
        std::free(buffer);
        return nullptr;
    }
    if (_block->limit >= 0) {
        _block->acquired += static_cast<int64_t>(size);
        _ownAcquired += static_cast<int64_t>(size);
    }
    return buffer;
}

void* ZyrMemoryManager::_tryMalloc(size_t size, size_t /*alignment*/, bool* granted) {
    if (granted == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_stopping || _block == nullptr) {
        *granted = true;
        return nullptr;
    }
    void* buffer = nullptr;
    _lockBlock();
    if (_block == nullptr) {
        *granted = true;
    } else if (_block->limit < 0 || _block->acquired < _block->limit) {
        *granted = true;
        buffer = __mallocAndMapping(size);
    } else {
        *granted = false;
    }
    _unlockBlock();
    return buffer;
}

void ZyrMemoryManager::_waitForRelease() {
    if (_stopping || _block == nullptr) return;
    _lockBlock();
    if (!_stopping && _block != nullptr && _block->limit >= 0 && _block->acquired >= _block->limit) _waitReleased();
    _unlockBlock();
}

void ZyrMemoryManager::_free(void* buffer) {
    if (_stopping || buffer == nullptr || _block == nullptr) return;
    _lockBlock();
    auto it = _allocated.find(buffer);
    if (it == _allocated.end()) {
        _unlockBlock();
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The given allocated memory might be already released.");
        return;
    }
    const size_t size = it->second;
    _allocated.erase(it);
    if (_stopping || !_spares.keep(buffer)) std::free(buffer);
    if (_block->limit >= 0) {
        _block->acquired -= static_cast<int64_t>(size);
        _ownAcquired -= static_cast<int64_t>(size);
        _notifyAll();
    }
    _unlockBlock();
}

bool ZyrMemoryManager::_reserve(int64_t size) {
    _lockBlock();
    bool granted = true;
    if (_block != nullptr && _block->limit >= 0 && _reserved + size >= _block->limit) {
        granted = false;
    } else {
        _reserved += size;
    }
    _unlockBlock();
    return granted;
}

void ZyrMemoryManager::_releaseReservation(int64_t size) {
    _lockBlock();
    if (_block != nullptr && _block->limit >= 0) {
        if (_reserved < size) {
            const int64_t reserved = _reserved;
            _unlockBlock();
            throw sefo::_rt::SefoIllegalArgumentException(
                CLAZZ, __LINE__,
                "Size to release in memory manager is over the reserved one already (size=" + std::to_string(size) +
                    ", reserved =" + std::to_string(reserved) + ").");
        }
        _reserved -= size;
    }
    _unlockBlock();
}

// Called with the block's lock held.
void ZyrMemoryManager::__printState() {
    if (_block == nullptr) return;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "print_state ref=%u, %" PRId64 "(%" PRId64 ")/%" PRId64 ".", _block->refCount,
                  _block->acquired, _ownAcquired, _block->limit);
}

void ZyrMemoryManager::_resetAllocation() noexcept {
    // Taken under the block's lock: the attached processes change the same
    // counts under it.
    _lockBlock();
    try {
        if (_block != nullptr) {
            __printState();
            if (_block->refCount >= 2 && _block->acquired > 0) {
                _SEFOLogInfo(CLAZZ, 0, __LINE__,
                             "Reseting the acquisition for memory allocation that is inconsistent due to unexpected "
                             "crashes of vuri_session (ref=%u, %" PRId64 " => %" PRId64 ").",
                             _block->refCount, _block->acquired, int64_t(0));
            }
            _block->acquired = 0;
            _ownAcquired = 0;
            __printState();
        }
    } catch (const sefo::_rt::SefoException& e) {
        logCaught(e, __LINE__, "%s");
    } catch (const std::exception& e) {
        _SEFOLog(CLAZZ, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLog(CLAZZ, 0, __LINE__, "Unexpected something as exception was caught.");
    }
    _unlockBlock();
}

void ZyrMemoryManager::teardown() {
    _stopping = true;
    _teardownAllocated();
    if (_shm != nullptr) {
        _teardownShared();
    } else {
        _teardownPrivate();
    }
}

void ZyrMemoryManager::_teardownAllocated() {
    if (_block == nullptr) return;
    _lockBlock();
    const bool limited = _block->limit >= 0;
    for (const auto& entry : _allocated) {
        std::free(entry.first);
        if (limited) {
            _block->acquired -= static_cast<int64_t>(entry.second);
            _ownAcquired -= static_cast<int64_t>(entry.second);
        }
    }
    _allocated.clear();
    _spares.clear();
    if (limited) _notifyAll();
    _unlockBlock();
}

void ZyrMemoryManager::_teardownShared() {
    _shm->lock();
    const uint32_t before = _block->refCount;
    const uint32_t count = before > 0 ? before - 1 : 0;
    _block->refCount = count;
    if (before == 1) _initZYR__RT_MEM_MAN(_block);
    _shm->unlock();
    try {
        if (count == 0) {
            _shm->unlink();
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "teardown_shared done (%u, unlinked).", count);
        } else {
            _shm->close();
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "teardown_shared done (%u).", count);
            if (_initial) {
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "teardown_shared notice [might_be_left_over] (%s).",
                              MANAGER_SHM_NAME_.c_str());
            }
        }
    } catch (const sefo::_rt::SefoException& e) {
        logCaught(e, __LINE__, "Closing or unlinking share memory manager was failed. %s");
    }
    delete _shm;
    _shm = nullptr;
    _block = nullptr;
}

void ZyrMemoryManager::_teardownPrivate() {
    _initZYR__RT_MEM_MAN(&_privateBlock);
    _block = nullptr;
}

int64_t ZyrMemoryManager::getAcquired() {
    _lockBlock();
    const int64_t value = _block != nullptr ? _block->acquired : 0;
    _unlockBlock();
    return value;
}

int64_t ZyrMemoryManager::getOwnAcquired() {
    _lockBlock();
    const int64_t value = _ownAcquired;
    _unlockBlock();
    return value;
}

int64_t ZyrMemoryManager::getLimit() {
    _lockBlock();
    const int64_t value = _block != nullptr ? _block->limit : 0;
    _unlockBlock();
    return value;
}

int64_t ZyrMemoryManager::getReserved() {
    _lockBlock();
    const int64_t value = _reserved;
    _unlockBlock();
    return value;
}

uint32_t ZyrMemoryManager::getReferenceCount() {
    _lockBlock();
    const uint32_t value = _block != nullptr ? _block->refCount : 0;
    _unlockBlock();
    return value;
}

void ZyrMemoryManager::_destructAllocated() {
    for (const auto& entry : _allocated) std::free(entry.first);
    _allocated.clear();
    _spares.clear();
}

void ZyrMemoryManager::_destruct() {
    delete _shm;
    _shm = nullptr;
    _block = nullptr;
    _destructAllocated();
    _ownAcquired = 0;
    _reserved = 0;
    _initZYR__RT_MEM_MAN(&_privateBlock);
}

}  // namespace _zyr::_rt
