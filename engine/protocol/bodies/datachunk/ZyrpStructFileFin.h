#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::_struct::body {

// The end of a file's data: its size, and its digest when the id names a
// hash: the size (8 bytes), the digest id, the digest's byte count minus 1,
// the digest. Without a digest id and length byte are 0 and no digest
// follows, yet a receiver reads one byte for it.
class ZyrpStructFileFin {
public:
    static constexpr uint16_t FIXED_LEN_ = 10;
    static constexpr uint16_t MAX_DIGEST_LEN_ = 256;

    virtual ~ZyrpStructFileFin() = default;

    void setFileInfo(uint64_t fileSize) { _fileSize = fileSize; }
    uint64_t getFileInfoSize() const { return _fileSize; }
    // Copies length bytes (1 to 256); anything else is ZyrpStructException
    // "Invalid value for a structure of FIN block." and nothing changes.
    void setDigest(uint8_t algorithm, uint16_t length, const void* bytes);
    uint8_t getDigestAlgorithm() const { return _digestAlgorithm; }
    uint8_t getDigestLength() const { return _digestLength; }
    uint16_t getDigestLengthInBytes() const { return _hasDigest() ? static_cast<uint16_t>(_digestLength + 1) : 0; }
    uint16_t getDigestLengthInBits() const { return static_cast<uint16_t>(8 * getDigestLengthInBytes()); }
    const uint8_t* getDigestPtr() const { return _digest.ptr(); }
    void _set_digest(uint8_t algorithm, uint8_t lengthByte, const uint8_t* bytes);
    void _set_file_size(uint64_t fileSize) { _fileSize = fileSize; }

    uint16_t _length() const {
        return _hasDigest() ? static_cast<uint16_t>(FIXED_LEN_ + 1 + _digestLength) : FIXED_LEN_;
    }
    void write(ZyrpStructFieldWriter& out) const;
    // From the block its body received, whose bytes the digest points
    // into; a digest area past the block is ZyrpStructException.
    void read(ZyrpStructFieldReader& in);

private:
    bool _hasDigest() const;

    uint64_t _fileSize = 0;
    uint8_t _digestAlgorithm = 0;
    uint8_t _digestLength = 0;
    ZyrpStructBytes _digest;
};

}  // namespace _zyr::proto::msg::_struct::body
