#include "engine/protocol/framing/structs/ZyrpStructExtensionHeader.h"

#include <string>

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::header {

namespace {
// The content as hex words for the trace: headers carry lengths, sequences
// and reasons, never payload.
void trace(const char* clazz, int line, const char* what, const uint8_t* bytes, size_t n) {
    char hex[2 * ZyrpStructExtensionHeader::MAX_BYTES_ + 1];
    static constexpr char DIGITS[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        hex[2 * i] = DIGITS[bytes[i] >> 4];
        hex[2 * i + 1] = DIGITS[bytes[i] & 15];
    }
    hex[2 * n] = '\0';
    _SEFOVLogDebug(clazz, 0, line, "%s [%s]", what, hex);
}
}  // namespace

void ZyrpStructExtensionHeader::setNextMessageHeader(uint8_t code) {
    if ((code & MUST_UNDERSTAND_) != 0) {
        throw ZyrpStructException(_clazz, __LINE__, std::string("Invalid next message header type."));
    }
    _flags = static_cast<uint8_t>((_flags & MUST_UNDERSTAND_) | code);
}

size_t ZyrpStructExtensionHeader::_send_into(uint8_t* out) {
    if (_netio != 0) return 0;
    const size_t n = _length();
    out[0] = _flags;
    out[1] = _units;
    _put(out + 2);
    _netio += static_cast<uint32_t>(n);
    trace(_clazz, __LINE__, "sent", out, n);
    return n;
}

void ZyrpStructExtensionHeader::s_send(filter::ZyrpMessageIOFilter* io) {
    uint8_t bytes[MAX_BYTES_];
    const size_t n = _send_into(bytes);
    if (n != 0) io->s_send(bytes, n, 0);
}

size_t ZyrpStructExtensionHeader::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return 0;
    uint8_t bytes[MAX_BYTES_];
    const size_t n = _length();
    readFully(io, bytes, n, _clazz, __LINE__);
    _netio += static_cast<uint32_t>(n);
    _flags = bytes[0];
    _units = bytes[1];
    if (_units != _kindUnits) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        _SEFOLogInfo(_clazz, 0, __LINE__, _lengthFormat, static_cast<unsigned>(_units));
#pragma GCC diagnostic pop
        throw ZyrpStructException(_clazz, __LINE__);
    }
    _take(bytes + 2);
    trace(_clazz, __LINE__, "received", bytes, n);
    return n;
}

}  // namespace _zyr::proto::msg::_struct::header
