#pragma once

#include "engine/operations/statistics/ZyrnEndPointHalvesStatistics.h"
#include "engine/operations/chattr/VuriChangeAttributeStatistics.h"

namespace _zyr::node {

// What a change-attributes counted: its session and the half it ran.
using ZyrnEndPointChangeAttributeStatistics =
    ZyrnEndPointHalvesStatistics<_zyr::driver::chattr::VuriChangeAttributeInitiatorStatistics,
                                 _zyr::driver::chattr::VuriChangeAttributeResponderStatistics>;

}  // namespace _zyr::node
