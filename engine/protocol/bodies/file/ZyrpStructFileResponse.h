#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct::body {

// One file's answer: flags, six reserved bytes and the acknowledgement
// sequence; 15 bytes, not padded.
class ZyrpStructFileResponse : public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint16_t LEN_ = 15;

    virtual ~ZyrpStructFileResponse() = default;

    void setAcknowledgementSequence(uint64_t sequence) { _ackSequence = sequence; }
    void clearAcknowledgementSequence() { _ackSequence = 0; }
    uint64_t getAcknowledgementSequence() const { return _ackSequence; }
    void _set_ack_seq(uint64_t sequence) { _ackSequence = sequence; }

    uint16_t _length() const { return LEN_; }
    void _fix2send() {}
    void _validate4recv() {}
    // In the block of its body.
    void write(ZyrpStructFieldWriter& out) const;
    void read(ZyrpStructFieldReader& in);
    // On its own, each once; less room than 15 bytes is
    // ZyrpStructException.
    void s_send(filter::ZyrpMessageIOFilter* io);
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t room = LEN_);

private:
    uint64_t _ackSequence = 0;
    uint16_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
