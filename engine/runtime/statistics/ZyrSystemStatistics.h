#pragma once

#include <sys/time.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace sefo::io {
class SefoSharedMemoryObject;
}

namespace _zyr::_rt {

// Byte counters of one direction, the same layout in private and in shared
// memory.
struct ZyrSystemStatisticsBlock {
    uint32_t refCount;  // processes attached to a shared block; 0 in private mode
    uint32_t reserved;  // zero
    uint64_t bytes;     // bytes sent (transmit) or received (receive)
    uint64_t acquired;  // bytes granted by bandwidth control
};
static_assert(sizeof(ZyrSystemStatisticsBlock) == 24, "counter block layout");

// The process-wide byte counters of the transports, private to the process
// or in named shared memory for all processes of a server.
class ZyrSystemStatistics {
public:
    static const char* const SYS_STAT_TX_SHM_NAME_BASE_;
    static const char* const SYS_STAT_RX_SHM_NAME_BASE_;
    static std::string SYS_STAT_TX_SHM_NAME_;
    static std::string SYS_STAT_RX_SHM_NAME_;

    ZyrSystemStatistics();
    ZyrSystemStatistics(const ZyrSystemStatistics&) = delete;
    // Deletes its own shared-memory objects and becomes a private copy of other.
    ZyrSystemStatistics& operator=(const ZyrSystemStatistics& other);
    virtual ~ZyrSystemStatistics();

    void setup(bool shared, bool initial);
    void teardown();

    void updateTx(uint64_t bytes);
    void updateRx(uint64_t bytes);
    void updateTxAcquired(uint64_t bytes);
    void updateRxAcquired(uint64_t bytes);

    uint64_t tx() const;
    uint64_t rx() const;
    uint64_t txAcquired() const;
    uint64_t rxAcquired() const;

    // Copies the counters into private blocks of target.
    void query(ZyrSystemStatistics& target) const;
    // Logs the state of both directions; changes nothing.
    void resetProcessShared() noexcept;

    // Reference count of a direction's block (0 without block).
    uint32_t txReferenceCount() const;
    uint32_t rxReferenceCount() const;

private:
    // One direction: its mutex, private block, shared object and block pointer.
    struct Direction {
        mutable std::mutex lock;
        ZyrSystemStatisticsBlock privateBlock{};
        sefo::io::SefoSharedMemoryObject* shm = nullptr;
        ZyrSystemStatisticsBlock* block = nullptr;
    };

    // processOnly: only the direction's mutex, not the block's lock.
    static void _lock(const Direction& d, bool processOnly);
    static void _unlock(const Direction& d, bool processOnly);
    void _setupShared(Direction& d, bool tx, bool initial);
    void _setupPrivate();
    void _teardownShared(Direction& d, bool tx);
    static void _teardownPrivate(Direction& d);
    static void _add(Direction& d, uint64_t ZyrSystemStatisticsBlock::*field, uint64_t bytes);
    static uint64_t _read(const Direction& d, uint64_t ZyrSystemStatisticsBlock::*field);
    void _printState(const Direction& d, bool tx) const;
    void _copyInDeep(const ZyrSystemStatistics& other);
    void _destruct();

    Direction _tx;
    Direction _rx;
    struct timeval _created {};
    int32_t _timeError = 0;
    bool _initial = false;
};

}  // namespace _zyr::_rt
