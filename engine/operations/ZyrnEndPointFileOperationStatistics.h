#pragma once

#include "engine/operations/ZyrnEndPointSessionStatistics.h"
#include "engine/operations/VuriFileOperationStatistics.h"

namespace _zyr::node {

// What a file operation counted: its session and the half it ran (the
// other half's record stays zero).
class ZyrnEndPointFileOperationStatistics : public ZyrnEndPointSessionStatistics {
public:
    using InitiatorStatistics = _zyr::driver::VuriFileOperationInitiatorStatistics;
    using ResponderStatistics = _zyr::driver::VuriFileOperationResponderStatistics;

    // The base's, the session's, then both halves' in their own formats.
    void printToStd() override;

    InitiatorStatistics& getInitiatorStatistics() { return _initiator; }
    ResponderStatistics& getResponderStatistics() { return _responder; }

private:
    InitiatorStatistics _initiator;
    ResponderStatistics _responder;
};

}  // namespace _zyr::node
