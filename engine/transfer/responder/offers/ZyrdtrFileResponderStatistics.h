#pragma once

#include <cstdint>

#include "engine/transfer/statistics/ZyrdtFileRoundStatistics.h"

namespace _zyr::driver::transfer::responder {

// What the file responder counts: the files of each round and its errors,
// the sleeps of its worker, and the bytes judged and time spent in each
// round.
class ZyrdtrFileResponderStatistics : public ZyrdtFileRoundStatistics {
public:
    ZyrdtrFileResponderStatistics();

    void startSleep() { _begin(_sleep); }
    void endSleep() { _end(_sleep, 0); }
    void startPerfPreConfirm() { _begin(_preConfirm); }
    void endPerfPreConfirm(uint64_t bytes) { _end(_preConfirm, bytes); }
    void startPerfConfirm() { _begin(_confirm); }
    void endPerfConfirm(uint64_t bytes) { _end(_confirm, bytes); }

    void query(ZyrdtrFileResponderStatistics& other) const;
    void printToStd() const;

    uint64_t getSleepTime() const { return _get(_sleep.microseconds); }
    uint64_t getSleepNumberOfTimes() const { return _get(_sleep.times); }
    uint64_t getPerfPreConfirmSize() const { return _get(_preConfirm.bytes); }
    uint64_t getPerfPreConfirmTime() const { return _get(_preConfirm.microseconds); }
    uint64_t getPerfConfirmSize() const { return _get(_confirm.bytes); }
    uint64_t getPerfConfirmTime() const { return _get(_confirm.microseconds); }

private:
    ZyrdtTimedActivity _sleep;
};

}  // namespace _zyr::driver::transfer::responder
