#include "engine/operations/rename-link/ZyrnEndPointRenameLinkStatistics.h"

namespace _zyr::node {

void ZyrnEndPointRenameLinkStatistics::printToStd() {
    ZyrnEndPointStatistics::printToStd();
    _session.printToStd();
    _initiator.printToStd();
    _responder.printToStd();
}

}  // namespace _zyr::node
