/*
 * Wraps a single file response record as an extension body: the base template drives the transfer,
 * and this class supplies the reserved byte before the record and forwards the accessors to it.
 */
#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructRecordExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResponse.h"

namespace _zyr::proto::msg::_struct::body {

// Code 69, second in every file response bundle: a reserved byte and one
// file response record; 24 bytes. 8 or more bytes after the record are
// refused.
class ZyrpStructFileResponseExtensionBody : public ZyrpStructRecordExtensionBody<ZyrpStructFileResponse> {
public:
    // The file response bundle requires this code directly after its file indicator.
    static constexpr uint8_t CODE_ = 69;

    ZyrpStructFileResponseExtensionBody()
        : ZyrpStructRecordExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructFileResponseExtensionBody", 1,
                                        false) {
        // Virtual dispatch inside a constructor stops at this class, so an override in a further
        // derived class would not be used here.
        _set_mean_length(_mean_length());
    }

    bool hasFlags(uint8_t f) const { return _record.hasFlags(f); }
    void setFlags(uint8_t f) { _record.setFlags(f); }
    void clearFlags(uint8_t f) { _record.clearFlags(f); }
    void setAcknowledgementSequence(uint64_t sequence) { _record.setAcknowledgementSequence(sequence); }
    void clearAcknowledgementSequence() { _record.clearAcknowledgementSequence(); }
    uint64_t getAcknowledgementSequence() const { return _record.getAcknowledgementSequence(); }

protected:
    // One byte, as _take_fixed skips; the two must change together or the record shifts.
    void _put_fixed(ZyrpStructFieldWriter& out) const override { out.u8(0); }
    // The value is ignored, so a nonzero reserved byte is accepted.
    void _take_fixed(ZyrpStructFieldReader& in) override { in.skip(1); }
    void _trace(bool sent) const override;
};

}  // namespace _zyr::proto::msg::_struct::body
