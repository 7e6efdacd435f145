#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructRecordExtensionBody.h"
#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelOption.h"

namespace _zyr::proto::msg::_struct::body {

// Code 28: one secondary-channel option as a body of its own, the member of
// the secondary-channel option bundle. What follows the option must be the
// head's padding exactly.
class ZyrpStructSecondaryChannelOptionExtensionBody
    : public ZyrpStructRecordExtensionBody<ZyrpStructSecondaryChannelOption> {
public:
    static constexpr uint8_t CODE_ = 28;

    ZyrpStructSecondaryChannelOptionExtensionBody();

    bool hasFlags(uint8_t f) const { return _record.hasFlags(f); }
    void setFlags(uint8_t f) { _record.setFlags(f); }
    void clearFlags(uint8_t f) { _record.clearFlags(f); }
    uint8_t getFlags() const { return _record.getFlags(); }
    void setPortNumber(uint16_t port) { _record.setPortNumber(port); }
    uint16_t getPortNumber() const { return _record.getPortNumber(); }
    void setKelvPortNumber(uint16_t port) { _record.setKelvPortNumber(port); }
    uint16_t getKelvPortNumber() const { return _record.getKelvPortNumber(); }
    // A name too long for one body, whatever the flags, is
    // ZyrpStructException and nothing changes.
    void setHostname(uint16_t length, const void* bytes);
    uint16_t getHostnameLength() const { return _record.getHostnameLength(); }
    const uint8_t* getHostnamePtr() const { return _record.getHostnamePtr(); }

protected:
    void _trace(bool sent) const override;
};

}  // namespace _zyr::proto::msg::_struct::body
