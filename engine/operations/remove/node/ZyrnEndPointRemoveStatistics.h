#pragma once

#include "engine/operations/statistics/ZyrnEndPointHalvesStatistics.h"
#include "engine/operations/remove/VuriRemoveStatistics.h"

namespace _zyr::node {

// What a remove counted: its session and the half it ran.
using ZyrnEndPointRemoveStatistics = ZyrnEndPointHalvesStatistics<_zyr::driver::remove::VuriRemoveInitiatorStatistics,
                                                                  _zyr::driver::remove::VuriRemoveResponderStatistics>;

}  // namespace _zyr::node
