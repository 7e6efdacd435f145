#include "engine/runtime/ZyrUtility.h"

#include "sefo/security/_pki/SefoPKIUtility.h"

namespace _zyr::_rt {

ZyrUtility::~ZyrUtility() = default;

bool ZyrUtility::startupLibraries() {
    return sefo::security::_pki::SefoPKIUtility::startupPKI();
}

void ZyrUtility::cleanupLibraries() {
    sefo::security::_pki::SefoPKIUtility::cleanupPKI();
}

}  // namespace _zyr::_rt
