#pragma once
// A secondary-channel option as the JSON object the Python reader decodes
// it into (testsupport/zyrwire/bodies_negotiation.py).
#include <cstdint>

#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelOption.h"
#include "engine/protocol/bodies/tests/ZyrpBodyCrossCheck.h"

namespace zyrptest {

// One option's fields; has(f) answers whether it has flag f.
template <class Has>
JsonObject optionJson(Has has, uint16_t port, uint16_t kelvPort, const uint8_t* name, uint16_t nameLength) {
    uint8_t flags = 0;
    for (int bit = 0; bit < 8; ++bit) flags = static_cast<uint8_t>(flags | (has(uint8_t(1 << bit)) ? 1 << bit : 0));
    JsonObject o;
    o.num("flags", flags).num("reserved", 0).num("port", port);
    if (flags & _zyr::proto::msg::_struct::body::ZyrpStructSecondaryChannelOption::FLAGS_KELV_)
        o.num("kelv_port", kelvPort).num("reserved2", 0);
    if (flags & _zyr::proto::msg::_struct::body::ZyrpStructSecondaryChannelOption::FLAGS_HOSTNAME_)
        o.hex("hostname", name, nameLength);
    return o;
}

}  // namespace zyrptest
