#pragma once

#include "engine/session/statistics/ZyrpSessionRxStatistics.h"
#include "engine/session/statistics/ZyrpSessionTxStatistics.h"
#include "engine/session/statistics/ZyrpTransportStatistics.h"

namespace _zyr::proto {
class ZyrpSession;
}

namespace _zyr::node {

// What one session of an operation counted: its transports, and the messages
// it sent and received on its primary channel and over all its channels.
struct ZyrnSessionStatistics {
    _zyr::proto::ZyrpTransportStatistics transport;
    _zyr::proto::ZyrpSessionTxStatistics tx;
    _zyr::proto::ZyrpSessionRxStatistics rx;
    _zyr::proto::ZyrpSessionTxStatistics txMultipleSupported;
    _zyr::proto::ZyrpSessionRxStatistics rxMultipleSupported;

    // Asks the session for all five.
    void queryFrom(_zyr::proto::ZyrpSession& session);
    // Transport, sent, sent over all channels, received, received over all
    // channels.
    void printToStd() const;
};

}  // namespace _zyr::node
