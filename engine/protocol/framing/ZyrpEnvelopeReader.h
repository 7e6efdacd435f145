#pragma once

#include <cstddef>
#include <cstdint>

namespace _zyr::proto::msg {
class ZyrpMessageHeader;
class ZyrpMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::proto::msg::filter {

// The reading side of an unpacked envelope: serves the bytes of the inner
// message to its reads and keeps the header and message being read. The
// bytes are not owned.
class ZyrpEnvelopeReader {
public:
    explicit ZyrpEnvelopeReader(const char* clazz) : _clazz(clazz) {}

    void start(const uint8_t* data, size_t length);
    void forget();

    // Copies exactly length bytes; more than remain is SefoIllegalStateException.
    size_t read(void* data, size_t length);
    // The next length bytes where they stand, counted read; more than remain
    // is SefoIllegalStateException.
    const uint8_t* readInPlace(size_t length);
    size_t remaining() const { return _length - _position; }

    // Null is SefoNullPointerException.
    void keepHeader(ZyrpMessageHeader* header);
    void keepMessage(ZyrpMessage* message);
    ZyrpMessageHeader* header() const { return _header; }
    ZyrpMessage* message() const { return _message; }

private:
    const char* _clazz;
    const uint8_t* _data = nullptr;
    size_t _length = 0;
    size_t _position = 0;
    ZyrpMessageHeader* _header = nullptr;
    ZyrpMessage* _message = nullptr;
};

}  // namespace _zyr::proto::msg::filter
