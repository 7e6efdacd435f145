/*
 * Adds the sleep count and time to what the base class copies and prints for the file rounds.
 */
#include "engine/transfer/responder/offers/ZyrdtrFileResponderStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer::responder {

ZyrdtrFileResponderStatistics::ZyrdtrFileResponderStatistics()
    : ZyrdtFileRoundStatistics("_zyr::driver::transfer::initiator::ZyrdtrFileResponderStatistics",
                               "Initializing a data and time on a statistics for a module responding against "
                               "requests for files (err=%d).") {}

void ZyrdtrFileResponderStatistics::query(ZyrdtrFileResponderStatistics& other) const {
    if (&other == this) return;
    _copyTo(other);
    // The base's copy cannot reach this member, which the derived class declares itself.
    other._sleep = _sleep;
}

void ZyrdtrFileResponderStatistics::printToStd() const {
    // Two 64-bit counts of up to 20 digits and 20 fixed characters take 61 bytes with the
    // terminator.
    char middle[96];
    std::snprintf(middle, sizeof middle, "sleep %llu usec/%llu times, ",
                  static_cast<unsigned long long>(getSleepTime()),
                  static_cast<unsigned long long>(getSleepNumberOfTimes()));
    _print("FileResponder", middle);
}

}  // namespace _zyr::driver::transfer::responder
