#pragma once

#include <cstdint>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/structs/ZyrpStructExtensionHeader.h"

namespace _zyr::proto::msg::_struct::header {

// Code 1, 4 bytes: the high 16 bits of a message length of 65,536 or more.
class ZyrpStructJumboFrameExtensionHeader : public ZyrpStructExtensionHeader {
public:
    static constexpr uint8_t CODE_ = 1;
    ZyrpStructJumboFrameExtensionHeader();
    void setLengthHigh(uint16_t v) { _lengthHigh = v; }
    uint16_t getLengthHigh() const { return _lengthHigh; }

private:
    void _put(uint8_t* content) const override;
    void _take(const uint8_t* content) override;
    uint16_t _lengthHigh = 0;
};

// Code 2, 8 bytes: a session's sequence and descriptor, kept as received.
class ZyrpStructSessionExtensionHeader : public ZyrpStructExtensionHeader {
public:
    static constexpr uint8_t CODE_ = 2;
    ZyrpStructSessionExtensionHeader();
    void setSequence(uint16_t v) { _sequence = v; }
    uint16_t getSequence() const { return _sequence; }
    void setDescriptor(uint32_t v) { _descriptor = v; }
    uint32_t getDescriptor() const { return _descriptor; }

private:
    void _put(uint8_t* content) const override;
    void _take(const uint8_t* content) override;
    uint16_t _sequence = 0;
    uint32_t _descriptor = 0;
};

// Code 6, 8 bytes: how the body of a COMPRESSED or SECURE message is encoded,
// the type of the message inside and the encryption counter.
class ZyrpStructBodyEncodingExtensionHeader : public ZyrpStructExtensionHeader {
public:
    static constexpr uint8_t CODE_ = 6;
    static constexpr uint8_t FLAGS_COMPRESSED_ = 0x80;
    static constexpr uint8_t FLAGS_ENCRYPTED_ = 0x40;
    ZyrpStructBodyEncodingExtensionHeader();
    bool hasFlags(uint8_t f) const { return (_encodingFlags & f) == f; }
    void addFlags(uint8_t f) { _encodingFlags = static_cast<uint8_t>(_encodingFlags | f); }
    void clearFlags(uint8_t f) { _encodingFlags = static_cast<uint8_t>(_encodingFlags & ~f); }
    void setCommandType(uint8_t t) { _commandType = t; }
    uint8_t getCommandType() const { return _commandType; }
    void setSequence(uint32_t v) { _sequence = v; }
    uint32_t getSequence() const { return _sequence; }

private:
    void _put(uint8_t* content) const override;
    void _take(const uint8_t* content) override;
    uint8_t _encodingFlags = 0;
    uint8_t _commandType = 0;
    uint32_t _sequence = 0;
};

// Code 7, 4 bytes: the sequence of the operation the message belongs to.
class ZyrpStructOperationIndicatorExtensionHeader : public ZyrpStructExtensionHeader {
public:
    static constexpr uint8_t CODE_ = 7;
    ZyrpStructOperationIndicatorExtensionHeader();
    // Refuses 0 with SefoIllegalArgumentException.
    void setSequence(uint16_t v);
    void _set_seq(uint16_t v) { _sequence = v; }
    uint16_t getSequence() const { return _sequence; }

private:
    void _put(uint8_t* content) const override;
    void _take(const uint8_t* content) override;
    uint16_t _sequence = 0;
};

// Code 8, 12 bytes: the message's number and the acknowledgment of the
// peer's messages on a bonded channel set.
class ZyrpStructMessageSequenceExtensionHeader : public ZyrpStructExtensionHeader {
public:
    static constexpr uint8_t CODE_ = 8;
    ZyrpStructMessageSequenceExtensionHeader();
    void setSequence(uint32_t v) { _sequence = v; }
    void _set_seq(uint32_t v) { _sequence = v; }
    uint32_t getSequence() const { return _sequence; }
    void setAck(uint32_t v) { _ack = v; }
    void _set_ack(uint32_t v) { _ack = v; }
    uint32_t getAck() const { return _ack; }

private:
    void _put(uint8_t* content) const override;
    void _take(const uint8_t* content) override;
    uint32_t _sequence = 0;
    uint32_t _ack = 0;
};

// Code 127, 4 bytes: the reason of a reset.
class ZyrpStructResetExtensionHeader : public ZyrpStructExtensionHeader, public ZyrpReasonCodes {
public:
    static constexpr uint8_t CODE_ = 127;
    ZyrpStructResetExtensionHeader();
    void setReason(uint16_t v) { _reason = v; }
    uint16_t getReason() const { return _reason; }

private:
    void _put(uint8_t* content) const override;
    void _take(const uint8_t* content) override;
    uint16_t _reason = REASON_NO_ERROR;
};

}  // namespace _zyr::proto::msg::_struct::header
