#pragma once

#include "engine/protocol/security/versions/ZyrpProtocolVersionManager.h"

namespace _zyr::proto {

// The accepting side's manager: accepts exactly the version the requesting
// side offers when it is supported.
class ZyrpProtocolVersionServerManager : public ZyrpProtocolVersionManager {
public:
    // A new manager owned by the caller.
    static ZyrpProtocolVersionServerManager* createInstance();

    // The range made of the offered version alone, else
    // ZyrpIncompatibleProtocolVersionException.
    uint16_t negotiate(uint8_t version) const override;
    // Negotiates the version and answers true; refuses it in the same case.
    bool validate(uint8_t version) const override;

protected:
    ZyrpProtocolVersionServerManager() = default;

    uint16_t _negotiate(uint8_t version) const;
    // Stores the range made of the version in *result and answers true when
    // the version lies within the range (see _isRevisionWithin); a null
    // result gives SefoNullPointerException.
    bool _negotiateOnVersionNumber(uint8_t version, uint16_t range, uint16_t* result) const;
};

}  // namespace _zyr::proto
