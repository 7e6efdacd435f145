#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg::_struct::body {

// A body that carries one record behind an optional block of fixed fields,
// then padding: the record writes itself through the field writer and reads
// itself from the body's received block, whose bytes it keeps pointing
// into. What is left of the block after the record must be padding: below 8
// bytes and, when exactPadding, the pad length the head announced.
template <class Record>
class ZyrpStructRecordExtensionBody : public ZyrpStructExtensionBody {
public:
    uint16_t _mean_length() const override {
        return static_cast<uint16_t>(HEAD_BYTES_ + _fixedSize + _record._length());
    }
    void s_send(filter::ZyrpMessageIOFilter* io) override {
        if (_get_netio_performed() != 0) return;
        ZyrpStructFieldWriter out = _s_send_head(io);
        _put_fixed(out);
        _record.write(out);
        _s_send_tail(io, out);
        _trace(true);
    }
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override {
        if (_get_netio_performed() != 0) return 0;
        ZyrpStructFieldReader in = _s_recv_rest(io, _clazz, __LINE__);
        try {
            _take_fixed(in);
            _record.read(in);
        } catch (const ZyrpStructException&) {
            // A record longer than the body announced.
            if (_shortText != nullptr) throw ZyrpStructException(_clazz, __LINE__, std::string(_shortText));
            throw;
        }
        if (in.left() >= 8 || (_exactPadding && in.left() != _get_pad_length())) {
            if (_shortText != nullptr) throw ZyrpStructException(_clazz, __LINE__, std::string(_shortText));
            _on_unexpected_padding(in.left());
            throw ZyrpStructException(_clazz, __LINE__);
        }
        _block = in.release();
        _trace(false);
        return _get_netio_performed();
    }

protected:
    // shortText, when given, is the refusal of a body whose length does not
    // fit its record.
    ZyrpStructRecordExtensionBody(const char* clazz, uint8_t fixedSize, bool exactPadding,
                                  const char* shortText = nullptr)
        : _clazz(clazz), _fixedSize(fixedSize), _exactPadding(exactPadding), _shortText(shortText) {}

    virtual void _put_fixed(ZyrpStructFieldWriter&) const {}
    virtual void _take_fixed(ZyrpStructFieldReader&) {}
    virtual void _trace(bool /*sent*/) const {}
    // Told of a refused padding of left bytes, before the refusal.
    virtual void _on_unexpected_padding(size_t /*left*/) const {}
    // A record of length bytes that would not fit a body is
    // ZyrpStructException, before anything changes.
    void _check_fits(size_t length) const {
        if (HEAD_BYTES_ + _fixedSize + length > MAX_MEAN_LEN_) throw ZyrpStructException(_clazz, __LINE__);
    }
    // Hands the received block (or the record's own copy) to the caller.
    std::vector<uint8_t> _take_block() { return std::move(_block); }

    const char* _clazz;
    Record _record;

private:
    uint8_t _fixedSize;
    bool _exactPadding;
    const char* _shortText;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
