#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg {

ZyrpSingleDataChunkMessage::ZyrpSingleDataChunkMessage(ZyrpMessageHeader* header)
    : ZyrpBodyChainMessageOn(header, CLAZZ_, "Unknown next message body on SingleDataChunkMessage.", true) {
    header->setCommandType(CMD_);
}

ZyrpSingleDataChunkMessage* ZyrpSingleDataChunkMessage::createInstance(uint32_t fileSequence) {
    ZyrpSingleDataChunkMessage* m = _create_to_send(false);
    m->setFileSequence(fileSequence);
    return m;
}

void ZyrpSingleDataChunkMessage::setExtraInfo(uint8_t flags, uint32_t specificAlignmentLength) {
    ExtraInfo& info = ensureOwned(_extraInfo, CLAZZ_, __LINE__);
    info.setFlags(flags);
    info.setSpecificAlignmentLength(specificAlignmentLength);
}

void ZyrpSingleDataChunkMessage::setFin(uint64_t fileSize, uint8_t digestAlgorithm, uint16_t digestLength,
                                        const void* digest) {
    Fin& fin = ensureOwned(_fin, CLAZZ_, __LINE__);
    fin.setFileInfo(fileSize);
    if (digestLength == 0 || digest == nullptr) return;
    try {
        fin.setDigest(digestAlgorithm, digestLength, digest);
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ_, __LINE__, &e);
    }
}

void ZyrpSingleDataChunkMessage::_describe_chain(ZyrpMessageBodyChain& chain) {
    chain.single(SourceInfo::CODE_, _sourceInfo);
    chain.single(ExtraInfo::CODE_, _extraInfo);
    chain.single(Fin::CODE_, _fin);
    chain.single(FileOperation::CODE_, _fileOperation);
}

void ZyrpSingleDataChunkMessage::_send_fixed(filter::ZyrpMessageIOFilter* io) {
    io->s_send(&_nextBody, 1, 0);
    _chunk.s_send_header(io);
}

void ZyrpSingleDataChunkMessage::_recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) {
    budget.spend(FIXED_BYTES_, __LINE__);
    _struct::readFully(io, &_nextBody, 1, CLAZZ_, __LINE__, "Unexpected end of stream at receiving DataChunk (p1).");
    _chunk.s_recv_header(io);
}

uint32_t ZyrpSingleDataChunkMessage::_tail_length() const {
    return static_cast<uint32_t>(_chunk.getDigestLength() + _chunk.getDataLength());
}

void ZyrpSingleDataChunkMessage::_recv_tail(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) {
    // The data is what the message's length leaves after the digest; a
    // length that leaves less than the digest is malformed.
    if (budget.left() < _chunk.getDigestLength()) throw ZyrpMessageException(CLAZZ_, __LINE__);
    const size_t data = budget.left() - _chunk.getDigestLength();
    budget.spend(_chunk.s_recv_body(io, data), __LINE__);
}

void ZyrpSingleDataChunkMessage::_trace() const {
    _SEFOVLogDebug(CLAZZ_, 0, __LINE__, "[%02x]", _nextBody);
}

}  // namespace _zyr::proto::msg
