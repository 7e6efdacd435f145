#pragma once

#include "engine/operations/halves/VuriOwningSideOutput.h"

namespace _zyr::driver::pwd::initiator {

// What the accepting side of a working-directory printing writes: its two
// switches to the callback script's parameter file, the logical one first
// ("OPT logical yes|no", then "OPT physical yes|no"); nothing without a
// parameter file.
class ZyrdiPrintWorkingDirectoryOutput : public VuriOwningSideOutput {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::pwd::initiator::ZyrdiPrintWorkingDirectoryOutputListenerImpl";

    ZyrdiPrintWorkingDirectoryOutput() : VuriOwningSideOutput(CLAZZ_) {}

    void onParametersDetermined(bool logical, bool physical) const;
};

}  // namespace _zyr::driver::pwd::initiator
