#include "sefo/security/SefoHashTransformationHardwareUtility.h"

#include <cryptopp/cpu.h>

namespace sefo::security::_hash {

bool SefoHashTransformationHardwareUtility::hasIntel_SHA() {
#if defined(__x86_64__) || defined(__i386__)
    return CryptoPP::HasSHA();
#else
    return false;
#endif
}

bool SefoHashTransformationHardwareUtility::hasARM_SHA1() {
    return false;
}

bool SefoHashTransformationHardwareUtility::hasARM_SHA2() {
    return false;
}

bool SefoHashTransformationHardwareUtility::hasPowerPC_SHA256() {
    return false;
}

bool SefoHashTransformationHardwareUtility::hasPowerPC_SHA512() {
    return false;
}

}  // namespace sefo::security::_hash
