#pragma once

#include "engine/operations/statistics/VuriConversionStatistics.h"
#include "engine/operations/driver/VuriDriverHalf.h"

namespace _zyr::driver {

// The base of every operation's initiator half.
class VuriInitiator : public VuriDriverHalf<VuriInitiatorStatistics> {
public:
    using VuriDriverHalf::VuriDriverHalf;
};

}  // namespace _zyr::driver
