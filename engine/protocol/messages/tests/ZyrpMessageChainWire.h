#pragma once
// REQUEST and RESPONSE on the wire for their tests: a sent message's bytes,
// the chain of body codes in them, and a received message built from a
// fixed part and raw bodies.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"

namespace zyrptest {

// The bytes of m after _fix2send.
template <class M>
Bytes sent(M& m) {
    m._fix2send();
    return written([&](auto* io) { m.s_send(io); });
}

// The first body code, then each body's next code, walking the heads from
// the payload's start (after headerLength bytes).
inline std::vector<uint8_t> chainOf(const Bytes& bytes, size_t headerLength) {
    std::vector<uint8_t> codes{bytes.at(headerLength)};
    for (size_t at = headerLength + 4; at + 4 <= bytes.size();) {
        codes.push_back(bytes[at] & 0x7F);
        const size_t units = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (units == 0) break;
        at += units * 8;
    }
    return codes;
}

// An M read from a header of its type (with the session-layer flag when
// sessionLayer) declaring declared payload bytes, followed by bytes: all of
// them, or fewer to cut it short; the filter's message length limit when
// limit is not 0.
template <class M>
std::unique_ptr<M> readAs(size_t declared, const Bytes& bytes, uint32_t limit = 0, bool sessionLayer = false) {
    using _zyr::proto::msg::ZyrpMessageHeader;
    std::unique_ptr<ZyrpMessageHeader> out(ZyrpMessageHeader::createInstance(sessionLayer));
    out->setCommandType(M::CMD_);
    out->_fix2send();
    out->_fix_length2send(out->_length() + static_cast<uint32_t>(declared));
    Bytes wire = written([&](auto* io) { out->s_send(io); });
    wire.insert(wire.end(), bytes.begin(), bytes.end());
    Reading r(wire);
    if (limit != 0) r.io()->setMessageLengthLimit(limit);
    std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
    bool end = false;
    header->s_recv(r.io(), &end);
    std::unique_ptr<M> m(M::createInstance(header.release()));
    m->s_recv(r.io());
    return m;
}

// A message of type M read from a session-layer header of its type
// followed by payload.
template <class M>
std::unique_ptr<M> received(const Bytes& payload) {
    return readAs<M>(payload.size(), payload, 0, true);
}

}  // namespace zyrptest
