#pragma once

#include <cstdint>

namespace _zyr::proto {

// Protocol version bytes and version ranges.
//
// A version byte holds the version number in bits 7..3 (0 to 31) and the
// revision in bits 2..0 (0 to 7): 3.1 is 0x19. A version range holds the
// maximum version byte in its high byte and the minimum in its low byte; a
// range whose two bytes are equal names exactly one version.
class ZyrpProtocolVersion {
public:
    virtual ~ZyrpProtocolVersion() = default;

    static uint8_t getVersionMinimum(uint16_t range) { return static_cast<uint8_t>(range & 0xFF); }
    static uint8_t getVersionMaximum(uint16_t range) { return static_cast<uint8_t>(range >> 8); }
    static bool isVersionRangeIdent(uint16_t range) { return getVersionMinimum(range) == getVersionMaximum(range); }
    static uint16_t makeIdentRange(uint8_t version) { return static_cast<uint16_t>((version << 8) | version); }

    static uint8_t getVersionNumber(uint8_t version) { return static_cast<uint8_t>(version >> 3); }
    static uint8_t getVersionRevised(uint8_t version) { return static_cast<uint8_t>(version & 7); }

    // Number bits beyond five and revision bits beyond three are dropped.
    static uint8_t toVersionWithNumber(uint8_t number, uint8_t revision) {
        return static_cast<uint8_t>(((number << 3) & 0xFF) | (revision & 7));
    }
    static uint8_t toVersionAsNumber(uint8_t number) { return static_cast<uint8_t>((number << 3) & 0xFF); }
    // The version byte with its revision replaced: the new revision comes
    // first, the byte whose number is kept second.
    static uint8_t toVersionWithRevised(uint8_t revision, uint8_t version) {
        return static_cast<uint8_t>((revision & 7) | (version & 0xF8));
    }
    static uint8_t toVersionAsRevised(uint8_t revision) { return static_cast<uint8_t>(revision & 7); }
};

}  // namespace _zyr::proto
