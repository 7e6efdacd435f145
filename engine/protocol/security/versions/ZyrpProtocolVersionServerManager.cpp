/*
 * Answers a client's offered version with a range holding just that version, or throws. negotiate
 * and validate both go through _negotiate, so they cannot disagree about what is supported.
 * _negotiate picks the range by version number and leaves the revision check to
 * _negotiateOnVersionNumber.
 */
#include "engine/protocol/security/versions/ZyrpProtocolVersionServerManager.h"

#include <new>

#include "engine/protocol/security/versions/ZyrpIncompatibleProtocolVersionException.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

namespace {
const char* const CLAZZ = "_zyr::proto::ZyrpProtocolVersionServerManager";
}  // namespace

ZyrpProtocolVersionServerManager* ZyrpProtocolVersionServerManager::createInstance() {
    // The nothrow form gives null on failure, which is then reported as the library's own
    // exception type with bad_alloc inside.
    auto* manager = new (std::nothrow) ZyrpProtocolVersionServerManager();
    if (manager == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    return manager;
}

uint16_t ZyrpProtocolVersionServerManager::negotiate(uint8_t version) const {
    return _negotiate(version);
}

bool ZyrpProtocolVersionServerManager::validate(uint8_t version) const {
    _negotiate(version);
    return true;
}

uint16_t ZyrpProtocolVersionServerManager::_negotiate(uint8_t version) const {
    const uint8_t number = ZyrpProtocolVersion::getVersionNumber(version);
    for (uint16_t range : SUPPORTED_RANGES_) {
        // Keeps _isRevisionWithin from throwing SefoIllegalArgumentException over a range of
        // another version number.
        if (number != ZyrpProtocolVersion::getVersionNumber(ZyrpProtocolVersion::getVersionMinimum(range))) continue;
        uint16_t result = 0;
        // An offer of 2.2 (0x12) fits 0x1210 and returns 0x1212. An offer of 2.3 (0x13) fails the
        // revision check, matches no later range and reaches the throw.
        if (_negotiateOnVersionNumber(version, range, &result)) return result;
    }
    throw msg::ZyrpIncompatibleProtocolVersionException(CLAZZ, __LINE__);
}

bool ZyrpProtocolVersionServerManager::_negotiateOnVersionNumber(uint8_t version, uint16_t range,
                                                                 uint16_t* result) const {
    if (result == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // On false, *result is left untouched.
    if (!_isRevisionWithin(version, range, CLAZZ)) return false;
    *result = ZyrpProtocolVersion::makeIdentRange(version);
    return true;
}

}  // namespace _zyr::proto
