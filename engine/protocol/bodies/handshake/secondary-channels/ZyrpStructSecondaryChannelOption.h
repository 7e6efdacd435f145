#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::_struct::body {

// One offered secondary channel: flags, a reserved byte and the port; with
// flag 0x08 the Kelv port and a reserved word; with flag 0x80 a host name
// (16-bit length and bytes). Flag 0x10 says that another option follows in
// the run of the session-properties response body. No padding.
class ZyrpStructSecondaryChannelOption : public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t FLAGS_TCP_ = 0x01;
    static constexpr uint8_t FLAGS_WS_ = 0x02;
    static constexpr uint8_t FLAGS_WSS_ = 0x04;
    static constexpr uint8_t FLAGS_KELV_ = 0x08;
    static constexpr uint8_t FLAGS_NEXT_ = 0x10;
    static constexpr uint8_t FLAGS_HOSTNAME_ = 0x80;

    virtual ~ZyrpStructSecondaryChannelOption() = default;

    uint8_t getFlags() const { return _flags.get(); }
    void setPortNumber(uint16_t port) { _port = port; }
    uint16_t getPortNumber() const { return _port; }
    // Travels only with flag 0x08, which this does not set.
    void setKelvPortNumber(uint16_t port) { _kelvPort = port; }
    uint16_t getKelvPortNumber() const { return _kelvPort; }
    // Copies the name and sets flag 0x80, also for length 0; a length above
    // zero without bytes is ZyrpStructException.
    void setHostname(uint16_t length, const void* bytes);
    uint16_t getHostnameLength() const { return _hostname.length(); }
    const uint8_t* getHostnamePtr() const { return _hostname.ptr(); }

    uint32_t _length() const;
    void _fix2send() {}
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io);
    // Writes the option through its holder's writer.
    void write(ZyrpStructFieldWriter& out) const;
    // Takes the option from its holder's received block; the host name
    // points into that block. Bytes beyond the block are ZyrpStructException.
    void read(ZyrpStructFieldReader& in);

private:
    uint16_t _port = 0;
    uint16_t _kelvPort = 0;
    ZyrpStructBytes _hostname;
    void _trace() const;

    bool _sent = false;
};

}  // namespace _zyr::proto::msg::_struct::body
