#pragma once

#include "engine/operations/statistics/ZyrnEndPointSessionStatistics.h"
#include "engine/operations/statistics/ZyrnSessionStatistics.h"
#include "engine/transfer/statistics/ZyrdtInitiatorStatistics.h"
#include "engine/transfer/statistics/ZyrdtResponderStatistics.h"

namespace _zyr::node {

// What a networked transfer counted: its session and the half it ran (the
// other half's record stays zero).
class ZyrnEndPointTransferStatistics : public ZyrnEndPointSessionStatistics {
public:
    void printToStd() override;

    _zyr::driver::transfer::ZyrdtInitiatorStatistics* getInitiatorStatistics() { return &_initiator; }
    _zyr::driver::transfer::ZyrdtResponderStatistics* getResponderStatistics() { return &_responder; }

private:
    _zyr::driver::transfer::ZyrdtInitiatorStatistics _initiator;
    _zyr::driver::transfer::ZyrdtResponderStatistics _responder;
};

// What a local copy counted: both sessions and both halves.
class ZyrnInPointTransferStatistics : public ZyrnPointStatistics {
public:
    void printToStd() override;

    ZyrnSessionStatistics& getClientSessionStatistics() { return _client; }
    ZyrnSessionStatistics& getServerSessionStatistics() { return _server; }
    _zyr::driver::transfer::ZyrdtInitiatorStatistics* getInitiatorStatistics() { return &_initiator; }
    _zyr::driver::transfer::ZyrdtResponderStatistics* getResponderStatistics() { return &_responder; }

private:
    ZyrnSessionStatistics _client;
    ZyrnSessionStatistics _server;
    _zyr::driver::transfer::ZyrdtInitiatorStatistics _initiator;
    _zyr::driver::transfer::ZyrdtResponderStatistics _responder;
};

}  // namespace _zyr::node
