#pragma once

#include "engine/operations/statistics/VuriConversionStatistics.h"

namespace _zyr::driver::listraw {

// What one half of a raw listing counted: the base's name conversions,
// read, not printed.
template <class Base>
class VuriListRawStatistics : public Base {
public:
    void printToStd() const override {}
};

using VuriListRawInitiatorStatistics = VuriListRawStatistics<VuriInitiatorStatistics>;
using VuriListRawResponderStatistics = VuriListRawStatistics<VuriResponderStatistics>;

}  // namespace _zyr::driver::listraw
