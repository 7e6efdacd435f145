#pragma once

#include "engine/operations/statistics/ZyrnEndPointHalvesStatistics.h"
#include "engine/operations/raw-listing/VuriListRawStatistics.h"

namespace _zyr::node {

// What a raw listing counted: its session and the half it ran.
using ZyrnEndPointListRawStatistics =
    ZyrnEndPointHalvesStatistics<_zyr::driver::listraw::VuriListRawInitiatorStatistics,
                                 _zyr::driver::listraw::VuriListRawResponderStatistics>;

}  // namespace _zyr::node
