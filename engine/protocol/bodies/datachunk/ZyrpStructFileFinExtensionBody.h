#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructRecordExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileFin.h"

namespace _zyr::proto::msg::_struct::body {

// Code 67: the end of a file's data, one file fin record. What the record
// leaves of the body must be padding: fewer than 8 bytes.
class ZyrpStructFileFinExtensionBody : public ZyrpStructRecordExtensionBody<ZyrpStructFileFin> {
public:
    static constexpr uint8_t CODE_ = 67;

    // Peers' logs have always shown this tag for the body.
    ZyrpStructFileFinExtensionBody()
        : ZyrpStructRecordExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructDigestExtensionBody", 0, false) {
        _set_mean_length(_mean_length());
    }

    void setFileInfo(uint64_t fileSize) { _record.setFileInfo(fileSize); }
    uint64_t getFileInfoSize() const { return _record.getFileInfoSize(); }
    void setDigest(uint8_t algorithm, uint16_t length, const void* bytes) {
        _record.setDigest(algorithm, length, bytes);
    }
    uint8_t getDigestAlgorithm() const { return _record.getDigestAlgorithm(); }
    uint8_t getDigestLength() const { return _record.getDigestLength(); }
    uint16_t getDigestLengthInBytes() const { return _record.getDigestLengthInBytes(); }
    uint16_t getDigestLengthInBits() const { return _record.getDigestLengthInBits(); }
    const uint8_t* getDigestPtr() const { return _record.getDigestPtr(); }
    void _set_digest(uint8_t algorithm, uint8_t lengthByte, const uint8_t* bytes) {
        _record._set_digest(algorithm, lengthByte, bytes);
    }
    void _set_file_size(uint64_t fileSize) { _record._set_file_size(fileSize); }

protected:
    void _trace(bool sent) const override;
};

}  // namespace _zyr::proto::msg::_struct::body
