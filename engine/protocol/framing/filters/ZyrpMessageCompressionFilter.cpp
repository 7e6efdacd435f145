/*
 * Collects the bytes of one message, deflates them block by block and wraps the result in a
 * compressed message. The calls must come in order: msg_header_start, s_send for the header bytes,
 * msg_payload_start, s_send for the payload, msg_payload_end, then takeCompressed. Ownership moves
 * along with them: _compressedHeader exists from the header start until _compressed takes it over
 * at the payload start. The overloads that receive an exception drop whatever has been built.
 */
#include "engine/protocol/framing/filters/ZyrpMessageCompressionFilter.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/protocol/framing/ZyrpBlockPool.h"
#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageFilterUtility.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/util/SefoDeflater.h"

namespace _zyr::proto::msg::filter {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::filter::ZyrpMessageCompressionFilter";

std::unique_ptr<uint8_t[]> zeroedBytes(size_t length, int line) {
    auto* p = new (std::nothrow) uint8_t[length]();
    if (p == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, line, std::bad_alloc());
    return std::unique_ptr<uint8_t[]>(p);
}
}  // namespace

ZyrpMessageCompressionFilter::ZyrpMessageCompressionFilter(uint16_t levelFlag)
    : _deflater(sefo::util::zip::SefoDeflater::createInstance(ZyrpMessageFilterUtility::toSefoDeflaterLevel(levelFlag),
                                                              STAGING_BYTES_)) {}

ZyrpMessageCompressionFilter::~ZyrpMessageCompressionFilter() = default;

void ZyrpMessageCompressionFilter::_discard() {
    _compressedHeader.reset();
    _compressed.reset();
}

void ZyrpMessageCompressionFilter::msg_header_start(ZyrpMessageHeader* header) {
    if (header == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Drops a message from an earlier round that was not taken.
    _discard();
    _compressedHeader.reset(ZyrpMessageHeader::createInstance(true));
    _compressedHeader->addMessageBodyEncodingFlags(ZyrpCompressedMessage::BODY_ENCODING_FLAG_);
    if (header->isCompressed() || header->isSecure()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _compressedHeader->setMessageBodyEncodingCommandType(header->getCommandType());
    _compressedHeader->setNonEncodedCommandType(header->getCommandType());
    // The two work buffers are allocated with the first message and reused for later ones.
    if (!_staging) _staging = zeroedBytes(STAGING_BYTES_, __LINE__);
    if (!_deflated) _deflated = zeroedBytes(OUTPUT_BYTES_, __LINE__);
    _staged = 0;
    // Clearing the output and resetting the deflater makes each message a stream of its own; the
    // vector keeps its capacity.
    _output.clear();
    _deflater->reset();
}

void ZyrpMessageCompressionFilter::msg_header_end(bool endOfStream) {
    // At the end of the stream no payload follows, so the header is dropped; otherwise it waits
    // for msg_payload_start.
    if (endOfStream) _discard();
}

void ZyrpMessageCompressionFilter::msg_header_end(const _zyr::_rt::ZyrException&) {
    _discard();
}

void ZyrpMessageCompressionFilter::msg_payload_start(ZyrpMessage* message) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (message->isCompressed() || message->isSecure()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    if (!_compressedHeader) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _compressed.reset(ZyrpCompressedMessage::createInstance(_compressedHeader.get(), message));
    // Released only after createInstance has succeeded; if that throws, the filter still owns the
    // header.
    _compressedHeader.release();
}

void ZyrpMessageCompressionFilter::s_send(const void* data, size_t length, int) {
    // Bytes are accepted in both stages, header and payload, because the header is compressed too.
    if (!_staging || (!_compressedHeader && !_compressed)) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const auto* in = static_cast<const uint8_t*>(data);
    while (length != 0) {
        // A full block is deflated only when another byte arrives, so after any write at least one
        // byte stays staged. 40000 bytes deflate two blocks of 16384 and leave 7232; exactly 16384
        // bytes deflate nothing yet.
        if (_staged == STAGING_BYTES_) _deflateStaged();
        const size_t n = std::min(length, STAGING_BYTES_ - _staged);
        std::memcpy(_staging.get() + _staged, in, n);
        _staged += n;
        in += n;
        length -= n;
    }
}

void ZyrpMessageCompressionFilter::_deflateStaged() {
    _deflater->setInput(_staging.get(), _staged);
    _deflateLoop();
    _staged = 0;
}

void ZyrpMessageCompressionFilter::_deflateLoop() {
    // One input block may need several rounds, as each yields at most OUTPUT_BYTES_.
    while (!_deflater->needsInput()) {
        const unsigned long n = _deflater->deflate(_deflated.get(), OUTPUT_BYTES_);
        _output.insert(_output.end(), _deflated.get(), _deflated.get() + n);
    }
}

void ZyrpMessageCompressionFilter::msg_payload_end() {
    if (!_compressed) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // Since s_send holds back the last block, an empty staging buffer means that nothing was
    // written at all.
    if (_staged == 0) throw ZyrpMessageException(CLAZZ, __LINE__, "Unexpected ending of compression.");
    _deflater->setInput(_staging.get(), _staged);
    // Must come before the loop, so that the last block is deflated together with the end of the
    // stream.
    _deflater->finish();
    _deflateLoop();
    _staged = 0;
    if (!_deflater->finished()) {
        throw ZyrpMessageException(CLAZZ, __LINE__, "Unexpected ending of deflater in compression.");
    }
    // The pooled buffer is requested only now that the compressed size is known, and is handed on
    // to the message.
    ZyrpPooledBytes buffer = ZyrpBlockPool::shared().take(_output.size(), CLAZZ, __LINE__);
    std::memcpy(buffer.get(), _output.data(), _output.size());
    _compressed->setCompressedBuffer(_output.size(), std::move(buffer));
}

void ZyrpMessageCompressionFilter::msg_payload_end(const _zyr::_rt::ZyrException&) {
    _discard();
}

ZyrpCompressedMessage* ZyrpMessageCompressionFilter::takeCompressed() {
    // Gives up ownership, so a second call returns null. Before msg_payload_end the message has no
    // compressed data yet.
    return _compressed.release();
}

}  // namespace _zyr::proto::msg::filter
