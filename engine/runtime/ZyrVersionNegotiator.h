#pragma once

#include <cstdint>

namespace _zyr::_rt {

// Decides whether a peer's protocol version byte is acceptable. The system
// object owns one per process and answers through it; the protocol layer
// supplies the managers of the two sides.
class ZyrVersionNegotiator {
public:
    virtual ~ZyrVersionNegotiator() = default;

    // The version range this side accepts for the peer's version byte.
    virtual uint16_t negotiate(uint8_t version) const = 0;
    // Whether the peer's version byte is acceptable; refusal is thrown.
    virtual bool validate(uint8_t version) const = 0;
};

}  // namespace _zyr::_rt
