#pragma once

#include "engine/operations/statistics/VuriConversionStatistics.h"
#include "engine/operations/driver/VuriDriverHalf.h"

namespace _zyr::driver {

// The base of every operation's responder half.
class VuriResponder : public VuriDriverHalf<VuriResponderStatistics> {
public:
    using VuriDriverHalf::VuriDriverHalf;
};

}  // namespace _zyr::driver
