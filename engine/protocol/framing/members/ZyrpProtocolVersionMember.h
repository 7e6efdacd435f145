#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructProtocolVersionExtensionBody.h"
#include "engine/protocol/framing/ZyrpCreate.h"

namespace _zyr::proto::msg {

// The protocol version body (code 19) of a message: setters make it on first
// use, the has and clear operations of each version forward to the body and
// do nothing or give false without one.
class ZyrpProtocolVersionMember {
public:
    using ProtocolVersion = _struct::body::ZyrpStructProtocolVersionExtensionBody;

    bool hasProtocolVersionFirst() const { return _version && _version->hasFirst(); }
    void setProtocolVersionFirst(uint8_t v) { ensureOwned(_version, _clazz, __LINE__).setFirst(v); }
    uint8_t getProtocolVersionFirst() const { return _version ? _version->getFirst() : 0; }
    void clearProtocolVersionFirst() {
        if (_version) _version->clearFirst();
    }
    bool hasProtocolVersionSecond() const { return _version && _version->hasSecond(); }
    void setProtocolVersionSecond(uint8_t v) { ensureOwned(_version, _clazz, __LINE__).setSecond(v); }
    uint8_t getProtocolVersionSecond() const { return _version ? _version->getSecond() : 0; }
    void clearProtocolVersionSecond() {
        if (_version) _version->clearSecond();
    }
    void clearProtocolVersion() { _version.reset(); }

protected:
    explicit ZyrpProtocolVersionMember(const char* clazz) : _clazz(clazz) {}

    std::unique_ptr<ProtocolVersion> _version;

private:
    const char* _clazz;
};

}  // namespace _zyr::proto::msg
