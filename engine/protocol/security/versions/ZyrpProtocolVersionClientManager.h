#pragma once

#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionManager.h"

namespace _zyr::proto {

// The requesting side's manager: validates the version that the accepting
// side returns.
class ZyrpProtocolVersionClientManager : public ZyrpProtocolVersionManager {
public:
    // A new manager owned by the caller.
    static ZyrpProtocolVersionClientManager* createInstance();

    // Validates the version and answers the range made of that one version.
    uint16_t negotiate(uint8_t version) const override;
    // True for a supported version not below the lowest accepted one, else
    // ZyrpIncompatibleProtocolVersionException. A version that sends the
    // user name unprotected is accepted with a warning in the log.
    bool validate(uint8_t version) const override;

    // The lowest version the accepting side may answer with; by default the
    // lowest supported, so that older servers keep working.
    void setLowestAcceptedVersion(uint8_t version) { _lowestAcceptedVersion = version; }
    uint8_t getLowestAcceptedVersion() const { return _lowestAcceptedVersion; }

protected:
    ZyrpProtocolVersionClientManager() = default;

    // Whether the version lies within the range (see _isRevisionWithin).
    bool _validateOnVersionNumber(uint8_t version, uint16_t range) const;

private:
    uint8_t _lowestAcceptedVersion = ZyrpProtocolVersion::getVersionMinimum(SUPPORTED_RANGES_[0]);
};

}  // namespace _zyr::proto
