/*
 * Checks the single version a peer returned against the supported ranges and turns it into a
 * range. validate walks SUPPORTED_RANGES_, comparing version numbers first and revisions second. A
 * version that fits no range ends in an exception, so negotiate can ignore the result.
 */
#include "engine/protocol/security/ZyrpProtocolVersionClientManager.h"

#include <new>

#include "engine/protocol/security/ZyrpIncompatibleProtocolVersionException.h"
#include "engine/protocol/security/ZyrpProtocolVersion.h"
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
    for (uint16_t range : SUPPORTED_RANGES_) {
        // The range's lower end supplies its version number. A miss on the revision does not end
        // the search, as a later range may carry the same number.
        if (number != ZyrpProtocolVersion::getVersionNumber(ZyrpProtocolVersion::getVersionMinimum(range))) continue;
        if (_validateOnVersionNumber(version, range)) return true;
    }
    throw msg::ZyrpIncompatibleProtocolVersionException(CLAZZ, __LINE__);
}

bool ZyrpProtocolVersionClientManager::_validateOnVersionNumber(uint8_t version, uint16_t range) const {
    return _isRevisionWithin(version, range, CLAZZ);
}

}  // namespace _zyr::proto
