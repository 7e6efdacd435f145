#pragma once

#include "engine/session/channels/ZyrpProtocolChannelsEstablishedInfo.h"

namespace _zyr::proto {

class ZyrpSessionChannel;

// The TCP, Kelv and WebSocket records into which the established channels
// of a session are counted, one connection per channel by its transport
// kind.
class ZyrpChannelsEstablishedRecords {
public:
    ZyrpChannelsEstablishedRecords(ZyrpProtocolChannelsEstablishedInfo& tcp, ZyrpProtocolChannelsEstablishedInfo& kelv,
                                   ZyrpProtocolChannelsEstablishedInfo& webSocket)
        : _records{&tcp, &kelv, &webSocket} {}

    // Adds the channel to the record of its kind, which takes its
    // description from the first channel it counts (from the primary
    // channel always, which also marks its record primary). A channel of no
    // counted kind (the loop-back) is not counted.
    void count(ZyrpSessionChannel& channel, bool primary);

private:
    ZyrpProtocolChannelsEstablishedInfo* const _records[3];
};

}  // namespace _zyr::proto
