#pragma once

#include <time.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/transport/bandwidth/ZyrtThroughputQueue.h"

namespace _zyr::driver::transfer {

// The budget of a rate limit on a side's file I/O: the bytes that may be
// read (or written) in each period of 250 ms, from a limit in bits per
// second. One budget serves every file the limit covers, so that the limit
// holds for the transfer and not for each file anew.
//
// A limit below 32 bits per second is kept exactly: the part of a byte a
// period leaves over is carried into the next, so that 8 bits per second
// grant one byte a second. −1, 0 and any other negative limit mean no limit.
class VuriTransferIOManagedContext {
public:
    static constexpr int64_t PERIOD_MICROSECONDS_ = 250000;
    static constexpr int64_t NONE_ = -1;

    VuriTransferIOManagedContext();
    virtual ~VuriTransferIOManagedContext() = default;
    VuriTransferIOManagedContext(const VuriTransferIOManagedContext&) = delete;
    VuriTransferIOManagedContext& operator=(const VuriTransferIOManagedContext&) = delete;

    // Sets the limit and starts a period with a full budget.
    void setBandwidthManagement(int64_t bitsPerSecond);
    bool isBandwidthManaged() const;
    int64_t getLimitation() const;

    // Grants up to bytes from the budget, possibly 0; without a limit, all.
    // A negative request throws SefoIllegalArgumentException. The period is
    // checked after the grant: a request after a long pause is served from
    // what was left, and the refill serves the next.
    int32_t acquire(int32_t bytes);
    // As acquire, but for a positive request waits until something is
    // granted: asks again after sleeps of 0, 1, 2, 4, 8 and then 16 ms each.
    // aborting (may be empty) is asked before every sleep; once it answers
    // true a VuriException marked as thrown by another reason ends the wait.
    int32_t acquireWaiting(int32_t bytes, const std::function<bool()>& aborting = nullptr);
    // Returns granted bytes that were not used (a file that ended before its
    // grant did) to the current period's budget.
    void giveBack(int64_t bytes);
    // The bytes granted under the limit so far, less those given back.
    uint64_t getGrantedBytes() const;
    // Bits per second over the last window microseconds.
    double getThroughput(int32_t window, bool* complete);

private:
    void _startPeriod(const struct timespec& now);
    void _checkToReset();
    static struct timespec _now();

    _zyr::transport::ZyrtThroughputQueue _throughput;
    mutable std::mutex _mutex;
    // Set under the mutex; read without it by the two queries, which every
    // file's reader and writer ask before each read or write.
    std::atomic<int64_t> _limitation{NONE_};
    int64_t _budget = 0;
    int64_t _periodBudget = 0;
    int64_t _carriedBits = 0;
    uint64_t _acquired = 0;
    uint64_t _granted = 0;
    struct timespec _periodStart {};
};

}  // namespace _zyr::driver::transfer
