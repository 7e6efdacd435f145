#include "sefo/security/SefoHashTransformationHardwareAvailability.h"

#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoHashTransformationHardwareUtility.h"

namespace sefo::security::_hash {

SefoHashTransformationHardwareAvailability::SefoHashTransformationHardwareAvailability(bool intelSHA, bool armSHA1,
                                                                                       bool armSHA2, bool powerPCSHA256,
                                                                                       bool powerPCSHA512)
    : SefoMessageDigestHardwareAvailability(intelSHA, armSHA1, armSHA2, powerPCSHA256, powerPCSHA512) {}

SefoHashTransformationHardwareAvailability::SefoHashTransformationHardwareAvailability(
    const SefoHashTransformationHardwareAvailability& other)
    : SefoMessageDigestHardwareAvailability(other) {}

SefoHashTransformationHardwareAvailability& SefoHashTransformationHardwareAvailability::operator=(
    const SefoHashTransformationHardwareAvailability& other) {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

SefoHashTransformationHardwareAvailability::~SefoHashTransformationHardwareAvailability() {
    _destruct();
}

void SefoHashTransformationHardwareAvailability::_copyInDeep(const SefoHashTransformationHardwareAvailability& other) {
    SefoMessageDigestHardwareAvailability::_copyInDeep(other);
}

void SefoHashTransformationHardwareAvailability::_destruct() {}

SefoHashTransformationHardwareAvailability* SefoHashTransformationHardwareAvailability::createInstance() {
    using U = SefoHashTransformationHardwareUtility;
    auto* record = new (std::nothrow) SefoHashTransformationHardwareAvailability(
        U::hasIntel_SHA(), U::hasARM_SHA1(), U::hasARM_SHA2(), U::hasPowerPC_SHA256(), U::hasPowerPC_SHA512());
    if (record == nullptr) {
        throw sefo::_rt::SefoStdException("sefo::security::_hash::SefoHashTransformationHardwareAvailability", __LINE__,
                                          std::bad_alloc());
    }
    return record;
}

}  // namespace sefo::security::_hash
