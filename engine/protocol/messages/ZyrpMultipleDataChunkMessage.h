#pragma once

#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSliceExtensionBundle.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/messages/ZyrpDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileMessage.h"

namespace _zyr::proto::msg {

// DATA CHUNK, multiple form (0x52): slices (71) of at most 65,380 data
// bytes, each with its own source info, fin and file operation bodies.
// Received digest and data land in one block per slice that the consumer
// takes over with takeBufferPtr, without a copy.
class ZyrpMultipleDataChunkMessage
    : public ZyrpMultipleFileMessageOn<ZyrpDataChunkMessage, _struct::body::ZyrpStructDataChunkSliceExtensionBundle>,
      public ZyrpMessageFactory<ZyrpMultipleDataChunkMessage> {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_FMDCHUNK_;

    // A new, empty message to send.
    static ZyrpMultipleDataChunkMessage* createInstance() { return _create_to_send(false); }
    using ZyrpMessageFactory<ZyrpMultipleDataChunkMessage>::createInstance;

    uint64_t getNumberOfDataChunkSlices() const override { return _count(); }
    void fixDataChunkSlice() { _fix_element(); }

    ZYRP_ELEMENT_SET(setFileSequence, setFileSequence)
    ZYRP_ELEMENT_GET(getFileSequence, getFileSequence)
    // Takes over data, a payload buffer of the engine's system object.
    ZYRP_ELEMENT_SET(setData, setData)
    ZYRP_ELEMENT_GET(getDataOffset, getDataOffset)
    ZYRP_ELEMENT_GET(getDataLength, getDataLength)
    ZYRP_ELEMENT_GET(getDataLengthAligned, getDataLengthAligned)
    ZYRP_ELEMENT_GET(getDataPtr, getDataPtr)
    // Takes over digest, a buffer of the C library's malloc.
    ZYRP_ELEMENT_SET(setDigest, setDigest)
    ZYRP_ELEMENT_GET(getDigestAlgorithm, getDigestAlgorithm)
    ZYRP_ELEMENT_GET(getDigestLength, getDigestLength)
    ZYRP_ELEMENT_GET(getDigestPtr, getDigestPtr)
    ZYRP_ELEMENT_GET(hasSourceInfo, hasSourceInfo)
    ZYRP_ELEMENT_SET(setSourceInfo, setSourceInfo)
    ZYRP_ELEMENT_IF_CURRENT(clearSourceInfo, clearSourceInfo)
    ZYRP_ELEMENT_GET(getSourceInfoSize, getSourceInfoSize)
    ZYRP_ELEMENT_GET(hasExtraInfo, hasExtraInfo)
    ZYRP_ELEMENT_SET(setExtraInfo, setExtraInfo)
    ZYRP_ELEMENT_IF_CURRENT(clearExtraInfo, clearExtraInfo)
    ZYRP_ELEMENT_GET(hasExtraInfoFlags, hasExtraInfoFlags)
    ZYRP_ELEMENT_GET(getExtraInfoSpecificAlignmentLength, getExtraInfoSpecificAlignmentLength)
    ZYRP_ELEMENT_GET(hasFin, hasFin)
    // A digest of more than 256 bytes is ZyrpMessageException.
    ZYRP_ELEMENT_SET_WRAPPED(setFin, setFin)
    ZYRP_ELEMENT_IF_CURRENT(clearFin, clearFin)
    ZYRP_ELEMENT_GET(getFinFileSize, getFinFileSize)
    ZYRP_ELEMENT_GET(getFinDigestAlgorithm, getFinDigestAlgorithm)
    ZYRP_ELEMENT_GET(getFinDigestLength, getFinDigestLength)
    ZYRP_ELEMENT_GET(getFinDigestPtr, getFinDigestPtr)
    ZYRP_ELEMENT_GET(hasFileOperation, hasFileOperation)
    ZYRP_ELEMENT_SET(setFileOperation, setFileOperation)
    ZYRP_ELEMENT_IF_CURRENT(clearFileOperation, clearFileOperation)
    // The current slice's buffers, handed over; null without a slice.
    uint8_t* takeBufferPtr() { return _current() ? _current()->takeBufferPtr() : nullptr; }
    uint8_t* takeBufferDataPtr() { return _current() ? _current()->takeBufferDataPtr() : nullptr; }
    uint8_t* takeBufferDigestPtr() { return _current() ? _current()->takeBufferDigestPtr() : nullptr; }

private:
    friend ZyrpMessageFactory<ZyrpMultipleDataChunkMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpMultipleDataChunkMessage";

    explicit ZyrpMultipleDataChunkMessage(ZyrpMessageHeader* header)
        : ZyrpMultipleFileMessageOn(header, CLAZZ_, "Unknown next message body on MultipleDataChunkMessage.") {
        header->setCommandType(CMD_);
    }
};

}  // namespace _zyr::proto::msg
