#pragma once

#include <cstdint>
#include <mutex>

#include "engine/transfer/statistics/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer {

// What a file digest calculator of either side counts: its calculations,
// the bytes digested and the time spent. The calculator's thread writes it;
// any thread may copy it. Each side names it with its own log tag.
class ZyrdtFileDigestCalculatorStatistics {
public:
    explicit ZyrdtFileDigestCalculatorStatistics(const char* tag);
    virtual ~ZyrdtFileDigestCalculatorStatistics() = default;
    ZyrdtFileDigestCalculatorStatistics(const ZyrdtFileDigestCalculatorStatistics&) = delete;
    ZyrdtFileDigestCalculatorStatistics& operator=(const ZyrdtFileDigestCalculatorStatistics&) = delete;

    void startCalculation();
    void endCalculation(uint64_t bytes);

    int64_t getElapsed() const { return _clock.getElapsed(); }
    void query(ZyrdtFileDigestCalculatorStatistics& other) const;
    void printToStd() const;

    uint64_t getNumberOfCalculation() const;
    uint64_t getCalculationSize() const;
    uint64_t getCalculationTime() const;

private:
    mutable std::mutex _mutex;
    ZyrdtStatisticsClock _clock;
    ZyrdtTimedActivity _calculation;
};

}  // namespace _zyr::driver::transfer
