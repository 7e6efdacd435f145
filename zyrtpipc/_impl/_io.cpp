/*
 * Turns values into framed elements on the stream of a ZYRTPIPC_FILTER and back: a header mark,
 * the content, then a footer mark of the same type. Fixed-size values go through sendFixed and
 * recvFixed; bytes, texts and structs go through sendVariable and recvVariable. The functions with
 * a leading underscore take no lock here, and their namesakes without it run them through
 * _ZYRTPIPC_POSIX_locked. State that outlives a call sits in the filter: the header of a variable
 * element still waiting for its buffer, and the types pushed for open constructed elements. Both
 * ends must make matching calls in the same order, since the typed receivers refuse another type's
 * mark.
 */
#include "zyrtpipc/_impl/_io.h"

#include <cstring>

#include "zyrtpipc/_impl/trace.h"
#include "zyrtpipc/_posix/io.h"

namespace {

const char kIoTag[] = "zyrtpipc/_impl/_io";

// Decides whether a mark is two or four bytes long. encodeMark and readMark both ask here, so
// writer and reader agree on where the content starts; a type added on one end only would shift
// everything read after it.
bool hasLengthField(uint8_t type) {
    return type == ZYRTPIPC_TYPE_SEQ || type == ZYRTPIPC_TYPE_BYTES || type == ZYRTPIPC_TYPE_NTS ||
           type == ZYRTPIPC_TYPE_CSTRUCT;
}

// Any non-zero argument counts as set, so callers need not pass exactly 1. The footer flag is not
// among them: _ZYRTPIPC_send_footer adds it itself.
uint8_t flagsOf(uint8_t primitive, uint8_t constructed, uint8_t absent) {
    return static_cast<uint8_t>((primitive != 0 ? ZYRTPIPC_FLAG_PRIMITIVE : 0) |
                                (constructed != 0 ? ZYRTPIPC_FLAG_CONSTRUCTED : 0) |
                                (absent != 0 ? ZYRTPIPC_FLAG_ABSENT : 0));
}

// Encodes a header or footer into out (4 bytes of room); its size.
size_t encodeMark(uint8_t* out, uint8_t type, uint8_t flags, uint16_t value) {
    out[0] = type;
    out[1] = flags;
    // The length field goes out only for a primitive or constructed mark of a type that has one.
    // Otherwise value is dropped and bytes 2 and 3 of out stay untouched, which sendFixed relies
    // on, having only two bytes left for its footer.
    if ((flags & (ZYRTPIPC_FLAG_PRIMITIVE | ZYRTPIPC_FLAG_CONSTRUCTED)) == 0 || !hasLengthField(type)) return 2;
    // The field is copied in the machine's own byte order, and readMark copies it back the same
    // way, so both ends must share that order.
    std::memcpy(out + 2, &value, 2);
    return 4;
}

// A decoded header or footer. size is the number of bytes it took on the stream, 2 or 4, and
// starts at -1 so that a Mark returned early counts as failed. value stays 0 when the mark has no
// length field.
struct Mark {
    uint8_t type = 0;
    uint8_t flags = 0;
    uint16_t value = 0;
    int size = -1;
    bool primitive() const { return (flags & ZYRTPIPC_FLAG_PRIMITIVE) != 0; }
    bool constructed() const { return (flags & ZYRTPIPC_FLAG_CONSTRUCTED) != 0; }
    bool absent() const { return (flags & ZYRTPIPC_FLAG_ABSENT) != 0; }
    bool footer() const { return (flags & ZYRTPIPC_FLAG_FOOTER) != 0; }
};

// Reads a header or a footer; size -1 when the stream failed.
Mark readMark(ZYRTPIPC_FILTER* filter) {
    Mark mark;
    uint8_t head[2];
    if (_ZYRTPIPC_POSIX_recv(filter, head, 2) != 2) return mark;
    mark.type = head[0];
    mark.flags = head[1];
    mark.size = 2;
    // The first two bytes alone tell whether two more follow, so they are read first. Asking for
    // four at once would take the first content bytes of, say, a uint32 element.
    if ((mark.primitive() || mark.constructed()) && hasLengthField(mark.type)) {
        if (_ZYRTPIPC_POSIX_recv(filter, &mark.value, 2) != 2) {
            // size was already 2 from the first half; it goes back to -1 so that callers don't
            // take a mark cut off before its length for a complete one.
            mark.size = -1;
            return mark;
        }
        mark.size = 4;
    }
    return mark;
}

// Checks the header of a primitive of the expected type.
int expectHeader(const Mark& mark, uint8_t type) {
    // A header that could not be read is passed on through the trace macro, while one that was
    // read but doesn't fit becomes INVALID_DATA. The absent flag is not judged here: recvVariable
    // accepts it and the SEQ header reader refuses it.
    if (mark.size < 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    if (mark.type != type || !mark.primitive() || mark.footer()) {
        return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    }
    return 0;
}

// Unlike expectHeader, a failed read also becomes INVALID_DATA here, because by now the element
// has begun and its end is missing. The footer's length is left to the caller: recvVariable
// compares it, the SEQ reader doesn't.
int expectFooter(const Mark& mark, uint8_t type) {
    if (mark.size < 0 || mark.type != type || !mark.primitive() || !mark.footer()) {
        return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    }
    return 0;
}

// Writing a fixed element: header, value, footer in one write.
template <typename T>
int sendFixed(ZYRTPIPC_FILTER* filter, uint8_t type, T value) {
    // Room for two marks of two bytes each around the value: a uint32 takes 2 + 4 + 2 = 8 bytes.
    // This holds only for types without a length field; with one, the header would run into the
    // value and the footer past the array.
    uint8_t element[4 + sizeof(T)];
    encodeMark(element, type, ZYRTPIPC_FLAG_PRIMITIVE, 0);
    std::memcpy(element + 2, &value, sizeof(T));
    encodeMark(element + 2 + sizeof(T), type, ZYRTPIPC_FLAG_PRIMITIVE | ZYRTPIPC_FLAG_FOOTER, 0);
    if (_ZYRTPIPC_POSIX_send(filter, element, sizeof(element)) != 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    return 0;
}

// Reading one: the caller's variable changes only once the footer is read.
template <typename T>
int recvFixed(ZYRTPIPC_FILTER* filter, uint8_t type, T* value) {
    if (filter == nullptr || value == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    if (expectHeader(readMark(filter), type) != 0) return -1;
    T received;
    // A short read of the value is an error too; the bytes taken so far are not put back, so the
    // stream is then no longer at the start of an element.
    if (_ZYRTPIPC_POSIX_recv(filter, &received, sizeof(T)) != static_cast<ssize_t>(sizeof(T))) {
        return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    }
    if (expectFooter(readMark(filter), type) != 0) return -1;
    *value = received;
    return 0;
}

// Writing a variable element: header, content, a text's terminator, footer
// in one write. Null content is written absent.
int sendVariable(ZYRTPIPC_FILTER* filter, uint8_t type, const void* data, size_t length, bool text) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    // The terminator counts as content. The text "abc" gives 4, an empty text 1, and null gives 0
    // whatever length says. Empty bytes also give 0, so only the absent flag tells them from null.
    const size_t carried = data == nullptr ? 0 : length + (text ? 1 : 0);
    // The length field has 16 bits, so at most 65535 bytes fit, which leaves 65534 characters for
    // a text. Longer content is refused before anything is written, rather than cut off by the
    // cast below.
    if (carried > 0xFFFF) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    const uint8_t absent = data == nullptr ? ZYRTPIPC_FLAG_ABSENT : 0;
    const uint16_t field = static_cast<uint16_t>(carried);
    uint8_t header[4];
    uint8_t footer[4];
    static const uint8_t kTerminator = 0;
    // At most four pieces: header, content, terminator, footer. The content is sent from the
    // caller's memory without a copy, and pieces that would be empty are left out. For "abc" they
    // are 4 + 3 + 1 + 4 = 12 bytes.
    iovec pieces[4];
    int count = 0;
    pieces[count++] = {header, encodeMark(header, type, ZYRTPIPC_FLAG_PRIMITIVE | absent, field)};
    if (data != nullptr && length > 0) pieces[count++] = {const_cast<void*>(data), length};
    if (data != nullptr && text) pieces[count++] = {const_cast<uint8_t*>(&kTerminator), 1};
    // The footer repeats the header's absent flag and length; recvVariable checks the length and
    // reports the absent flag from here.
    pieces[count++] = {footer,
                       encodeMark(footer, type, ZYRTPIPC_FLAG_PRIMITIVE | ZYRTPIPC_FLAG_FOOTER | absent, field)};
    if (_ZYRTPIPC_POSIX_sendv(filter, pieces, count) != 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    return 0;
}

// Reading a variable element in one or two calls. The length read is always
// the header's, never the caller's; the footer must repeat it; a text's
// content must end in its terminator.
int recvVariable(ZYRTPIPC_FILTER* filter, uint8_t type, void* buffer, uint8_t* absent, uint16_t* length) {
    if (filter == nullptr || length == nullptr || absent == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    ZYRTPIPC_PENDING_VARIABLE_ELEMENT& pending = filter->pending;
    // variableHeaderParsed tells the first call from the second. The header can be taken off the
    // stream only once, so it is kept in the filter until a large enough buffer comes.
    if (filter->variableHeaderParsed == 0) {
        const Mark header = readMark(filter);
        if (expectHeader(header, type) != 0) return -1;
        pending = {header.type, static_cast<uint8_t>(header.absent() ? 1 : 0), header.value};
        filter->variableHeaderParsed = 1;
    } else {
        // With a header pending, the caller must now bring a buffer and ask for the same type. A
        // refusal leaves the pending header in place, so a correct call can still follow.
        if (buffer == nullptr || pending.type != type) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    }
    // The caller learns the size needed and calls again; the header stays pending. For "abc" with
    // a length of 3, *length becomes 4. A null buffer ends here even when the content is empty, so
    // a second call is still needed to take the footer. Until then the next bytes on the stream
    // are content, which any other receive would misread as a mark.
    if (buffer == nullptr || *length < pending.length) {
        *length = pending.length;
        return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INSUFFICIENT_BUFFER);
    }
    // *length is capacity on the way in and result on the way out, so the capacity is kept aside
    // for the empty text below.
    const uint16_t capacity = *length;
    const uint16_t size = pending.length;
    // Cleared before the content is read: if anything below fails, the next call reads a new
    // header instead of resuming this element.
    filter->variableHeaderParsed = 0;
    const bool text = type == ZYRTPIPC_TYPE_NTS;
    auto* out = static_cast<uint8_t*>(buffer);
    // Zeroed first so that a read that fails part way leaves no old characters of the caller's in
    // these bytes.
    if (text) std::memset(out, 0, size);
    if (_ZYRTPIPC_POSIX_recv(filter, out, size) != size) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    const Mark footer = readMark(filter);
    if (expectFooter(footer, type) != 0) return -1;
    if (footer.value != size) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    if (text && size > 0 && out[size - 1] != 0) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    // An absent text arrives with size 0 and so without a terminator; writing one gives the caller
    // an empty string if there is room for it. The length reported next leaves the terminator out:
    // "abc" was announced as 4 but ends as 3.
    if (text && size == 0 && capacity > 0) out[0] = 0;
    *length = text ? static_cast<uint16_t>(size > 0 ? size - 1 : 0) : size;
    *absent = footer.absent() ? 1 : 0;
    return 0;
}

// Always two bytes, without going through encodeMark, so no length field is written whatever the
// type. The receivers of constructed marks insist on that size.
int sendConstructedMark(ZYRTPIPC_FILTER* filter, uint8_t type, uint8_t flags) {
    uint8_t mark[2] = {type, flags};
    if (_ZYRTPIPC_POSIX_send(filter, mark, 2) != 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    return 0;
}

// The same four bytes mark both the beginning and the end, so a receiver can't tell the two apart
// by content, only by its place in the order of calls.
const uint8_t kMarker[4] = {0x05, 0x00, 0x00, 0x08};

int sendMarker(ZYRTPIPC_FILTER* filter) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    if (_ZYRTPIPC_POSIX_send(filter, kMarker, 4) != 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    return 0;
}

int recvMarker(ZYRTPIPC_FILTER* filter) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    uint8_t marker[4];
    // Only the first and last bytes are checked, and the last may be either of two values, though
    // sendMarker writes just the first of them. The middle two are ignored.
    if (_ZYRTPIPC_POSIX_recv(filter, marker, 4) != 4 || marker[0] != 0x05 || (marker[3] != 0x08 && marker[3] != 0x0A)) {
        return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    }
    return 0;
}

}  // namespace

extern "C" {

// Writes a bare header; the caller must send the content and the footer itself. value reaches the
// stream only if encodeMark gives this type a length field.
int _ZYRTPIPC_send_header(ZYRTPIPC_FILTER* filter, uint8_t type, uint8_t primitive, uint8_t constructed, uint8_t absent,
                          uint16_t value) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    uint8_t mark[4];
    const size_t size = encodeMark(mark, type, flagsOf(primitive, constructed, absent), value);
    if (_ZYRTPIPC_POSIX_send(filter, mark, size) != 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    return 0;
}

int _ZYRTPIPC_send_footer(ZYRTPIPC_FILTER* filter, uint8_t type, uint8_t primitive, uint8_t constructed, uint8_t absent,
                          uint16_t value) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    uint8_t mark[4];
    const size_t size = encodeMark(
        mark, type, static_cast<uint8_t>(flagsOf(primitive, constructed, absent) | ZYRTPIPC_FLAG_FOOTER), value);
    if (_ZYRTPIPC_POSIX_send(filter, mark, size) != 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    return 0;
}

// Hands a mark out field by field. Success returns its size, 2 or 4, not 0 as most functions here
// do, so callers must test for a negative result. value may be null, and after a failed read no
// output is changed.
static int splitMark(const Mark& mark, uint8_t* type, uint8_t* primitive, uint8_t* constructed, uint8_t* absent,
                     uint16_t* value) {
    if (mark.size < 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    *type = mark.type;
    *primitive = mark.primitive() ? 1 : 0;
    *constructed = mark.constructed() ? 1 : 0;
    *absent = mark.absent() ? 1 : 0;
    if (value != nullptr) *value = mark.value;
    return mark.size;
}

int _ZYRTPIPC_recv_header(ZYRTPIPC_FILTER* filter, uint8_t* type, uint8_t* primitive, uint8_t* constructed,
                          uint8_t* absent, uint16_t* value) {
    if (filter == nullptr || type == nullptr || primitive == nullptr || constructed == nullptr || absent == nullptr) {
        return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    }
    return splitMark(readMark(filter), type, primitive, constructed, absent, value);
}

int _ZYRTPIPC_recv_footer(ZYRTPIPC_FILTER* filter, uint8_t* type, uint8_t* primitive, uint8_t* constructed,
                          uint8_t* absent, uint16_t* value) {
    if (filter == nullptr || type == nullptr || primitive == nullptr || constructed == nullptr || absent == nullptr) {
        return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    }
    const Mark mark = readMark(filter);
    // A failed read is let through to splitMark, which reports it; only a mark that was read and
    // lacks the footer flag is refused here.
    if (mark.size >= 0 && !mark.footer()) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    return splitMark(mark, type, primitive, constructed, absent, value);
}

// Makes four functions for each fixed type: a send and a receive without a lock, and the public
// pair that calls them under the lock for sending (true) or receiving (false). The public ones
// check filter before handing it to the lock. The uint32_t argument has no effect on the element.
#define ZYRTPIPC_DEFINE_FIXED(name, ctype, code)                                                                      \
    int _ZYRTPIPC_send_##name(ZYRTPIPC_FILTER* filter, ctype value, uint32_t) {                                       \
        if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);                                        \
        return sendFixed(filter, code, value);                                                                        \
    }                                                                                                                 \
    int _ZYRTPIPC_recv_##name(ZYRTPIPC_FILTER* filter, uint32_t, ctype* value) {                                      \
        return recvFixed(filter, code, value);                                                                        \
    }                                                                                                                 \
    int ZYRTPIPC_send_##name(ZYRTPIPC_FILTER* filter, ctype value, uint32_t reserved) {                               \
        if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);                                        \
        return _ZYRTPIPC_POSIX_locked(filter, true, [&] { return _ZYRTPIPC_send_##name(filter, value, reserved); });  \
    }                                                                                                                 \
    int ZYRTPIPC_recv_##name(ZYRTPIPC_FILTER* filter, uint32_t reserved, ctype* value) {                              \
        if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);                                        \
        return _ZYRTPIPC_POSIX_locked(filter, false, [&] { return _ZYRTPIPC_recv_##name(filter, reserved, value); }); \
    }
// A bool travels as one uint8_t and is not reduced to 0 or 1, so whatever byte was sent is what
// arrives. The codes used here must be types for which hasLengthField is false, as sendFixed
// requires.
ZYRTPIPC_DEFINE_FIXED(bool, uint8_t, ZYRTPIPC_TYPE_BOOL)
ZYRTPIPC_DEFINE_FIXED(uint8, uint8_t, ZYRTPIPC_TYPE_UINT8)
ZYRTPIPC_DEFINE_FIXED(uint16, uint16_t, ZYRTPIPC_TYPE_UINT16)
ZYRTPIPC_DEFINE_FIXED(uint32, uint32_t, ZYRTPIPC_TYPE_UINT32)
ZYRTPIPC_DEFINE_FIXED(uint64, uint64_t, ZYRTPIPC_TYPE_UINT64)
ZYRTPIPC_DEFINE_FIXED(float, float, ZYRTPIPC_TYPE_FLOAT)
ZYRTPIPC_DEFINE_FIXED(double, double, ZYRTPIPC_TYPE_DOUBLE)
#undef ZYRTPIPC_DEFINE_FIXED

int _ZYRTPIPC_send_header_SEQ(ZYRTPIPC_FILTER* filter, uint32_t, uint16_t count) {
    // The length field holds the number of elements, not bytes. Nothing here counts them: the
    // caller sends that many and then the footer.
    return _ZYRTPIPC_send_header(filter, ZYRTPIPC_TYPE_SEQ, 1, 0, 0, count);
}

int _ZYRTPIPC_recv_header_SEQ(ZYRTPIPC_FILTER* filter, uint32_t, uint16_t* count) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    const Mark mark = readMark(filter);
    if (expectHeader(mark, ZYRTPIPC_TYPE_SEQ) != 0) return -1;
    // A sequence can't be absent; the flag is refused here and in the footer. count may be null if
    // the caller only needs to get past the header.
    if (mark.absent()) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    if (count != nullptr) *count = mark.value;
    return 0;
}

int _ZYRTPIPC_send_footer_SEQ(ZYRTPIPC_FILTER* filter) {
    // The footer carries 0, not the count, and the receiver doesn't look at it. Being a SEQ mark
    // it still takes four bytes.
    return _ZYRTPIPC_send_footer(filter, ZYRTPIPC_TYPE_SEQ, 1, 0, 0, 0);
}

int _ZYRTPIPC_recv_footer_SEQ(ZYRTPIPC_FILTER* filter) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    const Mark mark = readMark(filter);
    if (expectFooter(mark, ZYRTPIPC_TYPE_SEQ) != 0) return -1;
    if (mark.absent()) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    return 0;
}

// Though length has 32 bits, sendVariable refuses more than 65535. Null data is sent as absent.
int _ZYRTPIPC_send_bytes(ZYRTPIPC_FILTER* filter, const void* data, uint32_t length, uint32_t) {
    return sendVariable(filter, ZYRTPIPC_TYPE_BYTES, data, length, false);
}

// The buffer's capacity comes in through *length; the unnamed argument is ignored. A first call
// with a null buffer asks for the size, a second one fetches the content.
int _ZYRTPIPC_recv_bytes(ZYRTPIPC_FILTER* filter, void* buffer, uint32_t, uint8_t* absent, uint16_t* length) {
    return recvVariable(filter, ZYRTPIPC_TYPE_BYTES, buffer, absent, length);
}

int _ZYRTPIPC_send_NTS(ZYRTPIPC_FILTER* filter, const char* text, uint32_t) {
    return sendVariable(filter, ZYRTPIPC_TYPE_NTS, text, text == nullptr ? 0 : std::strlen(text), true);
}

int _ZYRTPIPC_recv_NTS(ZYRTPIPC_FILTER* filter, char* buffer, uint32_t, uint8_t* absent, uint16_t* length) {
    ZYRTPIPC_Log_debug__(kIoTag, __LINE__, "RECV_NTS ...");
    return recvVariable(filter, ZYRTPIPC_TYPE_NTS, buffer, absent, length);
}

// The struct goes out as its raw bytes, so both ends must agree on its layout and padding.
int _ZYRTPIPC_send_CStruct(ZYRTPIPC_FILTER* filter, const void* data, uint32_t length) {
    return sendVariable(filter, ZYRTPIPC_TYPE_CSTRUCT, data, length, false);
}

int _ZYRTPIPC_recv_CStruct(ZYRTPIPC_FILTER* filter, void* buffer, uint32_t, uint8_t* absent, uint16_t* length) {
    return recvVariable(filter, ZYRTPIPC_TYPE_CSTRUCT, buffer, absent, length);
}

int _ZYRTPIPC_send_header_constructed(ZYRTPIPC_FILTER* filter, uint8_t type) {
    // Types from 32 up are refused before anything is sent or pushed.
    if (filter == nullptr || type >= 32) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    if (sendConstructedMark(filter, type, ZYRTPIPC_FLAG_CONSTRUCTED) != 0) return -1;
    // Remembers the open type for the footer. The last argument picks the side: 1 for sending, 0
    // for receiving. It comes after the send, so a header that failed to go out leaves nothing to
    // close.
    if (_ZYRTPIPC_POSIX_push(filter, type, 0, 1) != 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    return 0;
}

int _ZYRTPIPC_send_footer_constructed(ZYRTPIPC_FILTER* filter) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    uint8_t type = 0;
    uint16_t value = 0;
    // The caller doesn't name the type to close; it comes from the matching push. It is taken off
    // before the send, so a failed send can't be repeated by calling this again.
    if (_ZYRTPIPC_POSIX_pop(filter, &type, &value, 1) != 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    return sendConstructedMark(filter, type, ZYRTPIPC_FLAG_CONSTRUCTED | ZYRTPIPC_FLAG_FOOTER);
}

int _ZYRTPIPC_recv_header_constructed(ZYRTPIPC_FILTER* filter, uint8_t* type) {
    if (filter == nullptr || type == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    const Mark mark = readMark(filter);
    if (mark.size < 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    // A constructed header has no length field, so one read as four bytes is refused along with
    // primitives and footers.
    if (!mark.constructed() || mark.primitive() || mark.footer() || mark.size != 2) {
        return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    }
    if (_ZYRTPIPC_POSIX_push(filter, mark.type, 0, 0) != 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    *type = mark.type;
    return 0;
}

int _ZYRTPIPC_recv_footer_constructed(ZYRTPIPC_FILTER* filter) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    const Mark mark = readMark(filter);
    if (mark.size < 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    if (!mark.constructed() || mark.primitive() || !mark.footer() || mark.size != 2) {
        return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    }
    uint8_t type = 0;
    uint16_t value = 0;
    if (_ZYRTPIPC_POSIX_pop(filter, &type, &value, 0) != 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    // The footer must close the type that pop returns. If type 20 was opened and then type 21
    // inside it, a footer of 20 arriving first gives ENOENT, and the entry for 21 is already gone.
    if (type != mark.type) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ENOENT);
    return 0;
}

int _ZYRTPIPC_send_begin(ZYRTPIPC_FILTER* filter) {
    return sendMarker(filter);
}
int _ZYRTPIPC_send_end(ZYRTPIPC_FILTER* filter) {
    return sendMarker(filter);
}
int _ZYRTPIPC_recv_begin(ZYRTPIPC_FILTER* filter) {
    return recvMarker(filter);
}
int _ZYRTPIPC_recv_end(ZYRTPIPC_FILTER* filter) {
    return recvMarker(filter);
}

// The public element functions: the implementation under the lock of its
// direction.
#define ZYRTPIPC_LOCKED(sending, call)                                     \
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL); \
    return _ZYRTPIPC_POSIX_locked(filter, sending, [&] { return call; })

// From here on each body is only the macro, which returns for it. The lock is requested once per
// call, so a sequence's header, elements and footer sent by separate calls are not one locked
// unit.
int ZYRTPIPC_send_header_SEQ(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint16_t count) {
    ZYRTPIPC_LOCKED(true, _ZYRTPIPC_send_header_SEQ(filter, reserved, count));
}
int ZYRTPIPC_recv_header_SEQ(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint16_t* count) {
    ZYRTPIPC_LOCKED(false, _ZYRTPIPC_recv_header_SEQ(filter, reserved, count));
}
int ZYRTPIPC_send_footer_SEQ(ZYRTPIPC_FILTER* filter) {
    ZYRTPIPC_LOCKED(true, _ZYRTPIPC_send_footer_SEQ(filter));
}
int ZYRTPIPC_recv_footer_SEQ(ZYRTPIPC_FILTER* filter) {
    ZYRTPIPC_LOCKED(false, _ZYRTPIPC_recv_footer_SEQ(filter));
}
int ZYRTPIPC_send_bytes(ZYRTPIPC_FILTER* filter, const void* data, uint32_t length, uint32_t reserved) {
    ZYRTPIPC_LOCKED(true, _ZYRTPIPC_send_bytes(filter, data, length, reserved));
}
// When the size is asked for first, the two calls take the lock separately; the pending header
// kept in the filter links them, so no other receive may come between.
int ZYRTPIPC_recv_bytes(ZYRTPIPC_FILTER* filter, void* buffer, uint32_t reserved, uint8_t* absent, uint16_t* length) {
    ZYRTPIPC_LOCKED(false, _ZYRTPIPC_recv_bytes(filter, buffer, reserved, absent, length));
}
int ZYRTPIPC_send_NTS(ZYRTPIPC_FILTER* filter, const char* text, uint32_t reserved) {
    ZYRTPIPC_LOCKED(true, _ZYRTPIPC_send_NTS(filter, text, reserved));
}
int ZYRTPIPC_recv_NTS(ZYRTPIPC_FILTER* filter, char* buffer, uint32_t reserved, uint8_t* absent, uint16_t* length) {
    ZYRTPIPC_LOCKED(false, _ZYRTPIPC_recv_NTS(filter, buffer, reserved, absent, length));
}
int ZYRTPIPC_send_CStruct(ZYRTPIPC_FILTER* filter, const void* data, uint32_t length) {
    ZYRTPIPC_LOCKED(true, _ZYRTPIPC_send_CStruct(filter, data, length));
}
int ZYRTPIPC_recv_CStruct(ZYRTPIPC_FILTER* filter, void* buffer, uint32_t reserved, uint8_t* absent, uint16_t* length) {
    ZYRTPIPC_LOCKED(false, _ZYRTPIPC_recv_CStruct(filter, buffer, reserved, absent, length));
}
// The push happens under the same lock as the send, so the order of the open types matches the
// order of the headers on the stream.
int ZYRTPIPC_send_header_constructed(ZYRTPIPC_FILTER* filter, uint8_t type) {
    ZYRTPIPC_LOCKED(true, _ZYRTPIPC_send_header_constructed(filter, type));
}
int ZYRTPIPC_recv_header_constructed(ZYRTPIPC_FILTER* filter, uint8_t* type) {
    ZYRTPIPC_LOCKED(false, _ZYRTPIPC_recv_header_constructed(filter, type));
}
int ZYRTPIPC_send_footer_constructed(ZYRTPIPC_FILTER* filter) {
    ZYRTPIPC_LOCKED(true, _ZYRTPIPC_send_footer_constructed(filter));
}
int ZYRTPIPC_recv_footer_constructed(ZYRTPIPC_FILTER* filter) {
    ZYRTPIPC_LOCKED(false, _ZYRTPIPC_recv_footer_constructed(filter));
}
int ZYRTPIPC_send_begin(ZYRTPIPC_FILTER* filter) {
    ZYRTPIPC_LOCKED(true, _ZYRTPIPC_send_begin(filter));
}
int ZYRTPIPC_send_end(ZYRTPIPC_FILTER* filter) {
    ZYRTPIPC_LOCKED(true, _ZYRTPIPC_send_end(filter));
}
int ZYRTPIPC_recv_begin(ZYRTPIPC_FILTER* filter) {
    ZYRTPIPC_LOCKED(false, _ZYRTPIPC_recv_begin(filter));
}
int ZYRTPIPC_recv_end(ZYRTPIPC_FILTER* filter) {
    ZYRTPIPC_LOCKED(false, _ZYRTPIPC_recv_end(filter));
}
#undef ZYRTPIPC_LOCKED

}  // extern "C"
