#pragma once

#include <sys/time.h>

#include <mutex>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/transport/bandwidth/ZyrtThroughputQueue.h"

namespace _zyr::transport {

class ZyrtBandwidthManager;

// The token bucket of one direction of a connection or of a session. It
// refills every sixteenth of a second; a grant is bounded by this bucket, its
// parent (the session's bucket) and, when loaded, the process manager. Lock
// order: this bucket, its parent, the manager.
//
// A sixteenth, not the process manager's quarter: a reader at the limit
// takes each budget at once and then waits for the next, and what the peer
// sent meanwhile (another operation's answer behind the data) waits the rest
// of the interval. With a quarter, a print of the working directory, four
// answers in a row, would take a second beside a download at any limit; a
// sixteenth keeps the rate and lets each answer wait a sixteenth.
class ZyrtBandwidthManagedChannelContext : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr long long INTERVAL_ = 62500;
    static constexpr int INTERVAL_COUNT_ = 16;
    static constexpr int INTERVAL_COUNT_SHIFT_ = 4;

    ZyrtBandwidthManagedChannelContext();
    ZyrtBandwidthManagedChannelContext(const ZyrtBandwidthManagedChannelContext&) = delete;
    ZyrtBandwidthManagedChannelContext& operator=(const ZyrtBandwidthManagedChannelContext&) = delete;
    ~ZyrtBandwidthManagedChannelContext() override = default;

    // Set by the owner before the bucket is used; no lock.
    void setInbound(bool inbound) noexcept { _inbound = inbound; }
    void setNoAcquisitionByManager(bool noAcquisition) noexcept { _noAcquisitionByManager = noAcquisition; }

    // Consults the process manager of this bucket's direction from now on.
    void loadManager();
    void unloadManager();
    void setParentBandwidthManagement(ZyrtBandwidthManagedChannelContext* parent);

    // Limit in bits per second, -1 (or anything above 10 Gbit/s) for none.
    void setBandwidthManagement(long long bitsPerSecond);
    bool isBandwidthManaged() const;
    long long getLimitation() const;
    // The lowest limit a grant is held to now, over this bucket, its parent
    // and, when consulted, the process manager; -1 for none.
    long long getLimitationInForce() const;

    // Grants at most bytes now; 0 means wait and ask again.
    int acquire(int bytes);
    // Gives back bytes that were granted but not used.
    void revertAcquired(int bytes);
    // Microseconds until this bucket or its parent next refills, at least 1:
    // how long a caller granted nothing waits before it asks again.
    long long microsecondsToRefill() const;

    // Bits per second granted over the last span microseconds.
    double getThroughput(int span, bool* complete) { return _throughput.getThroughput(span, complete); }
    int getId() const noexcept { return _id; }

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    bool _limited() const noexcept { return _limitation != -1; }
    static long long _toBytes(long long bits) noexcept { return bits >> 3; }
    void _updateLimitCounter() noexcept;
    void _refill() noexcept;
    int _limit(int bytes) const noexcept;
    void _updateAcquried(int bytes) noexcept;
    void _revertAcquried(int bytes) noexcept;
    void _checkToReset();
    const char* _direction() const noexcept { return _inbound ? "inbound" : "outbound"; }

    bool _noAcquisitionByManager = false;
    ZyrtBandwidthManager* _manager = nullptr;
    ZyrtBandwidthManagedChannelContext* _parent = nullptr;
    ZyrtThroughputQueue _throughput;
    mutable std::mutex _mutex;
    int _id = 0;
    bool _inbound = false;
    long long _limitation = -1;  // bits per second
    long long _intervalBudget = 0;
    // The bits of the intervals' budgets short of a whole byte, carried over
    // since the limit was set.
    long long _carriedBits = 0;
    long long _remaining = 0;
    long long _acquired = 0;
    struct timeval _intervalStart {};
};

}  // namespace _zyr::transport
