#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructBodyLimits.h"
#include "engine/protocol/framing/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpStructException.h"
#include "engine/protocol/framing/ZyrpStructIO.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

// A body that wraps one record: the head, a few reserved zero bytes (the
// lead), the record, the padding. On receipt the record reads itself within
// the body's announced length, and what it leaves must be padding (below 8
// bytes), which is dropped.
template <class Record>
class ZyrpStructRecordExtensionBody : public ZyrpStructExtensionBody {
public:
    uint16_t _mean_length() const override { return static_cast<uint16_t>(HEAD_BYTES_ + _lead + _record._length()); }

    void s_send(filter::ZyrpMessageIOFilter* io) override {
        if (_get_netio_performed() != 0) return;
        _s_send(io);
        const uint8_t zeros[MAX_LEAD_] = {};
        if (_lead != 0) io->s_send(zeros, _lead, 0);
        _record.s_send(io);
        _update_netio_performed(static_cast<uint16_t>(_lead + _record._length()));
        _s_send_padding(io);
        _SEFOVLogDebug(_clazz, 0, __LINE__, _sentFormat, getNextMessageBody(), getLength(), _get_pad_length());
    }

    // 8 or more bytes left after the record: "Unexpected size to read" and
    // ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override {
        if (_get_netio_performed() != 0) return 0;
        const size_t limit = _get_recv_limit();
        if (limit < HEAD_BYTES_) throw ZyrpStructException(_clazz, __LINE__);
        _s_recv(io);
        const size_t length = getLengthInBytes();
        if (length < HEAD_BYTES_ + _lead || length > limit) throw ZyrpStructException(_clazz, __LINE__);
        uint8_t lead[MAX_LEAD_];
        if (_lead != 0) readFully(io, lead, _lead, _clazz, __LINE__);
        const size_t room = length - HEAD_BYTES_ - _lead;
        const size_t left = room - _record.s_recv(io, room);
        readLeftover(io, left, _clazz, __LINE__);
        _update_netio_performed(static_cast<uint16_t>(length - HEAD_BYTES_));
        _SEFOVLogDebug(_clazz, 0, __LINE__, _receivedFormat, getNextMessageBody(), getLength());
        return length;
    }

protected:
    static constexpr uint8_t MAX_LEAD_ = 4;

    // The class's tag, its traces after writing (head byte, units, pad) and
    // after reading (head byte, units), and its lead (at most 4 bytes).
    ZyrpStructRecordExtensionBody(const char* clazz, const char* sentFormat, const char* receivedFormat,
                                  uint8_t lead = 0)
        : _clazz(clazz), _sentFormat(sentFormat), _receivedFormat(receivedFormat), _lead(lead) {
        _set_mean_length(_mean_length());
    }

    Record _record;

private:
    const char* _clazz;
    const char* _sentFormat;
    const char* _receivedFormat;
    uint8_t _lead;
};

}  // namespace _zyr::proto::msg::_struct::body
