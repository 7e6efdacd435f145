#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/framing/structs/ZyrpStructExtensionHeaders.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct::header {

// The 8-byte message header: word 0 holds bit 31 (typed message) with the
// type, or the signal flags, and the low 16 bits of the message length;
// word 1 ends in the code of the first extension header. It owns the
// extension headers, at most one of each kind.
class ZyrpStructMessageHeader {
public:
    static constexpr uint32_t CMD_MASK_ = 0xFF000000;
    static constexpr uint32_t CMD_MSB_MASK_ = 0x80000000;
    static constexpr uint32_t CMD_TYPE_MASK_ = 0x7F000000;
    static constexpr uint32_t CMD_FLAGS_MASK_ = 0x7F000000;
    static constexpr uint32_t CMD_FLAGS_RST_32_ = 0x01000000;
    static constexpr uint8_t CMD_FLAGS_RST_ = 0x01;
    static constexpr uint32_t LEN_MASK_ = 0x0000FFFF;
    static constexpr uint32_t NMH_MASK_ = 0x000000FF;

    static constexpr uint8_t CMD_TYPE_WELCOME_ = 0x01;
    static constexpr uint8_t CMD_TYPE_HELLO_ = 0x02;
    static constexpr uint8_t CMD_TYPE_REQ_ = 0x03;
    static constexpr uint8_t CMD_TYPE_RESP_ = 0x21;
    static constexpr uint8_t CMD_TYPE_FREQ_ = 0x41;
    static constexpr uint8_t CMD_TYPE_FMREQ_ = 0x42;
    static constexpr uint8_t CMD_TYPE_FSREQ_ = 0x43;
    static constexpr uint8_t CMD_TYPE_FSMREQ_ = 0x44;
    static constexpr uint8_t CMD_TYPE_FDCHUNK_ = 0x51;
    static constexpr uint8_t CMD_TYPE_FMDCHUNK_ = 0x52;
    static constexpr uint8_t CMD_TYPE_TXTBLOCK_ = 0x53;
    static constexpr uint8_t CMD_TYPE_MTXTBLOCK_ = 0x54;
    static constexpr uint8_t CMD_TYPE_FRESP_ = 0x61;
    static constexpr uint8_t CMD_TYPE_FMRESP_ = 0x62;
    static constexpr uint8_t CMD_TYPE_FSRESP_ = 0x63;
    static constexpr uint8_t CMD_TYPE_FSMRESP_ = 0x64;
    static constexpr uint8_t CMD_TYPE_NOP_ = 0x71;
    static constexpr uint8_t CMD_TYPE_COMPRESSED_ = 0x7E;
    static constexpr uint8_t CMD_TYPE_SECURE_ = 0x7F;

    // The longest length a message may be given before a jumbo frame header
    // is added.
    static constexpr uint32_t MAX_LENGTH_ = 0xFFFFFFFA;

    ZyrpStructMessageHeader();
    virtual ~ZyrpStructMessageHeader();
    ZyrpStructMessageHeader(const ZyrpStructMessageHeader&) = delete;
    ZyrpStructMessageHeader& operator=(const ZyrpStructMessageHeader&) = delete;

    // Type (below 0x80) with bit 31 set; bits 23-0 kept.
    void setCommandType(uint8_t t);
    uint8_t getCommandType() const;
    uint8_t getCommandFlags() const;

    bool hasReset() const;
    // Top byte 0x01: a SIGNAL with the reset flag; bits 23-0 kept.
    void setReset();
    // As setReset(), with the reset extension header holding reason.
    void setReset(uint16_t reason);
    void clearReset();
    uint16_t getResetReason() const;

    void setNextMessageHeader(uint8_t code) { _next = (_next & ~NMH_MASK_) | code; }
    uint8_t getNextMessageHeader() const { return static_cast<uint8_t>(_next & NMH_MASK_); }

    // The message length as carried: the low 16 bits, or-ed with the jumbo
    // frame header's high 16 bits.
    uint32_t getLength() const;
    void _set_length(uint16_t low) { _command = (_command & ~LEN_MASK_) | low; }
    // 8 plus every extension header present.
    uint32_t _length() const;
    void _fix2send() { _prepare_ext_chain(); }
    // Stores the message's total length, adding a jumbo frame header from
    // 65,536 bytes on; returns the length as stored.
    uint32_t _fix_length2send(uint32_t length);

    void setSession(ZyrpStructSessionExtensionHeader* session) { _session.reset(session); }
    ZyrpStructSessionExtensionHeader* getSession() const { return _session.get(); }

    bool hasBodyEncoding() const { return _bodyEncoding != nullptr; }
    bool hasBodyEncodingFlags(uint8_t f) const { return _bodyEncoding && _bodyEncoding->hasFlags(f); }
    void addBodyEncodingFlags(uint8_t f) { _bodyEncodingHeader().addFlags(f); }
    void clearBodyEncodingFlags(uint8_t f) { _bodyEncodingHeader().clearFlags(f); }
    void setBodyEncodingCommandType(uint8_t t) { _bodyEncodingHeader().setCommandType(t); }
    void setBodyEncodingSequence(uint32_t s) { _bodyEncodingHeader().setSequence(s); }
    uint8_t getBodyEncodingCommandType() const { return _bodyEncoding ? _bodyEncoding->getCommandType() : 0; }
    uint32_t getBodyEncodingSequence() const { return _bodyEncoding ? _bodyEncoding->getSequence() : 0; }
    void clearBodyEncoding() { _bodyEncoding.reset(); }

    bool hasOperationIndicator() const { return _operationIndicator != nullptr; }
    // Refuses 0 with SefoIllegalArgumentException.
    void setOperationIndicatorSequence(uint16_t s);
    uint16_t getOperationIndicatorSequence() const {
        return _operationIndicator ? _operationIndicator->getSequence() : 0;
    }
    void clearOperationIndicator() { _operationIndicator.reset(); }

    bool hasMessageSequenceExtension() const { return _messageSequence != nullptr; }
    void setMessageSequenceExtensionSequence(uint32_t s) { _messageSequenceHeader().setSequence(s); }
    void setMessageSequenceExtensionAcknowledgment(uint32_t a) { _messageSequenceHeader().setAck(a); }
    uint32_t getMessageSequenceExtensionSequence() const {
        return _messageSequence ? _messageSequence->getSequence() : 0;
    }
    uint32_t getMessageSequenceExtensionAcknowledgment() const {
        return _messageSequence ? _messageSequence->getAck() : 0;
    }
    void clearMessageSequenceExtension() { _messageSequence.reset(); }

    // Links the present extension headers in the order 1, 2, 127, 6, 7, 8.
    void _prepare_ext_chain();

    // Both act once. s_send writes the 8 bytes and the chain in one piece.
    void s_send(filter::ZyrpMessageIOFilter* io);
    // The count read, extension headers included. The declared length must
    // cover the headers and stay within the filter's message length limit.
    size_t s_recv(filter::ZyrpMessageIOFilter* io);

private:
    ZyrpStructExtensionHeader* _get_ext(uint8_t code) const;
    ZyrpStructBodyEncodingExtensionHeader& _bodyEncodingHeader();
    ZyrpStructMessageSequenceExtensionHeader& _messageSequenceHeader();
    void _read_ext(filter::ZyrpMessageIOFilter* io, uint8_t code, uint32_t limit);

    uint32_t _command = 0;
    uint32_t _next = 0;
    std::unique_ptr<ZyrpStructJumboFrameExtensionHeader> _jumboFrame;
    std::unique_ptr<ZyrpStructSessionExtensionHeader> _session;
    std::unique_ptr<ZyrpStructResetExtensionHeader> _reset;
    std::unique_ptr<ZyrpStructBodyEncodingExtensionHeader> _bodyEncoding;
    std::unique_ptr<ZyrpStructOperationIndicatorExtensionHeader> _operationIndicator;
    std::unique_ptr<ZyrpStructMessageSequenceExtensionHeader> _messageSequence;
    uint32_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::header
