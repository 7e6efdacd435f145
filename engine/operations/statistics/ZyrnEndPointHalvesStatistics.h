#pragma once

#include "engine/operations/statistics/ZyrnEndPointSessionStatistics.h"

namespace _zyr::node {

// What a file-management operation counted: its session and the half it
// ran (the other half's record stays zero). Initiator and Responder are
// the halves' statistics records.
template <class Initiator, class Responder>
class ZyrnEndPointHalvesStatistics : public ZyrnEndPointSessionStatistics {
public:
    using InitiatorStatistics = Initiator;
    using ResponderStatistics = Responder;

    // The base's, the session's, then both halves' in their own formats.
    void printToStd() override {
        ZyrnEndPointSessionStatistics::printToStd();
        _initiator.printToStd();
        _responder.printToStd();
    }

    InitiatorStatistics& getInitiatorStatistics() { return _initiator; }
    ResponderStatistics& getResponderStatistics() { return _responder; }

private:
    InitiatorStatistics _initiator;
    ResponderStatistics _responder;
};

}  // namespace _zyr::node
