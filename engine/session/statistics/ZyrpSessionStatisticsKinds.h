#pragma once

#include <cstddef>

// The message kinds the session's statistics count, in the records' order:
// X(Name, label), the name as it stands in the counters' operations and the
// label of the printed line.
#define ZYRP_SESSION_STATISTICS_KINDS(X) \
    X(Requests, "req")                   \
    X(Responses, "resp")                 \
    X(FileRequests, "freq")              \
    X(FileResponses, "fresp")            \
    X(DataChunks, "dchunk")              \
    X(TextBlocks, "tblock")              \
    X(Signals, "sig")

namespace _zyr::proto {

// Each kind's position in the records.
enum ZyrpSessionStatisticsSlot : size_t {
#define ZYRP_STATISTICS_SLOT(Kind, Label) ZYRP_STATISTICS_SLOT_##Kind,
    ZYRP_SESSION_STATISTICS_KINDS(ZYRP_STATISTICS_SLOT)
#undef ZYRP_STATISTICS_SLOT
        ZYRP_SESSION_STATISTICS_KIND_COUNT
};

inline constexpr const char* ZYRP_SESSION_STATISTICS_LABELS[] = {
#define ZYRP_STATISTICS_LABEL(Kind, Label) Label,
    ZYRP_SESSION_STATISTICS_KINDS(ZYRP_STATISTICS_LABEL)
#undef ZYRP_STATISTICS_LABEL
};

}  // namespace _zyr::proto
