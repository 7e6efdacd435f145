#pragma once

#include "engine/operations/statistics/VuriConversionStatistics.h"

namespace _zyr::driver::pwd {

// What one half of a working-directory printing counted: the base's name
// conversions, read but never printed.
template <class Base>
class VuriPrintWorkingDirectoryStatistics : public Base {
public:
    void printToStd() const override {}
};

using VuriPrintWorkingDirectoryInitiatorStatistics = VuriPrintWorkingDirectoryStatistics<VuriInitiatorStatistics>;
using VuriPrintWorkingDirectoryResponderStatistics = VuriPrintWorkingDirectoryStatistics<VuriResponderStatistics>;

}  // namespace _zyr::driver::pwd
