#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBodyBundle.h"
#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelOptionExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// The offered secondary channels as a run of code-28 bodies, one option
// each. The setters fill one option, fixSecondaryChannelOption appends it;
// the iterator makes a listed one current for the getters.
class ZyrpStructSecondaryChannelOptionExtensionBundle
    : public ZyrpStructExtensionBodyBundle<ZyrpStructSecondaryChannelOptionExtensionBody> {
public:
    ZyrpStructSecondaryChannelOptionExtensionBundle();

    void setSecondaryChannelOptionFlags(uint8_t f) { _building().setFlags(f); }
    void clearSecondaryChannelOptionFlags(uint8_t f) { _building().clearFlags(f); }
    void setSecondaryChannelOptionPortNumber(uint16_t port) { _building().setPortNumber(port); }
    void setSecondaryChannelOptionKelvPortNumber(uint16_t port) { _building().setKelvPortNumber(port); }
    void setSecondaryChannelOptionHostname(uint16_t length, const void* bytes) {
        _building().setHostname(length, bytes);
    }

    bool hasSecondaryChannelOptionFlags(uint8_t f) const { return _current() && _current()->hasFlags(f); }
    uint16_t getSecondaryChannelOptionPortNumber() const { return _current() ? _current()->getPortNumber() : 0; }
    uint16_t getSecondaryChannelOptionKelvPortNumber() const {
        return _current() ? _current()->getKelvPortNumber() : 0;
    }
    uint16_t getSecondaryChannelOptionHostnameLength() const {
        return _current() ? _current()->getHostnameLength() : 0;
    }
    const uint8_t* getSecondaryChannelOptionHostnamePtr() const {
        return _current() ? _current()->getHostnamePtr() : nullptr;
    }

    void fixSecondaryChannelOption() { _fix_member(); }
    size_t getNumberOfSecondaryChannelOptions() const { return _number_of_members(); }
    void resetSecondaryChannelOptionIterator() { _reset_iterator(); }
    bool hasNextSecondaryChannelOption() const { return _has_next(); }
    // Past the end: ZyrpStructException.
    void nextSecondaryChannelOption() { _next(); }
};

}  // namespace _zyr::proto::msg::_struct::body
