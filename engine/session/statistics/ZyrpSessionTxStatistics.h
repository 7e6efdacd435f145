#pragma once

#include <cstdint>

#include "engine/session/statistics/ZyrpSessionCounters.h"
#include "engine/session/statistics/ZyrpSessionStatisticsKinds.h"

namespace _zyr::proto {

// The counters of sent messages per kind that the session handler keeps:
// for each kind in the order of ZYRP_SESSION_STATISTICS_KINDS, the
// counters Requested, Sending, Completed, Failed.
class ZyrpSessionTxStatistics : public ZyrpSessionCounters<ZYRP_SESSION_STATISTICS_KIND_COUNT * 4> {
public:
#define ZYRP_TX_COUNTERS(X, Kind) \
    X(Kind, 0, Requested)         \
    X(Kind, 1, Sending)           \
    X(Kind, 2, Completed)         \
    X(Kind, 3, Failed)
#define ZYRP_TX_DECLARE(Kind, Index, Counter)                 \
    void countNumberOf##Kind##Counter(uint64_t n) {           \
        _add(ZYRP_STATISTICS_SLOT_##Kind * 4 + Index, n);     \
    }                                                         \
    uint64_t getNumberOf##Kind##Counter() const {             \
        return _get(ZYRP_STATISTICS_SLOT_##Kind * 4 + Index); \
    }
#define ZYRP_TX_KIND(Kind, Label) ZYRP_TX_COUNTERS(ZYRP_TX_DECLARE, Kind)
    ZYRP_SESSION_STATISTICS_KINDS(ZYRP_TX_KIND)
#undef ZYRP_TX_KIND
#undef ZYRP_TX_DECLARE
#undef ZYRP_TX_COUNTERS

    // Copies every counter into the target's.
    void query(ZyrpSessionTxStatistics& target) const {
        _copyTo(target);
    }
    // "Session statistics (sender<suffix>) : req a/b/.. resp .." on standard
    // output; suffix may be null.
    void printToStd(const char* suffix) const {
        _print("Session statistics (sender", ZYRP_SESSION_STATISTICS_LABELS, 4, suffix);
    }
};

}  // namespace _zyr::proto
