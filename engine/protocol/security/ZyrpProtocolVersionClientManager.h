#pragma once

#include "engine/protocol/security/ZyrpProtocolVersionManager.h"

namespace _zyr::proto {

// The requesting side's manager: validates the version that the accepting
// side returns.
class ZyrpProtocolVersionClientManager : public ZyrpProtocolVersionManager {
public:
    // A new manager owned by the caller.
    static ZyrpProtocolVersionClientManager* createInstance();

    // Validates the version and answers the range made of that one version.
    uint16_t negotiate(uint8_t version) const override;
    // True for a supported version, else ZyrpIncompatibleProtocolVersionException.
    bool validate(uint8_t version) const override;

protected:
    ZyrpProtocolVersionClientManager() = default;

    // Whether the version lies within the range (see _isRevisionWithin).
    bool _validateOnVersionNumber(uint8_t version, uint16_t range) const;
};

}  // namespace _zyr::proto
