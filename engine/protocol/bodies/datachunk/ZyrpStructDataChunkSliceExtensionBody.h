#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunk.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkExtraInfo.h"

namespace _zyr::proto::msg::_struct::body {

// Code 71, the first body of every slice bundle: one whole data chunk. Slice
// flags (0x80: extra info follows), the chunk's header half, the extra info,
// then the digest and the data, padded. The data length is what the body's
// length leaves.
class ZyrpStructDataChunkSliceExtensionBody : public ZyrpStructExtensionBody, public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t CODE_ = 71;
    static constexpr uint8_t FLAGS_EXTRA_INFO_ = 0x80;
    static constexpr uint16_t getMaximumHeaderLength() {
        return 8 + ZyrpStructDataChunk::getMaximumHeaderLength() +
               ZyrpStructDataChunk::getMaximumDigestPayloadLength() + 5;
    }
    static constexpr uint16_t getMaximumPayloadLength() {
        return static_cast<uint16_t>(65536 - getMaximumHeaderLength());
    }

    ZyrpStructDataChunkSliceExtensionBody() { _set_mean_length(_mean_length()); }

    void setFileSequence(uint32_t sequence) { _chunk.setFileSequence(sequence); }
    uint32_t getFileSequence() const { return _chunk.getFileSequence(); }
    uint8_t* takeBufferPtr() { return _chunk.takeBufferPtr(); }
    uint8_t* takeBufferDataPtr() { return _chunk.takeBufferDataPtr(); }
    uint8_t* takeBufferDigestPtr() { return _chunk.takeBufferDigestPtr(); }
    // A digest over the most a slice carries is ZyrpStructException and the
    // buffer stays the caller's.
    void setDigest(uint8_t algorithm, uint16_t length, uint8_t* digest);
    uint8_t getDigestAlgorithm() const { return _chunk.getDigestAlgorithm(); }
    uint16_t getDigestLength() const { return _chunk.getDigestLength(); }
    const uint8_t* getDigestPtr() const { return _chunk.getDigestPtr(); }
    // Data over the maximum payload length is ZyrpStructException and the
    // buffer stays the caller's.
    void setData(uint64_t offset, uint64_t length, uint8_t* data);
    uint64_t getDataOffset() const { return _chunk.getDataOffset(); }
    uint64_t getDataLength() const { return _chunk.getDataLength(); }
    uint64_t getDataLengthAligned() const { return _chunk.getDataLengthAligned(); }
    const uint8_t* getDataPtr() const { return _chunk.getDataPtr(); }

    bool hasExtraInfo() const { return _extraInfo != nullptr; }
    // Attaches the record when there is none, ORs the flags in and sets the
    // alignment length.
    void setExtraInfo(uint8_t flags, uint32_t specificAlignmentLength);
    void clearExtraInfo();
    bool hasExtraInfoFlags(uint8_t f) const { return _extraInfo != nullptr && _extraInfo->hasFlags(f); }
    uint32_t getExtraInfoSpecificAlignmentLength() const {
        return _extraInfo != nullptr ? _extraInfo->getSpecificAlignmentLength() : 0;
    }

    uint16_t _mean_length() const override { return static_cast<uint16_t>(_content_length()); }
    // A slice over the most one body holds is ZyrpStructException: its
    // sender keeps digest, extra info and data within it.
    void _fix2send() override;
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // A length that leaves no room for the parts it announces, or padding
    // other than the head says, is ZyrpStructException before the payload
    // buffer is allocated.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    uint64_t _content_length() const;

    ZyrpStructDataChunk _chunk;
    std::unique_ptr<ZyrpStructDataChunkExtraInfo> _extraInfo;
};

}  // namespace _zyr::proto::msg::_struct::body
