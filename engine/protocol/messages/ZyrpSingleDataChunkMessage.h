#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunk.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkExtraInfoExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSourceInfoExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileFinExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileOperationExtensionBody.h"
#include "engine/protocol/framing/message-kinds/ZyrpBodyChainMessage.h"
#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpDataChunkMessage.h"

namespace _zyr::proto::msg {

// DATA CHUNK, single form (0x51): one chunk of any size. The first body
// code and the 15-byte chunk header, the bodies source info (72), extra
// info (89), fin (67) and file operation (79) as present, then the digest
// and the data up to the end of the message, unpadded: the data length is
// what the message's length leaves. Received digest and data land in one
// block, read straight from the filter, which the consumer takes over with
// takeBufferPtr; the sender's buffers are written from where they are.
class ZyrpSingleDataChunkMessage : public ZyrpBodyChainMessageOn<ZyrpDataChunkMessage>,
                                   public ZyrpMessageFactory<ZyrpSingleDataChunkMessage> {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_FDCHUNK_;

    using SourceInfo = _struct::body::ZyrpStructDataChunkSourceInfoExtensionBody;
    using ExtraInfo = _struct::body::ZyrpStructDataChunkExtraInfoExtensionBody;
    using Fin = _struct::body::ZyrpStructFileFinExtensionBody;
    using FileOperation = _struct::body::ZyrpStructFileOperationExtensionBody;

    // A new message to send with the chunk of file sequence.
    static ZyrpSingleDataChunkMessage* createInstance(uint32_t fileSequence);
    using ZyrpMessageFactory<ZyrpSingleDataChunkMessage>::createInstance;

    uint64_t getNumberOfDataChunkSlices() const override { return 1; }

    void setFileSequence(uint32_t s) { _chunk.setFileSequence(s); }
    uint32_t getFileSequence() const { return _chunk.getFileSequence(); }
    // Takes over data, a payload buffer of the engine's system object.
    void setData(uint64_t offset, uint64_t length, uint8_t* data) { _chunk.setData(offset, length, data); }
    uint64_t getDataOffset() const { return _chunk.getDataOffset(); }
    uint64_t getDataLength() const { return _chunk.getDataLength(); }
    uint64_t getDataLengthAligned() const { return _chunk.getDataLengthAligned(); }
    const uint8_t* getDataPtr() const { return _chunk.getDataPtr(); }
    // Takes over digest, a buffer of the C library's malloc.
    void setDigest(uint8_t algorithm, uint16_t length, uint8_t* digest) { _chunk.setDigest(algorithm, length, digest); }
    uint8_t getDigestAlgorithm() const { return _chunk.getDigestAlgorithm(); }
    uint16_t getDigestLength() const { return _chunk.getDigestLength(); }
    const uint8_t* getDigestPtr() const { return _chunk.getDigestPtr(); }
    // The receive block, the data buffer and the digest buffer, handed over.
    uint8_t* takeBufferPtr() { return _chunk.takeBufferPtr(); }
    uint8_t* takeBufferDataPtr() { return _chunk.takeBufferDataPtr(); }
    uint8_t* takeBufferDigestPtr() { return _chunk.takeBufferDigestPtr(); }

    bool hasSourceInfo() const { return _sourceInfo != nullptr; }
    void setSourceInfo(uint64_t size) { ensureOwned(_sourceInfo, CLAZZ_, __LINE__).setSize(size); }
    void clearSourceInfo() { _sourceInfo.reset(); }
    uint64_t getSourceInfoSize() const { return _sourceInfo ? _sourceInfo->getSize() : 0; }

    bool hasExtraInfo() const { return _extraInfo != nullptr; }
    // ORs flags in, then sets the length (flag 0x40 for a non-zero one).
    void setExtraInfo(uint8_t flags, uint32_t specificAlignmentLength);
    void clearExtraInfo() { _extraInfo.reset(); }
    bool hasExtraInfoFlags(uint8_t f) const { return _extraInfo && _extraInfo->hasFlags(f); }
    uint32_t getExtraInfoSpecificAlignmentLength() const {
        return _extraInfo ? _extraInfo->getSpecificAlignmentLength() : 0;
    }

    bool hasFin() const { return _fin != nullptr; }
    // Copies the digest only for a non-zero length with bytes; one of more
    // than 256 bytes is ZyrpMessageException.
    void setFin(uint64_t fileSize, uint8_t digestAlgorithm, uint16_t digestLength, const void* digest);
    void clearFin() { _fin.reset(); }
    uint64_t getFinFileSize() const { return _fin ? _fin->getFileInfoSize() : 0; }
    uint8_t getFinDigestAlgorithm() const { return _fin ? _fin->getDigestAlgorithm() : 0; }
    uint16_t getFinDigestLength() const { return _fin ? _fin->getDigestLengthInBytes() : 0; }
    const uint8_t* getFinDigestPtr() const { return _fin ? _fin->getDigestPtr() : nullptr; }

    bool hasFileOperation() const { return _fileOperation != nullptr; }
    void setFileOperation() { ensureOwned(_fileOperation, CLAZZ_, __LINE__); }
    void clearFileOperation() { _fileOperation.reset(); }

private:
    friend ZyrpMessageFactory<ZyrpSingleDataChunkMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpSingleDataChunkMessage";
    static constexpr uint32_t FIXED_BYTES_ = 1 + _struct::body::ZyrpStructDataChunk::HEADER_LEN_;

    explicit ZyrpSingleDataChunkMessage(ZyrpMessageHeader* header);

    void _describe_chain(ZyrpMessageBodyChain& chain) override;
    uint32_t _fixed_length() const override { return FIXED_BYTES_; }
    void _send_fixed(filter::ZyrpMessageIOFilter* io) override;
    void _recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) override;
    uint32_t _tail_length() const override;
    void _send_tail(filter::ZyrpMessageIOFilter* io) override { _chunk.s_send_body(io); }
    void _recv_tail(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) override;
    void _trace() const override;

    _struct::body::ZyrpStructDataChunk _chunk;
    std::unique_ptr<SourceInfo> _sourceInfo;
    std::unique_ptr<ExtraInfo> _extraInfo;
    std::unique_ptr<Fin> _fin;
    std::unique_ptr<FileOperation> _fileOperation;
};

}  // namespace _zyr::proto::msg
