#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace sefo::io {
class SefoSharedMemoryObject;
}

namespace _zyr::transport {

class ZyrtBandwidthManagedChannelContext;

// The token bucket of one direction for the whole process, or, in
// process-shared mode, for every process attached to the same shared block.
struct _ZYR_TRANSPORT_BW_MAN {
    uint32_t refCount;       // processes attached to a shared block
    int64_t totalLimit;      // bits per second, -1 unlimited
    int64_t intervalBudget;  // bytes per interval
    int64_t remaining;       // bytes still grantable in the current interval
    int64_t acquired;        // bytes granted in the current interval
    int64_t startSeconds;    // start of the current interval
    int32_t startMicros;
};

// Zeroes the record; a null pointer is ignored.
void _initZYR_TRANSPORT_BW_MAN(_ZYR_TRANSPORT_BW_MAN* block) noexcept;

// The process-wide bandwidth manager of one direction. Connection buckets
// that load it ask it for every grant after their own and their session's
// bucket. Lock order: the process lock, then the shared block's lock.
class ZyrtBandwidthManager {
public:
    static constexpr long long INTERVAL_ = 250000;
    static constexpr int INTERVAL_COUNT_ = 4;
    static constexpr int INTERVAL_COUNT_SHIFT_ = 2;
    // Limits above this many bits per second, of a bucket or of the
    // manager, are treated as no limit.
    static constexpr long long LIMIT_CEILING_ = 10000000000LL;

    static ZyrtBandwidthManager DEFAULT_MANAGER_INBOUND_;
    static ZyrtBandwidthManager DEFAULT_MANAGER_OUTBOUND_;
    static const char* const DEFAULT_MANAGER_INBOUND_SHM_NAME_BASE_;
    static const char* const DEFAULT_MANAGER_OUTBOUND_SHM_NAME_BASE_;
    // Names of the shared blocks in use; empty until a process-shared setup.
    static std::string DEFAULT_MANAGER_INBOUND_SHM_NAME_;
    static std::string DEFAULT_MANAGER_OUTBOUND_SHM_NAME_;

    static ZyrtBandwidthManager* getDefaultInstance(bool inbound) noexcept;

    // Sets the direction's manager up in private memory or, when shared, in
    // a named shared block: the initial process (unique) creates a new block
    // under a fresh name, the others attach to the name they inherited.
    static void s_setup(bool inbound, bool shared, bool unique);
    // Detaches from the shared block (the last process removes its name) or
    // zeroes the private one; afterwards the manager grants nothing.
    static void s_teardown(bool inbound);
    // Logs the direction's state at DEBUG; changes nothing, never throws.
    static void s_resetProcessShared(bool inbound) noexcept;

    explicit ZyrtBandwidthManager(bool inbound = false) noexcept : _inbound(inbound) {}
    ZyrtBandwidthManager(const ZyrtBandwidthManager&) = delete;
    ZyrtBandwidthManager& operator=(const ZyrtBandwidthManager&) = delete;
    // Deletes a shared object still held, leaving its reference count alone.
    virtual ~ZyrtBandwidthManager();

    void _setup(bool shared, bool unique);
    void _teardown();

    // Grants at most bytes of the current interval; 0 after teardown.
    int acquire(int bytes);
    void setTotalBandwidthManagement(long long bitsPerSecond);
    // 0 after teardown, else the total limit (-1 unlimited).
    long long getTotalLimitation();

    void registerBandwidthManagement(ZyrtBandwidthManagedChannelContext* context);
    void unregisterBandwidthManagement(ZyrtBandwidthManagedChannelContext* context);
    void updateBandwidthManagement(ZyrtBandwidthManagedChannelContext* context, long long bitsPerSecond);

    bool isInbound() const noexcept { return _inbound; }

    void _lock();
    void _unlock() noexcept;
    void _printState();

    // Processes attached to the shared block; 0 when not shared.
    uint32_t _getReferenceCount();

private:
    class Held;

    void _setupPrivate() noexcept;
    void _setupShared(bool unique);
    void _teardownShared();
    void _teardownPrivate() noexcept;
    void _checkToReset();
    _ZYR_TRANSPORT_BW_MAN* _checkBlock(int line);
    const char* _direction() const noexcept { return _inbound ? "inbound" : "outbound"; }
    std::string& _sharedName() const noexcept;

    bool _inbound;
    bool _unique = false;
    std::mutex _mutex;
    bool _tornDown = false;
    _ZYR_TRANSPORT_BW_MAN _privateBlock{};
    sefo::io::SefoSharedMemoryObject* _shm = nullptr;
    _ZYR_TRANSPORT_BW_MAN* _block = nullptr;
};

}  // namespace _zyr::transport
