#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/runtime/interprocess/ZyrPayloadSpares.h"

namespace sefo::io {
class SefoSharedMemoryObject;
}

namespace _zyr::_rt {

// Accounting block of the payload memory, the same layout in private and in
// shared memory.
struct _ZYR__RT_MEM_MAN {
    uint32_t refCount;  // processes attached to a shared block; 0 in private mode
    uint32_t reserved;  // zero
    int64_t limit;      // maximum of acquired bytes; negative: no limit
    int64_t acquired;   // bytes held by all attached processes
};
static_assert(sizeof(_ZYR__RT_MEM_MAN) == 24, "accounting block layout");

// Zeroes the fields of a block; null is ignored.
void _initZYR__RT_MEM_MAN(_ZYR__RT_MEM_MAN* block);

// Hands out payload buffers from the heap and keeps the acquired total
// against a limit, in a block private to the process or shared by the
// processes of a server. A few large buffers given back are kept for the
// next request they fit (ZyrPayloadSpares; they no longer count as
// acquired).
class ZyrMemoryManager {
public:
    static const char* const MANAGER_SHM_NAME_BASE_;
    // Name of the shared block; empty until the first shared set-up.
    static std::string MANAGER_SHM_NAME_;

    // A new manager owned by the caller; limit is read as signed.
    static ZyrMemoryManager* createWithSetup(uint64_t limit, bool shared, bool initial);

    ZyrMemoryManager(int64_t limit, bool shared, bool initial);
    ZyrMemoryManager(const ZyrMemoryManager&) = delete;
    ZyrMemoryManager& operator=(const ZyrMemoryManager&) = delete;
    virtual ~ZyrMemoryManager();

    virtual void teardown();
    // Waits while the limit is reached; null when stopping or the heap fails.
    virtual void* _malloc(size_t size);
    // granted false: try again later; granted true with null: no buffer will
    // come. The alignment is not used: buffers have the heap's alignment.
    virtual void* _tryMalloc(size_t size, size_t alignment, bool* granted);
    // While the limit is reached, waits for a buffer to be given back, at
    // most one slice (16 ms): a _tryMalloc refused may be tried again then.
    virtual void _waitForRelease();
    virtual void _free(void* buffer);
    virtual void _resetAllocation() noexcept;
    virtual bool _reserve(int64_t size);
    virtual void _releaseReservation(int64_t size);

    // Read-outs of the accounting, under the block's lock.
    int64_t getAcquired();
    int64_t getOwnAcquired();
    int64_t getLimit();
    int64_t getReserved();
    uint32_t getReferenceCount();

private:
    void _setupShared(int64_t limit, bool initial);
    void _setupPrivate(int64_t limit);
    void _teardownAllocated();
    void _teardownShared();
    void _teardownPrivate();
    void* __malloc(size_t size);
    void* __mallocAndMapping(size_t size);
    void __printState();
    void _lockBlock();
    void _unlockBlock();
    // Sleeps up to 16 ms with the block's lock held on entry and on return.
    void _waitReleased();
    void _notifyAll();
    void _destructAllocated();
    void _destruct();

    bool _initial = false;
    std::mutex _lock;
    std::atomic<bool> _stopping{false};
    int64_t _ownAcquired = 0;
    std::condition_variable _released;
    _ZYR__RT_MEM_MAN _privateBlock{};
    sefo::io::SefoSharedMemoryObject* _shm = nullptr;
    _ZYR__RT_MEM_MAN* _block = nullptr;
    std::unordered_map<void*, size_t> _allocated;
    ZyrPayloadSpares _spares;  // under the block's lock
    int64_t _reserved = 0;
};

}  // namespace _zyr::_rt
