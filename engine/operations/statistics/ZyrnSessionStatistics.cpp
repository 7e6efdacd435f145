#include "engine/operations/statistics/ZyrnSessionStatistics.h"

#include "engine/session/ZyrpSession.h"

namespace _zyr::node {

namespace {
constexpr const char* MULTIPLE_AWARE = ", multiple aware";
}

void ZyrnSessionStatistics::queryFrom(_zyr::proto::ZyrpSession& session) {
    session.queryTransportStatistics(transport);
    session.queryTxStatistics(tx);
    session.queryRxStatistics(rx);
    session.queryTxStatisticsMultipleSupported(txMultipleSupported);
    session.queryRxStatisticsMultipleSupported(rxMultipleSupported);
}

void ZyrnSessionStatistics::printToStd() const {
    transport.printToStd();
    tx.printToStd("");
    txMultipleSupported.printToStd(MULTIPLE_AWARE);
    rx.printToStd("");
    rxMultipleSupported.printToStd(MULTIPLE_AWARE);
}

}  // namespace _zyr::node
