/*
 * Holds the revision check that the client and server managers share, which first insists that the
 * version and both ends of the range have one version number.
 */
#include "engine/protocol/security/versions/ZyrpProtocolVersionManager.h"

#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::proto {

bool ZyrpProtocolVersionManager::_isRevisionWithin(uint8_t version, uint16_t range, const char* clazzName) {
    using V = ZyrpProtocolVersion;
    const uint8_t minimum = V::getVersionMinimum(range);
    const uint8_t maximum = V::getVersionMaximum(range);
    if (V::getVersionNumber(version) != V::getVersionNumber(minimum)) {
        throw sefo::_rt::SefoIllegalArgumentException(clazzName, __LINE__);
    }
    if (V::getVersionNumber(version) != V::getVersionNumber(maximum)) {
        throw sefo::_rt::SefoIllegalArgumentException(clazzName, __LINE__);
    }
    const uint8_t revision = V::getVersionRevised(version);
    // Both ends are included: against 0x0E08, 1.6 (0x0E) passes with 6 <= 6, while 1.7 (0x0F)
    // fails.
    return V::getVersionRevised(minimum) <= revision && revision <= V::getVersionRevised(maximum);
}

}  // namespace _zyr::proto
