#include "engine/operations/ZyrnEndPointFileOperationStatistics.h"

namespace _zyr::node {

void ZyrnEndPointFileOperationStatistics::printToStd() {
    ZyrnEndPointSessionStatistics::printToStd();
    _initiator.printToStd();
    _responder.printToStd();
}

}  // namespace _zyr::node
