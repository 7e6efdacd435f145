#pragma once

#include "engine/operations/statistics/ZyrnEndPointHalvesStatistics.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryStatistics.h"

namespace _zyr::node {

// What a working-directory printing counted: its session and the half it
// ran.
using ZyrnEndPointPrintWorkingDirectoryStatistics =
    ZyrnEndPointHalvesStatistics<_zyr::driver::pwd::VuriPrintWorkingDirectoryInitiatorStatistics,
                                 _zyr::driver::pwd::VuriPrintWorkingDirectoryResponderStatistics>;

}  // namespace _zyr::node
