/*
 * Lays out the chosen cipher as two flag bytes followed by the id in 16 bits, with matching
 * offsets for writing and reading.
 */
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherResponseExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpWire.h"

namespace _zyr::proto::msg::_struct::body {

// The 4 counts the content alone; with the four-byte head it makes the 8 of BODY_LEN_.
ZyrpStructBlockCipherResponseExtensionBody::ZyrpStructBlockCipherResponseExtensionBody()
    : ZyrpStructFixedExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructBlockCipherResponseExtensionBody", 4,
                                   FixedLength::SKIP_LONGER) {}

void ZyrpStructBlockCipherResponseExtensionBody::_put_content(uint8_t* content) const {
    content[0] = _flags.get();
    content[1] = _flagsExtension.get();
    putU16(content + 2, _transformation);
}

// The id is stored as it arrives, with no test against the ciphers offered.
void ZyrpStructBlockCipherResponseExtensionBody::_take_content(const uint8_t* content) {
    _flags.assign(content[0]);
    _flagsExtension.assign(content[1]);
    _transformation = getU16(content + 2);
}

}  // namespace _zyr::proto::msg::_struct::body
