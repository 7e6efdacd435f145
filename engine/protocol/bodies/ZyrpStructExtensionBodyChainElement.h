#pragma once

#include <cstdint>

namespace _zyr::proto::msg::_struct::body {

// What a message links into its chain of extension bodies: a single body or
// a bundle of bodies. The head byte holds the must-understand bit 0x80 and
// the code of the following body (0: the end of the chain).
class ZyrpStructExtensionBodyChainElement {
public:
    virtual ~ZyrpStructExtensionBodyChainElement() = default;
    // Returns the previous must-understand bit.
    virtual bool setNextMessageBody(uint8_t code) = 0;
    virtual uint8_t getNextMessageBody() const = 0;
    virtual bool isMustUnderstand() const = 0;
    virtual void setMustUnderstand() = 0;
    virtual void clearMustUnderstand() = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
