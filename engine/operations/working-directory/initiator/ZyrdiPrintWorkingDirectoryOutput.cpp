#include "engine/operations/working-directory/initiator/ZyrdiPrintWorkingDirectoryOutput.h"

#include <string>

namespace _zyr::driver::pwd::initiator {

void ZyrdiPrintWorkingDirectoryOutput::onParametersDetermined(bool logical, bool physical) const {
    if (_parameter == nullptr) return;
    _write(_parameter, std::string("OPT logical ") + (logical ? "yes" : "no"));
    _write(_parameter, std::string("OPT physical ") + (physical ? "yes" : "no"));
}

}  // namespace _zyr::driver::pwd::initiator
