#include "engine/operations/rename-link/ZyrnEndPointRenameLinkStatistics.h"

namespace _zyr::node {

void ZyrnEndPointRenameLinkStatistics::printToStd() {
    ZyrnEndPointSessionStatistics::printToStd();
    _initiator.printToStd();
    _responder.printToStd();
}

}  // namespace _zyr::node
