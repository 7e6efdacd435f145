#include "engine/runtime/ZyrUtility.h"

#include "engine/runtime/ZyrEngineServices.h"
#include "sefo/security/base/SefoPKIUtility.h"

namespace _zyr::_rt {

ZyrUtility::~ZyrUtility() = default;

bool ZyrUtility::startupLibraries() {
    if (auto initTlsOptions = ZyrEngineServices::installed().initTlsOptions) initTlsOptions();
    return sefo::security::_pki::SefoPKIUtility::startupPKI();
}

void ZyrUtility::cleanupLibraries() {
    sefo::security::_pki::SefoPKIUtility::cleanupPKI();
}

}  // namespace _zyr::_rt
