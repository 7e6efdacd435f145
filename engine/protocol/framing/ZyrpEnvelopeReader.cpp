#include "engine/protocol/framing/ZyrpEnvelopeReader.h"

#include <cstring>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::proto::msg::filter {

// The position restarts with each buffer and never passes _length, which keeps remaining from
// wrapping.
void ZyrpEnvelopeReader::start(const uint8_t* data, size_t length) {
    _data = data;
    _length = length;
    _position = 0;
}

void ZyrpEnvelopeReader::forget() {
    start(nullptr, 0);
    _header = nullptr;
    _message = nullptr;
}

// Goes through readInPlace, so the bounds check and the advance happen there for both kinds of
// read.
size_t ZyrpEnvelopeReader::read(void* data, size_t length) {
    const uint8_t* from = readInPlace(length);
    // An empty read may have a null source or target, which memcpy does not allow even for zero
    // bytes.
    if (length != 0) std::memcpy(data, from, length);
    return length;
}

const uint8_t* ZyrpEnvelopeReader::readInPlace(size_t length) {
    // Checked before the position moves, so a refused read consumes nothing.
    if (length > remaining()) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    const uint8_t* from = _data + _position;
    _position += length;
    return from;
}

void ZyrpEnvelopeReader::keepHeader(ZyrpMessageHeader* header) {
    if (header == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    _header = header;
}

void ZyrpEnvelopeReader::keepMessage(ZyrpMessage* message) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    _message = message;
}

}  // namespace _zyr::proto::msg::filter
