#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelOption.h"

namespace _zyr::proto::msg::_struct::body {

// Code 2, the first body of a RESPONSE: the Kelv congestion mode and the
// buffer size the accepting side grants, and with flag 0x08 the encoded
// session id (shift s: 8 << s bytes) that secondary channels present, then
// one option per offered secondary channel, each but the last flagged 0x10.
class ZyrpStructSessionPropertiesResponseExtensionBody : public ZyrpStructExtensionBody,
                                                         public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t CODE_ = 2;
    static constexpr uint8_t FLAGS_SECONDARY_CHANNELS_ = 0x08;
    static constexpr uint16_t FIXED_LEN_ = 16;
    using Option = ZyrpStructSecondaryChannelOption;

    void setKelvCongModeResponse(uint16_t m) { _kelvCongMode = m; }
    uint16_t getKelvCongModeResponse() const { return _kelvCongMode; }
    void setBufferSize(uint64_t s) { _bufferSize = s; }
    uint64_t getBufferSize() const { return _bufferSize; }

    // 8 to 1,024 bytes in a power of two, else SefoIllegalArgumentException
    // and nothing changes; sets flag 0x08.
    void setIdEncoded(uint16_t length, const void* bytes);
    uint16_t getIdEncodedLength() const { return static_cast<uint16_t>(8u << _shift); }
    const uint8_t* getIdEncodedPtr() const { return _id.ptr(); }

    // Appends one option and sets flag 0x08. One that would make the body
    // too long is ZyrpStructException "The length of secondary channel
    // options is over the limit each container." and is not added.
    void addSecondaryChannelOption(uint16_t port, bool tcp, bool kelv, uint16_t kelvPort, bool wss, bool ws,
                                   uint16_t hostnameLength, const void* hostname);
    uint16_t getNumberOfSecondaryChannelOptions() const { return static_cast<uint16_t>(_options.size()); }
    // An index at or beyond the count is ZyrpStructException.
    bool hasSecondaryChannelOptionFlags(uint16_t index, uint8_t f) const { return _option(index).hasFlags(f); }
    uint16_t getSecondaryChannelOptionPortNumber(uint16_t index) const { return _option(index).getPortNumber(); }
    uint16_t getSecondaryChannelOptionKelvPortNumber(uint16_t index) const {
        return _option(index).getKelvPortNumber();
    }
    uint16_t getSecondaryChannelOptionHostnameLength(uint16_t index) const {
        return _option(index).getHostnameLength();
    }
    const uint8_t* getSecondaryChannelOptionHostnamePtr(uint16_t index) const {
        return _option(index).getHostnamePtr();
    }

    uint16_t _mean_length() const override;
    // Flags the run of options; flag 0x08 without the id or without an
    // option is ZyrpStructException, as the receiver would read both.
    void _fix2send() override;
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    const Option& _option(uint16_t index) const;
    uint32_t _unpadded() const;
    void _checkSendable() const;

    uint16_t _kelvCongMode = 0;
    uint64_t _bufferSize = 0;
    uint8_t _shift = 0;
    ZyrpStructBytes _id;
    std::vector<std::unique_ptr<Option>> _options;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
