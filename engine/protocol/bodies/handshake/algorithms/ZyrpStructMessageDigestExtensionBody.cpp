/*
 * Carries the offered digest ids as a bare list, with no flag bytes, and maps an id to its digest
 * length. Sending and receiving each do nothing once bytes have been counted for the body.
 */
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructExtensionBody";
}

uint8_t ZyrpStructMessageDigestExtensionBody::getAlgorithm(uint16_t index) const {
    return _ids.get(index, CLAZZ, __LINE__,
                    "The given index for finding an algorithm of digest is over the number of them saved.");
}

uint16_t ZyrpStructMessageDigestExtensionBody::lengthInBits(uint8_t id) {
    // Indexed by the id itself: id 7 gives 256, id 10 gives 192. Id 1 passes the test below and
    // gives 0.
    static constexpr uint16_t BITS[] = {0,   0,   128, 128, 128, 160, 224, 256, 384, 512, 192,
                                        512, 128, 160, 256, 320, 32,  128, 64,  128, 64,  32};
    // The bound follows the table's size, so a new id needs its entry at its own position.
    if (id == 0 || id >= sizeof BITS / sizeof BITS[0]) throw ZyrpStructException(CLAZZ, __LINE__);
    return BITS[id];
}

void ZyrpStructMessageDigestExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    // The list takes two bytes beyond its ids, which with the head make the 6 in _mean_length:
    // three ids give 9.
    _ids.write(out);
    _s_send_tail(io, out);
}

size_t ZyrpStructMessageDigestExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _ids.read(in);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%04x]...", _ids.count());
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
