#pragma once

#include "engine/operations/statistics/ZyrnEndPointHalvesStatistics.h"
#include "engine/operations/mkd/VuriMakeDirectoryStatistics.h"

namespace _zyr::node {

// What a make-directory counted: its session and the half it ran.
using ZyrnEndPointMakeDirectoryStatistics =
    ZyrnEndPointHalvesStatistics<_zyr::driver::mkd::VuriMakeDirectoryInitiatorStatistics,
                                 _zyr::driver::mkd::VuriMakeDirectoryResponderStatistics>;

}  // namespace _zyr::node
