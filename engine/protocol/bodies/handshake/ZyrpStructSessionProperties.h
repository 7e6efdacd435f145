#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBuildList.h"
#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/handshake/ZyrpStructSessionEnvironmentModifier.h"

namespace _zyr::proto::msg::_struct::body {

// The session-wide settings of WELCOME and HELLO: the Kelv congestion mode
// asked for, a reserved byte, the session flags (0x80: environment
// modifiers follow, the last one flagged 0x40) and the buffer size, then the
// modifiers. No padding.
class ZyrpStructSessionProperties {
public:
    static constexpr uint8_t FLAGS_ENVIRONMENT_MODIFIERS_ = 0x80;
    static constexpr size_t FIXED_BYTES_ = 12;
    using Modifier = ZyrpStructSessionEnvironmentModifier;

    virtual ~ZyrpStructSessionProperties() = default;

    void setKelvCongModeRequest(uint16_t m) { _kelvCongMode = m; }
    uint16_t getKelvCongModeRequest() const { return _kelvCongMode; }
    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void setFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    void setBufferSize(uint64_t s) { _bufferSize = s; }
    uint64_t getBufferSize() const { return _bufferSize; }

    bool hasEnvironmentModifier() const { return !_modifiers.empty(); }
    void fixEnvironmentModifier() { _modifiers.fix(); }
    void resetEnvironmentModifierIterator() { _modifiers.reset(); }
    bool hasNextEnvironmentModifier() const { return _modifiers.hasNext(); }
    // Past the end: ZyrpStructException.
    void nextEnvironmentModifier();
    bool hasEnvironmentModifierFlags(uint8_t f) const { return _current() && _current()->hasFlags(f); }
    void setEnvironmentModifierFlags(uint8_t f) { _building().setFlags(f); }
    void clearEnvironmentModifierFlags(uint8_t f) { _building().clearFlags(f); }
    void setEnvironmentModifierCommand(uint8_t c) { _building().setCommand(c); }
    uint8_t getEnvironmentModifierCommand() const { return _current() ? _current()->getCommand() : 0; }
    void setEnvironmentModifierErrorCode(uint16_t e) { _building().setErrorCode(e); }
    uint16_t getEnvironmentModifierErrorCode() const { return _current() ? _current()->getErrorCode() : 0; }
    void setEnvironmentModifierName(uint16_t length, const void* bytes) { _building().setName(length, bytes); }
    uint16_t getEnvironmentModifierNameLength() const { return _current() ? _current()->getNameLength() : 0; }
    const uint8_t* getEnvironmentModifierNamePtr() const { return _current() ? _current()->getNamePtr() : nullptr; }
    void setEnvironmentModifierValue(uint16_t length, const void* bytes) { _building().setValue(length, bytes); }
    uint16_t getEnvironmentModifierValueLength() const { return _current() ? _current()->getValueLength() : 0; }
    const uint8_t* getEnvironmentModifierValuePtr() const { return _current() ? _current()->getValuePtr() : nullptr; }

    uint32_t _length() const;
    // Sets flag 0x80 when a modifier is listed.
    void _fix2send();
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io);
    // Refuses more than limit bytes with ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t limit);

private:
    Modifier& _building();
    const Modifier* _current() const { return _modifiers.current(); }

    uint16_t _kelvCongMode = 0;
    ZyrpStructFlags<uint8_t> _flags;
    uint64_t _bufferSize = 0;
    ZyrpStructBuildList<Modifier> _modifiers;
    uint16_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
