#include "engine/operations/statistics/ZyrnEndPointSessionStatistics.h"

namespace _zyr::node {

void ZyrnEndPointSessionStatistics::printToStd() {
    ZyrnEndPointStatistics::printToStd();
    _session.printToStd();
}

}  // namespace _zyr::node
