#include "engine/runtime/ZyrUtility.h"

#include "engine/transport/ZyrtWebSocketUtil.h"
#include "sefo/security/base/SefoPKIUtility.h"

namespace _zyr::_rt {

ZyrUtility::~ZyrUtility() = default;

bool ZyrUtility::startupLibraries() {
    _zyr::transport::ZyrtWebSocketUtil::_init_openssl_options();
    return sefo::security::_pki::SefoPKIUtility::startupPKI();
}

void ZyrUtility::cleanupLibraries() {
    sefo::security::_pki::SefoPKIUtility::cleanupPKI();
}

}  // namespace _zyr::_rt
