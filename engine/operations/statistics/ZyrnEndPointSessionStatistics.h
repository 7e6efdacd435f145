#pragma once

#include "engine/operations/statistics/ZyrnEndPointStatistics.h"
#include "engine/operations/statistics/ZyrnSessionStatistics.h"

namespace _zyr::node {

// The statistics of an endpoint over a session: the base's figures and
// what the session counted. Each part has a getter (a pointer into the
// object) and a query that copies it into the caller's object; an
// operation's statistics add its halves' records.
class ZyrnEndPointSessionStatistics : public ZyrnEndPointStatistics {
public:
    // The base's figures, then the transport's, the sent messages (then
    // over all channels, ", multiple aware") and the received ones alike.
    void printToStd() override;

    ZyrnSessionStatistics& getSessionStatistics() { return _session; }
    _zyr::proto::ZyrpTransportStatistics* getTransportStatistics() { return &_session.transport; }
    _zyr::proto::ZyrpSessionTxStatistics* getSessionTxStatistics() { return &_session.tx; }
    _zyr::proto::ZyrpSessionRxStatistics* getSessionRxStatistics() { return &_session.rx; }
    _zyr::proto::ZyrpSessionTxStatistics* getSessionTxStatisticsMultipleSupported() {
        return &_session.txMultipleSupported;
    }
    _zyr::proto::ZyrpSessionRxStatistics* getSessionRxStatisticsMultipleSupported() {
        return &_session.rxMultipleSupported;
    }

    void queryForTransport(_zyr::proto::ZyrpTransportStatistics& into) const { _session.transport.query(into); }
    void queryForSessionTx(_zyr::proto::ZyrpSessionTxStatistics& into) const { _session.tx.query(into); }
    void queryForSessionRx(_zyr::proto::ZyrpSessionRxStatistics& into) const { _session.rx.query(into); }
    void queryForSessionTxMultipleSupported(_zyr::proto::ZyrpSessionTxStatistics& into) const {
        _session.txMultipleSupported.query(into);
    }
    void queryForSessionRxMultipleSupported(_zyr::proto::ZyrpSessionRxStatistics& into) const {
        _session.rxMultipleSupported.query(into);
    }

private:
    ZyrnSessionStatistics _session;
};

}  // namespace _zyr::node
