/*
 * Carries the offered cipher ids behind two flag bytes, and reads an id's meaning from its number
 * alone. Apart from 2, 4 and 8, the AES ids lie in groups of three whose starts are a multiple of
 * 4 apart, so the group gives the mode and the place in it the key length.
 */
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherExtensionBody.h"

#include <algorithm>
#include <iterator>

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructBlockCipherExtensionBody";
}

uint8_t ZyrpStructBlockCipherExtensionBody::getTransformation(uint16_t index) const {
    return _ids.get(index, CLAZZ, __LINE__,
                    "The given index for finding a transformation for cipher is over the number of them saved.");
}

bool ZyrpStructBlockCipherExtensionBody::_inGroups(uint8_t id, uint8_t first, int groups) {
    // From 21 with three groups this tests 21 to 23, 25 to 27 and 29 to 31; 24 and 28 fall in the
    // gaps and belong to none.
    for (int g = 0; g < groups; ++g) {
        if (_inGroup(id, static_cast<uint8_t>(first + 4 * g))) return true;
    }
    return false;
}

bool ZyrpStructBlockCipherExtensionBody::isAES_CBC_PKCS5(uint8_t id) {
    return id == 2 || id == 4 || id == 8 || _inGroups(id, 21, 3);
}

// True for the CBC and CTR ids without a VMAC of their own; the VMAC groups and GCM need no
// separate digest.
bool ZyrpStructBlockCipherExtensionBody::isCryptographicTransformationRequiringCryptographicDigest(uint8_t id) {
    return id == 2 || id == 4 || id == 8 || _inGroup(id, 21) || _inGroup(id, 37);
}

uint16_t ZyrpStructBlockCipherExtensionBody::getAES_KeyLength(uint8_t id) {
    static constexpr uint16_t BITS[] = {128, 192, 256};
    if (id == 2 || id == 4 || id == 8) return BITS[id == 2 ? 0 : id == 4 ? 1 : 2];
    // 21, 37 and 49 differ by multiples of 4, so one formula serves them: id 42 gives 21 % 4 = 1,
    // hence 192. The group tests must come first, as they keep out the remainder 3, which has no
    // entry.
    if (_inGroups(id, 21, 3) || _inGroups(id, 37, 3) || _inGroup(id, 49)) return BITS[(id - 21) % 4];
    return 0;
}

bool ZyrpStructBlockCipherExtensionBody::supportedTransformation(uint8_t id) {
    return std::find(std::begin(SUPPORTED_), std::end(SUPPORTED_), id) != std::end(SUPPORTED_);
}

void ZyrpStructBlockCipherExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_flags.get()).u8(_flagsExtension.get());
    _ids.write(out);
    _s_send_tail(io, out);
}

size_t ZyrpStructBlockCipherExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _flags.assign(in.u8());
    _flagsExtension.assign(in.u8());
    _ids.read(in);
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
