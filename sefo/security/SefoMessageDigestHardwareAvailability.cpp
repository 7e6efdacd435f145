#include "sefo/security/SefoMessageDigestHardwareAvailability.h"

namespace sefo::security {

SefoMessageDigestHardwareAvailability::SefoMessageDigestHardwareAvailability(bool intelSHA, bool armSHA1, bool armSHA2,
                                                                             bool powerPCSHA256, bool powerPCSHA512)
    : _intelSHA(intelSHA),
      _armSHA1(armSHA1),
      _armSHA2(armSHA2),
      _powerPCSHA256(powerPCSHA256),
      _powerPCSHA512(powerPCSHA512) {}

SefoMessageDigestHardwareAvailability::SefoMessageDigestHardwareAvailability(
    const SefoMessageDigestHardwareAvailability& other) {
    _copyInDeep(other);
}

SefoMessageDigestHardwareAvailability& SefoMessageDigestHardwareAvailability::operator=(
    const SefoMessageDigestHardwareAvailability& other) {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

SefoMessageDigestHardwareAvailability::~SefoMessageDigestHardwareAvailability() {
    _destruct();
}

void SefoMessageDigestHardwareAvailability::update(const SefoMessageDigestHardwareAvailability& other) {
    _copyInDeep(other);
}

void SefoMessageDigestHardwareAvailability::_copyInDeep(const SefoMessageDigestHardwareAvailability& other) {
    _intelSHA = other._intelSHA;
    _armSHA1 = other._armSHA1;
    _armSHA2 = other._armSHA2;
    _powerPCSHA256 = other._powerPCSHA256;
    _powerPCSHA512 = other._powerPCSHA512;
}

void SefoMessageDigestHardwareAvailability::_destruct() {}

}  // namespace sefo::security
