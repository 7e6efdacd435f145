/*
 * Stores eight processor flags exactly as the caller reports them; nothing is detected or
 * cross-checked here, so the object is only as accurate as the arguments it was built from.
 */
#include "sefo/crypto/SefoCipherHardwareAvailability.h"

namespace sefo::crypto {

SefoCipherHardwareAvailability::SefoCipherHardwareAvailability(bool isOnIntel, bool isOnARM, bool hasIntel_AES_NI,
                                                               bool hasARM_AES, bool hasARM_SHA1, bool hasARM_SHA2,
                                                               bool hasARM_SHA3, bool hasARM_SHA512) noexcept
    : _isOnIntel(isOnIntel),
      _isOnARM(isOnARM),
      _hasIntel_AES_NI(hasIntel_AES_NI),
      _hasARM_AES(hasARM_AES),
      _hasARM_SHA1(hasARM_SHA1),
      _hasARM_SHA2(hasARM_SHA2),
      _hasARM_SHA3(hasARM_SHA3),
      _hasARM_SHA512(hasARM_SHA512) {}

}  // namespace sefo::crypto
