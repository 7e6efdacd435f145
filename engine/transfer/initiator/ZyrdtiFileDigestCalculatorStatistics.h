#pragma once

#include <cstdint>
#include <mutex>

#include "engine/transfer/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer::initiator {

// What the file digest calculator counts: its calculations, the bytes
// digested and the time spent. The calculator's thread writes it; any
// thread may copy it.
class ZyrdtiFileDigestCalculatorStatistics {
public:
    ZyrdtiFileDigestCalculatorStatistics();
    virtual ~ZyrdtiFileDigestCalculatorStatistics() = default;
    ZyrdtiFileDigestCalculatorStatistics(const ZyrdtiFileDigestCalculatorStatistics&) = delete;
    ZyrdtiFileDigestCalculatorStatistics& operator=(const ZyrdtiFileDigestCalculatorStatistics&) = delete;

    void startCalculation();
    void endCalculation(uint64_t bytes);

    int64_t getElapsed() const { return _clock.getElapsed(); }
    void query(ZyrdtiFileDigestCalculatorStatistics& other) const;
    void printToStd() const;

    uint64_t getNumberOfCalculation() const;
    uint64_t getCalculationSize() const;
    uint64_t getCalculationTime() const;

private:
    mutable std::mutex _mutex;
    ZyrdtStatisticsClock _clock;
    ZyrdtTimedActivity _calculation;
};

}  // namespace _zyr::driver::transfer::initiator
