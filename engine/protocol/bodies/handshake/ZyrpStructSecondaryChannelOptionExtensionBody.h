#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructSecondaryChannelOption.h"

namespace _zyr::proto::msg::_struct::body {

// Code 28: one secondary-channel option as a body of its own, the member of
// the secondary-channel option bundle.
class ZyrpStructSecondaryChannelOptionExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 28;

    bool hasFlags(uint8_t f) const { return _option.hasFlags(f); }
    void setFlags(uint8_t f) { _option.setFlags(f); }
    void clearFlags(uint8_t f) { _option.clearFlags(f); }
    uint8_t getFlags() const { return _option.getFlags(); }
    void setPortNumber(uint16_t port) { _option.setPortNumber(port); }
    uint16_t getPortNumber() const { return _option.getPortNumber(); }
    void setKelvPortNumber(uint16_t port) { _option.setKelvPortNumber(port); }
    uint16_t getKelvPortNumber() const { return _option.getKelvPortNumber(); }
    // A name too long for one body, whatever the flags, is
    // ZyrpStructException and nothing changes.
    void setHostname(uint16_t length, const void* bytes);
    uint16_t getHostnameLength() const { return _option.getHostnameLength(); }
    const uint8_t* getHostnamePtr() const { return _option.getHostnamePtr(); }

    uint16_t _mean_length() const override;
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // What follows the option must be the head's padding exactly.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    ZyrpStructSecondaryChannelOption _option;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
