#pragma once

#include <array>
#include <cstdint>

#include "engine/runtime/ZyrVersionNegotiator.h"

namespace _zyr::proto {

// Decides whether a peer's protocol version is acceptable. One manager exists
// per process: the accepting side's negotiates the version offered in HELLO,
// the requesting side's validates the version returned in RESPONSE. Both
// refuse an unsupported version with ZyrpIncompatibleProtocolVersionException
// and never substitute another one.
class ZyrpProtocolVersionManager : public _zyr::_rt::ZyrVersionNegotiator {
public:
    // The versions this engine speaks, searched in this order; each range
    // covers the revisions of one version number: 0.0-0.1, 1.0-1.6, 2.0-2.2,
    // 3.0-3.1.
    static constexpr std::array<uint16_t, 4> SUPPORTED_RANGES_ = {0x0100, 0x0E08, 0x1210, 0x1918};

protected:
    // Whether the version's revision lies within the range. The version and
    // both ends of the range must share one version number, else
    // SefoIllegalArgumentException tagged with clazzName.
    static bool _isRevisionWithin(uint8_t version, uint16_t range, const char* clazzName);
};

}  // namespace _zyr::proto
