#pragma once

#include <cstdint>

#include "engine/session/statistics/ZyrpSessionCounters.h"
#include "engine/session/statistics/ZyrpSessionStatisticsKinds.h"

namespace _zyr::proto {

// The counters of received messages per kind that the session handler keeps:
// for each kind in the order of ZYRP_SESSION_STATISTICS_KINDS, the
// counters Notifying, Completed, Failed.
class ZyrpSessionRxStatistics : public ZyrpSessionCounters<ZYRP_SESSION_STATISTICS_KIND_COUNT * 3> {
public:
#define ZYRP_RX_COUNTERS(X, Kind) \
    X(Kind, 0, Notifying)         \
    X(Kind, 1, Completed)         \
    X(Kind, 2, Failed)
#define ZYRP_RX_DECLARE(Kind, Index, Counter)                 \
    void countNumberOf##Kind##Counter(uint64_t n) {           \
        _add(ZYRP_STATISTICS_SLOT_##Kind * 3 + Index, n);     \
    }                                                         \
    uint64_t getNumberOf##Kind##Counter() const {             \
        return _get(ZYRP_STATISTICS_SLOT_##Kind * 3 + Index); \
    }
#define ZYRP_RX_KIND(Kind, Label) ZYRP_RX_COUNTERS(ZYRP_RX_DECLARE, Kind)
    ZYRP_SESSION_STATISTICS_KINDS(ZYRP_RX_KIND)
#undef ZYRP_RX_KIND
#undef ZYRP_RX_DECLARE
#undef ZYRP_RX_COUNTERS

    // Copies every counter into the target's.
    void query(ZyrpSessionRxStatistics& target) const {
        _copyTo(target);
    }
    // "Session statistics (receiver<suffix>) : req a/b/.. resp .." on standard
    // output; suffix may be null.
    void printToStd(const char* suffix) const {
        _print("Session statistics (receiver", ZYRP_SESSION_STATISTICS_LABELS, 3, suffix);
    }
};

}  // namespace _zyr::proto
