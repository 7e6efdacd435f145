/*
 * Prints a transfer's counters on standard output: each override lets its base class print first,
 * then any client and server sessions, and last the initiator and responder records.
 */
#include "engine/transfer/node/ZyrnEndPointTransferStatistics.h"

#include <cstdio>

namespace _zyr::node {

void ZyrnEndPointTransferStatistics::printToStd() {
    ZyrnEndPointSessionStatistics::printToStd();
    _initiator.printToStd();
    _responder.printToStd();
}

void ZyrnInPointTransferStatistics::printToStd() {
    ZyrnPointStatistics::printToStd();
    std::printf("Client session statistics:\n");
    _client.printToStd();
    std::printf("Server session statistics:\n");
    _server.printToStd();
    _initiator.printToStd();
    _responder.printToStd();
}

}  // namespace _zyr::node
