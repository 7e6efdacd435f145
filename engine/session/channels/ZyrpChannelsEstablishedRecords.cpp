#include "engine/session/channels/ZyrpChannelsEstablishedRecords.h"

#include <string>

#include "engine/session/channels/ZyrpSessionChannel.h"

namespace _zyr::proto {

void ZyrpChannelsEstablishedRecords::count(ZyrpSessionChannel& channel, bool primary) {
    const bool kinds[] = {channel.isSocket(), channel.isKelv(), channel.isWebSocket()};
    for (size_t i = 0; i < 3; ++i) {
        if (!kinds[i]) continue;
        if (primary) {
            for (size_t j = 0; j < 3; ++j) _records[j]->setPrimary(j == i);
        }
        const bool first = _records[i]->getNumberOfConnections() == 0;
        _records[i]->incrementConnection();
        if (primary || first) {
            std::string local, foreign;
            channel.queryTransportEndPointDescription(_records[i]->getProtoDescription(), local, foreign);
        }
        return;
    }
}

}  // namespace _zyr::proto
