/*
 * Carries the chosen compression scheme as a flags byte, an algorithm byte and 16 level bits. A
 * local choice enters through setScheme, which checks it against the masks of the offer body; a
 * received one enters through _take_content and _set_scheme.
 */
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorResponseExtensionBody.h"

#include <string>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorExtensionBody.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructCompressorResponseExtensionBody";
}

ZyrpStructCompressorResponseExtensionBody::ZyrpStructCompressorResponseExtensionBody()
    : ZyrpStructFixedExtensionBody(CLAZZ, 4, FixedLength::SKIP_LONGER) {}

void ZyrpStructCompressorResponseExtensionBody::setScheme(uint8_t algorithm, uint16_t level) {
    // Leaves 0 and 0x80 as the accepted values; 0x40, for one, is refused.
    if ((algorithm & ~ZyrpStructCompressorExtensionBody::FLAG_ALG_DEFLATE_) != 0) {
        throw ZyrpStructException(
            CLAZZ, __LINE__,
            std::string("Invalid algorithm value for a structure of compressor response extension body."));
    }
    // Tests the bits but not how many are set: 0x0006, levels 0 and 1 together, passes.
    if ((level & ~ZyrpStructCompressorExtensionBody::FLAGS_LEVEL_AVAILABLE_) != 0) {
        throw ZyrpStructException(
            CLAZZ, __LINE__, std::string("Invalid level value for a structure of compressor response extension body."));
    }
    // Reached after both tests, so a refused call keeps the earlier scheme whole.
    _set_scheme(algorithm, level);
}

// The offsets must stay in step with _take_content, and within the 4 content bytes given to the
// base constructor.
void ZyrpStructCompressorResponseExtensionBody::_put_content(uint8_t* content) const {
    content[0] = _flags.get();
    content[1] = _algorithm;
    putU16(content + 2, _level);
}

void ZyrpStructCompressorResponseExtensionBody::_take_content(const uint8_t* content) {
    _flags.assign(content[0]);
    // An algorithm or level bit outside the masks raises no exception here and comes back from the
    // getters as received.
    _set_scheme(content[1], getU16(content + 2));
}

void ZyrpStructCompressorResponseExtensionBody::_trace(bool) const {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%04x]", getNextMessageBody(), getLength(), _algorithm,
                   _level);
}

}  // namespace _zyr::proto::msg::_struct::body
