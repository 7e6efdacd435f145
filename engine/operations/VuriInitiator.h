#pragma once

#include "engine/operations/VuriConversionStatistics.h"
#include "engine/operations/VuriDriverHalf.h"

namespace _zyr::driver {

// The base of every operation's initiator half.
class VuriInitiator : public VuriDriverHalf<VuriInitiatorStatistics> {
public:
    using VuriDriverHalf::VuriDriverHalf;
};

}  // namespace _zyr::driver
