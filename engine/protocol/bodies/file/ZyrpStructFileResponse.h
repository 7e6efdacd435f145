#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct::body {

// One file's answer: flags, six reserved bytes and the acknowledgement
// sequence; 15 bytes, not padded.
class ZyrpStructFileResponse {
public:
    static constexpr uint16_t LEN_ = 15;

    virtual ~ZyrpStructFileResponse() = default;

    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void setFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    void _set_flags(uint8_t f) { _flags.assign(f); }
    void setAcknowledgementSequence(uint64_t sequence) { _ackSequence = sequence; }
    void clearAcknowledgementSequence() { _ackSequence = 0; }
    uint64_t getAcknowledgementSequence() const { return _ackSequence; }
    void _set_ack_seq(uint64_t sequence) { _ackSequence = sequence; }

    uint16_t _length() const { return LEN_; }
    void _fix2send() {}
    void _validate4recv() {}
    // Each once.
    void s_send(filter::ZyrpMessageIOFilter* io);
    // room: what the holder has left; less than 15 bytes is
    // ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t room = LEN_);

private:
    ZyrpStructFlags<uint8_t> _flags;
    uint64_t _ackSequence = 0;
    uint16_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
