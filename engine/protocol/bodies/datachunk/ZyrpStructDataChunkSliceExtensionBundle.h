#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSliceExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSourceInfoExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileFinExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileOperationExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOrderedBundle.h"

namespace _zyr::proto::msg::_struct::body {

// One chunk of a multiple DATA CHUNK: the slice body (71), then, when set,
// the source info (72), the file fin (67) and the file operation (79).
class ZyrpStructDataChunkSliceExtensionBundle : public ZyrpStructOrderedBundle {
public:
    static constexpr uint8_t CODE_ = ZyrpStructDataChunkSliceExtensionBody::CODE_;

    ZyrpStructDataChunkSliceExtensionBundle();

    // The slice body's accessors.
    bool hasFlags(uint8_t f) const { return _slice.hasFlags(f); }
    void setFlags(uint8_t f) { _slice.setFlags(f); }
    void clearFlags(uint8_t f) { _slice.clearFlags(f); }
    void setFileSequence(uint32_t sequence) { _slice.setFileSequence(sequence); }
    uint32_t getFileSequence() const { return _slice.getFileSequence(); }
    uint8_t* takeBufferPtr() { return _slice.takeBufferPtr(); }
    uint8_t* takeBufferDataPtr() { return _slice.takeBufferDataPtr(); }
    uint8_t* takeBufferDigestPtr() { return _slice.takeBufferDigestPtr(); }
    void setDigest(uint8_t algorithm, uint16_t length, uint8_t* digest) { _slice.setDigest(algorithm, length, digest); }
    uint8_t getDigestAlgorithm() const { return _slice.getDigestAlgorithm(); }
    uint16_t getDigestLength() const { return _slice.getDigestLength(); }
    const uint8_t* getDigestPtr() const { return _slice.getDigestPtr(); }
    void setData(uint64_t offset, uint64_t length, uint8_t* data) { _slice.setData(offset, length, data); }
    uint64_t getDataOffset() const { return _slice.getDataOffset(); }
    uint64_t getDataLength() const { return _slice.getDataLength(); }
    uint64_t getDataLengthAligned() const { return _slice.getDataLengthAligned(); }
    const uint8_t* getDataPtr() const { return _slice.getDataPtr(); }
    bool hasExtraInfo() const { return _slice.hasExtraInfo(); }
    void setExtraInfo(uint8_t flags, uint32_t specificAlignmentLength) {
        _slice.setExtraInfo(flags, specificAlignmentLength);
    }
    void clearExtraInfo() { _slice.clearExtraInfo(); }
    bool hasExtraInfoFlags(uint8_t f) const { return _slice.hasExtraInfoFlags(f); }
    uint32_t getExtraInfoSpecificAlignmentLength() const { return _slice.getExtraInfoSpecificAlignmentLength(); }

    bool hasSourceInfo() const { return _sourceInfo.has(); }
    void setSourceInfo(uint64_t size) { _sourceInfo.make(_clazz, __LINE__).setSize(size); }
    void clearSourceInfo() { _sourceInfo.clear(); }
    uint64_t getSourceInfoSize() const { return _sourceInfo.get(&SourceInfo::getSize); }

    bool hasFin() const { return _fin.has(); }
    // Sets the digest only for a non-zero length with bytes.
    void setFin(uint64_t fileSize, uint8_t digestAlgorithm, uint16_t digestLength, const void* digest);
    void clearFin() { _fin.clear(); }
    uint64_t getFinFileSize() const { return _fin.get(&Fin::getFileInfoSize); }
    uint8_t getFinDigestAlgorithm() const { return _fin.get(&Fin::getDigestAlgorithm); }
    uint16_t getFinDigestLength() const { return _fin.get(&Fin::getDigestLengthInBytes); }
    const uint8_t* getFinDigestPtr() const { return _fin.get(&Fin::getDigestPtr); }

    bool hasFileOperation() const { return _fileOperation.has(); }
    void setFileOperation() { _fileOperation.make(_clazz, __LINE__); }
    void clearFileOperation() { _fileOperation.clear(); }

    // Reads the slice body, then the optional bodies in any order, a
    // repeated code replacing the earlier body; the first other code ends
    // the bundle. The count read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io);

private:
    using SourceInfo = ZyrpStructDataChunkSourceInfoExtensionBody;
    using Fin = ZyrpStructFileFinExtensionBody;

    void _members(Members& out) override;

    ZyrpStructDataChunkSliceExtensionBody _slice;
    ZyrpStructOptionalBody<SourceInfo> _sourceInfo;
    ZyrpStructOptionalBody<Fin> _fin;
    ZyrpStructOptionalBody<ZyrpStructFileOperationExtensionBody> _fileOperation;
};

}  // namespace _zyr::proto::msg::_struct::body
