#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSliceExtensionBody.h"

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructDataChunkSliceExtensionBody";
constexpr size_t FLAGS_LEN_ = 1;
}  // namespace

void ZyrpStructDataChunkSliceExtensionBody::setDigest(uint8_t algorithm, uint16_t length, uint8_t* digest) {
    if (length > ZyrpStructDataChunk::getMaximumDigestPayloadLength()) throw ZyrpStructException(CLAZZ, __LINE__);
    _chunk.setDigest(algorithm, length, digest);
}

void ZyrpStructDataChunkSliceExtensionBody::setData(uint64_t offset, uint64_t length, uint8_t* data) {
    if (length > getMaximumPayloadLength()) throw ZyrpStructException(CLAZZ, __LINE__);
    _chunk.setData(offset, length, data);
}

void ZyrpStructDataChunkSliceExtensionBody::setExtraInfo(uint8_t flags, uint32_t specificAlignmentLength) {
    if (!_extraInfo) _extraInfo = createOwned<ZyrpStructDataChunkExtraInfo>(CLAZZ, __LINE__);
    _extraInfo->setFlags(flags);
    _extraInfo->setSpecificAlignmentLength(specificAlignmentLength);
    _flags.set(FLAGS_EXTRA_INFO_);
}

void ZyrpStructDataChunkSliceExtensionBody::clearExtraInfo() {
    _extraInfo.reset();
    _flags.clear(FLAGS_EXTRA_INFO_);
}

uint64_t ZyrpStructDataChunkSliceExtensionBody::_content_length() const {
    return HEAD_BYTES_ + FLAGS_LEN_ + _chunk._length() + (_extraInfo ? _extraInfo->_length() : 0);
}

void ZyrpStructDataChunkSliceExtensionBody::_fix2send() {
    // The flag says whether the record follows: it follows when attached.
    if (_extraInfo) {
        _flags.set(FLAGS_EXTRA_INFO_);
    } else {
        _flags.clear(FLAGS_EXTRA_INFO_);
    }
    if (_content_length() > MAX_MEAN_LEN_) throw ZyrpStructException(CLAZZ, __LINE__);
    ZyrpStructExtensionBody::_fix2send();
}

void ZyrpStructDataChunkSliceExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    _s_send(io);
    const uint8_t flags = _flags.get();
    io->s_send(&flags, FLAGS_LEN_, 0);
    _chunk.s_send_header(io);
    if (_extraInfo) _extraInfo->s_send(io);
    _chunk.s_send_body(io);
    _update_netio_performed(static_cast<uint16_t>(_content_length() - HEAD_BYTES_));
    _s_send_padding(io);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x]...[PAD(%u)]", getNextMessageBody(), getLength(), flags,
                   _get_pad_length());
}

size_t ZyrpStructDataChunkSliceExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    const size_t limit = _get_recv_limit();
    if (limit < HEAD_BYTES_) throw ZyrpStructException(CLAZZ, __LINE__);
    _s_recv(io);
    const size_t length = getLengthInBytes();
    // Every fixed part is checked against the announced length before it is
    // read, so that nothing past the body is taken.
    size_t consumed = HEAD_BYTES_ + FLAGS_LEN_ + ZyrpStructDataChunk::HEADER_LEN_;
    if (length > limit || length < consumed) throw ZyrpStructException(CLAZZ, __LINE__);
    uint8_t flags = 0;
    readFully(io, &flags, FLAGS_LEN_, CLAZZ, __LINE__, "Unexpected end of stream (%zu < %zu).");
    _flags.assign(flags);
    _chunk.s_recv_header(io);
    if (_flags.has(FLAGS_EXTRA_INFO_)) {
        _extraInfo = createOwned<ZyrpStructDataChunkExtraInfo>(CLAZZ, __LINE__);
        consumed += _extraInfo->s_recv(io, length - consumed);
    }
    const uint8_t pad = _get_pad_length();
    if (pad >= 8 || length < consumed + _chunk.getDigestLength() + pad) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected padding in reading data chunk.");
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    _chunk.s_recv_body(io, length - consumed - _chunk.getDigestLength() - pad);
    if (pad != 0) {
        uint8_t padding[8];
        readFully(io, padding, pad, CLAZZ, __LINE__);
    }
    _update_netio_performed(static_cast<uint16_t>(length - HEAD_BYTES_));
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x]...", getNextMessageBody(), getLength(), flags);
    return length;
}

}  // namespace _zyr::proto::msg::_struct::body
