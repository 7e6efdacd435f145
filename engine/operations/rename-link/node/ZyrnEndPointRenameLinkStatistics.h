#pragma once

#include "engine/operations/statistics/ZyrnEndPointHalvesStatistics.h"
#include "engine/operations/rename-link/VuriRenameLinkStatistics.h"

namespace _zyr::node {

// What a rename or link counted: its session and the half it ran.
using ZyrnEndPointRenameLinkStatistics =
    ZyrnEndPointHalvesStatistics<_zyr::driver::renamelink::VuriRenameLinkInitiatorStatistics,
                                 _zyr::driver::renamelink::VuriRenameLinkResponderStatistics>;

}  // namespace _zyr::node
