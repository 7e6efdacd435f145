#pragma once

#include "engine/operations/statistics/VuriConversionStatistics.h"

namespace _zyr::driver::chattr {

// What one half of a change-attributes counted: the base's name
// conversions, which are read, not printed.
template <class Base>
class VuriChangeAttributeStatistics : public Base {
public:
    void printToStd() const override {}
};

using VuriChangeAttributeInitiatorStatistics = VuriChangeAttributeStatistics<VuriInitiatorStatistics>;
using VuriChangeAttributeResponderStatistics = VuriChangeAttributeStatistics<VuriResponderStatistics>;

}  // namespace _zyr::driver::chattr
