#include "engine/protocol/framing/filters/ZyrpMessageDecompressionFilter.h"

#include <algorithm>
#include <new>

#include "engine/protocol/framing/message-kinds/ZyrpCompressedMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/util/SefoInflater.h"

namespace _zyr::proto::msg::filter {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::filter::ZyrpMessageDecompressionFilter";
// The first size of the inflated buffer; it doubles up to the limit.
constexpr size_t FIRST_CAPACITY_ = 64 * 1024;
}  // namespace

ZyrpMessageDecompressionFilter::ZyrpMessageDecompressionFilter()
    : _inflater(sefo::util::zip::SefoInflater::createInstance(INPUT_BYTES_)),
      _limit(ZyrpMessageIOFilter::DEFAULT_MESSAGE_LENGTH_LIMIT_),
      _reader(CLAZZ) {}

ZyrpMessageDecompressionFilter::~ZyrpMessageDecompressionFilter() = default;

void ZyrpMessageDecompressionFilter::setCompressed(ZyrpCompressedMessage* compressed) {
    if (compressed == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _forget();
    _inflater->reset();
    _size = 0;
    const uint8_t* in = compressed->getCompressedPtr();
    size_t left = compressed->getCompressedLength();
    while (left != 0 && !_inflater->finished()) {
        const size_t n = std::min(left, INPUT_BYTES_);
        _inflater->setInput(in, n);
        _inflateInput();
        in += n;
        left -= n;
    }
    // The data is exactly one zlib stream: it ends, and nothing follows it.
    if (!_inflater->finished() || left != 0 || _inflater->getRemaining() != 0) {
        throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, "Unexpected ending of inflater in decompression.", 0);
    }
    // A stream that ends on the one byte past the limit is over it too.
    _refuseOverLimit();
    _reader.start(_decompressed.get(), _size);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "inflated %zu bytes into %zu.", compressed->getCompressedLength(), _size);
}

// Inflates straight into the buffer of the inner message, never past one
// byte beyond the limit even where the buffer, grown for an earlier
// message, is larger.
void ZyrpMessageDecompressionFilter::_inflateInput() {
    const size_t most = static_cast<size_t>(_limit) + 1;
    while (!_inflater->finished() && !_inflater->needsInput()) {
        _makeRoom();
        const size_t room = std::min(_capacity, most) - _size;
        const unsigned long n = _inflater->inflate(_decompressed.get() + _size, room);
        if (n == 0 && _inflater->needsDictionary()) {
            _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
        }
        _size += n;
    }
}

// Room for at least one more byte. The buffer never grows past one byte
// beyond the limit, and a stream that fills that byte is over the limit.
void ZyrpMessageDecompressionFilter::_makeRoom() {
    const size_t most = static_cast<size_t>(_limit) + 1;
    _refuseOverLimit();
    if (_size < _capacity) return;
    const size_t capacity = std::min(most, std::max(FIRST_CAPACITY_, _capacity * 2));
    auto* grown = static_cast<uint8_t*>(std::realloc(_decompressed.get(), capacity));
    if (grown == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    _decompressed.release();
    _decompressed.reset(grown);
    _capacity = capacity;
}

void ZyrpMessageDecompressionFilter::_refuseOverLimit() const {
    if (_size > _limit) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The inflated message is over the limit (> %u).", _limit);
        throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, "The decompressed message is longer than the limit.", 0);
    }
}

void ZyrpMessageDecompressionFilter::_forget() {
    _reader.forget();
}

size_t ZyrpMessageDecompressionFilter::s_recv(void* data, size_t length, int) {
    return _reader.read(data, length);
}

void ZyrpMessageDecompressionFilter::msg_header_start(ZyrpMessageHeader* header) {
    _reader.keepHeader(header);
}

void ZyrpMessageDecompressionFilter::msg_header_end(bool endOfStream) {
    if (endOfStream) _forget();
}

void ZyrpMessageDecompressionFilter::msg_header_end(const _zyr::_rt::ZyrException&) {
    _forget();
}

void ZyrpMessageDecompressionFilter::msg_payload_start(ZyrpMessage* message) {
    _reader.keepMessage(message);
}

void ZyrpMessageDecompressionFilter::msg_payload_end() {
    if (_reader.remaining() != 0) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void ZyrpMessageDecompressionFilter::msg_payload_end(const _zyr::_rt::ZyrException&) {
    _forget();
}

}  // namespace _zyr::proto::msg::filter
