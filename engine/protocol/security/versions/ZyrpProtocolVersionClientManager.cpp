/*
 * Checks the version a server returned and either accepts it or throws. negotiate runs validate
 * first, so a range is returned only for a version that passed. validate looks for a supported
 * range, then applies the configured lower limit, and last logs a warning if the user name is not
 * protected.
 */
#include "engine/protocol/security/versions/ZyrpProtocolVersionClientManager.h"

#include <new>

#include "engine/protocol/security/versions/ZyrpIncompatibleProtocolVersionException.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

namespace {
const char* const CLAZZ = "_zyr::proto::ZyrpProtocolVersionClientManager";
}  // namespace

ZyrpProtocolVersionClientManager* ZyrpProtocolVersionClientManager::createInstance() {
    auto* manager = new (std::nothrow) ZyrpProtocolVersionClientManager();
    if (manager == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    return manager;
}

uint16_t ZyrpProtocolVersionClientManager::negotiate(uint8_t version) const {
    validate(version);
    return ZyrpProtocolVersion::makeIdentRange(version);
}

bool ZyrpProtocolVersionClientManager::validate(uint8_t version) const {
    const uint8_t number = ZyrpProtocolVersion::getVersionNumber(version);
    bool supported = false;
    for (uint16_t range : SUPPORTED_RANGES_) {
        // Skipping other version numbers is required, as _isRevisionWithin throws when the numbers
        // differ.
        if (number != ZyrpProtocolVersion::getVersionNumber(ZyrpProtocolVersion::getVersionMinimum(range))) continue;
        if (_validateOnVersionNumber(version, range)) supported = true;
    }
    // 1.7 (0x0F) ends here because its range stops at 1.6, and 4.0 (0x20) because no range has
    // number 4.
    if (!supported) throw msg::ZyrpIncompatibleProtocolVersionException(CLAZZ, __LINE__);
    // Plain byte comparison orders versions correctly, since the number sits in the bits above the
    // revision: 1.6 is 0x0E and 2.0 is 0x10.
    if (version < _lowestAcceptedVersion) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Protocol version %u.%u is below the lowest accepted version %u.%u.", number,
                     ZyrpProtocolVersion::getVersionRevised(version),
                     ZyrpProtocolVersion::getVersionNumber(_lowestAcceptedVersion),
                     ZyrpProtocolVersion::getVersionRevised(_lowestAcceptedVersion));
        throw msg::ZyrpIncompatibleProtocolVersionException(CLAZZ, __LINE__);
    }
    // Of the supported versions only 3.1 carries this feature, so 3.0 is accepted with the
    // warning.
    if (!ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_UNAME_PROTECT_, version)) {
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "Protocol version %u.%u does not protect the user name.", number,
                     ZyrpProtocolVersion::getVersionRevised(version));
    }
    return true;
}

bool ZyrpProtocolVersionClientManager::_validateOnVersionNumber(uint8_t version, uint16_t range) const {
    return _isRevisionWithin(version, range, CLAZZ);
}

}  // namespace _zyr::proto
