/*
 * Encodes values into sinks and decodes them from a read cursor over memory. Every put function
 * ends in the sink's write callback, which finds its own object from the address of the embedded
 * BinarySink, so the encoders know nothing of the destination. On the reading side most getters go
 * through one bounds-checked step that advances the cursor or records an error. The error sticks
 * until the source is rewound or initialised again, so a caller can make several reads and check
 * err once at the end. Pointers handed out by the readers lead into the caller's data, which must
 * outlive them.
 */
#include "sefo/_ssh/binarysink.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "sefo/_ssh/bufchain.h"
#include "sefo/_ssh/memory.h"
#include "sefo/_ssh/strbuf.h"

extern "C" {

void BinarySink_put_data(BinarySink* sink, const void* data, size_t len) {
    sink->write(sink, data, len);
}

void BinarySink_put_datapl(BinarySink* sink, ptrlen pl) {
    sink->write(sink, pl.ptr, pl.len);
}

void BinarySink_put_padding(BinarySink* sink, size_t len, unsigned char padbyte) {
    unsigned char chunk[16];
    std::memset(chunk, padbyte, sizeof chunk);
    // Writes whole chunks and then the rest: a len of 40 goes out as 16, 16 and 8 bytes.
    while (len > 0) {
        const size_t n = len < sizeof chunk ? len : sizeof chunk;
        sink->write(sink, chunk, n);
        len -= n;
    }
}

void BinarySink_put_byte(BinarySink* sink, unsigned char value) {
    sink->write(sink, &value, 1);
}

void BinarySink_put_bool(BinarySink* sink, bool value) {
    BinarySink_put_byte(sink, value ? 1 : 0);
}

// Bits above the low 16 are dropped, so a value of 0x12345 is written as 23 45.
void BinarySink_put_uint16(BinarySink* sink, unsigned value) {
    const unsigned char b[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    sink->write(sink, b, 2);
}

void BinarySink_put_uint32(BinarySink* sink, unsigned long value) {
    const unsigned char b[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    sink->write(sink, b, 4);
}

void BinarySink_put_uint64(BinarySink* sink, uint64_t value) {
    // The high half goes first, and each half fits an unsigned long even where that type has 32
    // bits.
    BinarySink_put_uint32(sink, static_cast<unsigned long>(value >> 32));
    BinarySink_put_uint32(sink, static_cast<unsigned long>(value & 0xFFFFFFFFu));
}

void BinarySink_put_string(BinarySink* sink, const void* data, size_t len) {
    assert(len <= 0xFFFFFFFFu);
    // The test is repeated because assert vanishes under NDEBUG; a longer string would otherwise
    // get a truncated length field and garble what follows.
    if (len > 0xFFFFFFFFu) {
        std::abort();
    }
    BinarySink_put_uint32(sink, static_cast<unsigned long>(len));
    sink->write(sink, data, len);
}

void BinarySink_put_stringpl(BinarySink* sink, ptrlen pl) {
    BinarySink_put_string(sink, pl.ptr, pl.len);
}

void BinarySink_put_stringz(BinarySink* sink, const char* text) {
    BinarySink_put_string(sink, text, std::strlen(text));
}

// Takes ownership: buf must not be used after this call.
void BinarySink_put_stringsb(BinarySink* sink, ptty_strbuf* buf) {
    BinarySink_put_string(sink, buf->u, buf->len);
    strbuf_free(buf);
}

// The terminating zero is written too, since it is what marks the end for the reader.
void BinarySink_put_asciz(BinarySink* sink, const char* text) {
    sink->write(sink, text, std::strlen(text) + 1);
}

bool BinarySink_put_pstring(BinarySink* sink, const char* text) {
    const size_t len = std::strlen(text);
    if (len > 255) {
        return false;
    }
    BinarySink_put_byte(sink, static_cast<unsigned char>(len));
    sink->write(sink, text, len);
    return true;
}

void BinarySink_put_fmtv(BinarySink* sink, const char* fmt, va_list ap) {
    // A sink with its own formatter gets the arguments directly; for others the text is built in a
    // temporary string and written without its terminator. Either way ap is used up.
    if (sink->writefmtv != nullptr) {
        sink->writefmtv(sink, fmt, ap);
        return;
    }
    char* text = dupvprintf(fmt, ap);
    sink->write(sink, text, std::strlen(text));
    burnstr(text);
}

void BinarySink_put_fmt(BinarySink* sink, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    BinarySink_put_fmtv(sink, fmt, ap);
    va_end(ap);
}

static void stdio_sink_write(BinarySink* bs, const void* data, size_t len) {
    // Steps back from the embedded member to the enclosing object, so bs must be the one inside a
    // stdio_sink.
    stdio_sink* sink = reinterpret_cast<stdio_sink*>(reinterpret_cast<char*>(bs) - offsetof(stdio_sink, binarysink_));
    std::fwrite(data, 1, len, sink->fp);
}

void stdio_sink_init(stdio_sink* sink, FILE* fp) {
    sink->fp = fp;
    sink->binarysink_->write = stdio_sink_write;
    sink->binarysink_->writefmtv = nullptr;
    // The member is an array of one, so its name decays to the pointer stored here. The sink must
    // not be copied or moved by value, since the copy would still point to the old one.
    sink->binarysink_->binarysink_ = sink->binarysink_;
}

static void bufchain_sink_write(BinarySink* bs, const void* data, size_t len) {
    bufchain_sink* sink =
        reinterpret_cast<bufchain_sink*>(reinterpret_cast<char*>(bs) - offsetof(bufchain_sink, binarysink_));
    bufchain_add(sink->ch, data, len);
}

void bufchain_sink_init(bufchain_sink* sink, bufchain* ch) {
    sink->ch = ch;
    sink->binarysink_->write = bufchain_sink_write;
    sink->binarysink_->writefmtv = nullptr;
    sink->binarysink_->binarysink_ = sink->binarysink_;
}

// ---- sources ----

static const unsigned char emptyData[1] = {0};

static ptrlen emptyPl() {
    return ptrlen{emptyData, 0};
}

static const unsigned char* here(const BinarySource* src) {
    return static_cast<const unsigned char*>(src->data) + src->pos;
}

static size_t avail(const BinarySource* src) {
    return src->err != BSE_NO_ERROR ? 0 : src->len - src->pos;
}

// Takes n bytes, or sets the error state and answers null.
static const unsigned char* take(BinarySource* src, size_t n) {
    if (src->err != BSE_NO_ERROR) {
        return nullptr;
    }
    // Compares with what is left, as pos + n could overflow for a huge n. This relies on pos never
    // exceeding len.
    if (n > src->len - src->pos) {
        src->err = BSE_OUT_OF_DATA;
        return nullptr;
    }
    const unsigned char* p = here(src);
    src->pos += n;
    return p;
}

void BinarySource_init(BinarySource* src, const void* data, size_t len) {
    src->data = data;
    src->pos = 0;
    src->len = len;
    src->err = BSE_NO_ERROR;
    src->binarysource_ = src;
}

ptrlen BinarySource_get_data(BinarySource* src, size_t n) {
    const unsigned char* p = take(src, n);
    return p == nullptr ? emptyPl() : ptrlen{p, n};
}

// A failed read answers 0, just as a real zero byte does; err tells them apart.
unsigned char BinarySource_get_byte(BinarySource* src) {
    const unsigned char* p = take(src, 1);
    return p == nullptr ? 0 : p[0];
}

bool BinarySource_get_bool(BinarySource* src) {
    return BinarySource_get_byte(src) != 0;
}

// Bytes 01 02 give 0x0102, that is 258.
unsigned BinarySource_get_uint16(BinarySource* src) {
    const unsigned char* p = take(src, 2);
    return p == nullptr ? 0 : (static_cast<unsigned>(p[0]) << 8) | p[1];
}

unsigned long BinarySource_get_uint32(BinarySource* src) {
    const unsigned char* p = take(src, 4);
    if (p == nullptr) {
        return 0;
    }
    return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
           (static_cast<unsigned long>(p[2]) << 8) | p[3];
}

uint64_t BinarySource_get_uint64(BinarySource* src) {
    const unsigned char* p = take(src, 8);
    if (p == nullptr) {
        return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v = (v << 8) | p[i];
    }
    return v;
}

ptrlen BinarySource_get_string(BinarySource* src) {
    const size_t start = src->pos;
    const unsigned long len = BinarySource_get_uint32(src);
    if (src->err != BSE_NO_ERROR) {
        return emptyPl();
    }
    const unsigned char* p = take(src, len);
    if (p == nullptr) {
        // The length was read but the body is short: the cursor goes back to the length field,
        // while the error stays set.
        src->pos = start;
        return emptyPl();
    }
    return ptrlen{p, len};
}

const char* BinarySource_get_asciz(BinarySource* src) {
    const size_t n = avail(src);
    if (src->err != BSE_NO_ERROR) {
        return reinterpret_cast<const char*>(emptyData);
    }
    const void* z = std::memchr(here(src), 0, n);
    if (z == nullptr) {
        src->err = BSE_OUT_OF_DATA;
        return reinterpret_cast<const char*>(emptyData);
    }
    const char* text = reinterpret_cast<const char*>(here(src));
    // Skips the text and its zero byte, so the next read starts behind the terminator.
    src->pos += static_cast<size_t>(static_cast<const unsigned char*>(z) - here(src)) + 1;
    return text;
}

static ptrlen getRun(BinarySource* src, const char* set, bool inside) {
    if (src->err != BSE_NO_ERROR) {
        return emptyPl();
    }
    const unsigned char* start = here(src);
    const size_t left = src->len - src->pos;
    size_t n = 0;
    // A zero byte is never a member of the set.
    while (n < left && (start[n] != 0 && std::strchr(set, start[n]) != nullptr) == inside) {
        ++n;
    }
    src->pos += n;
    // The run is still returned along with the error: with the set "ab", the data "abX" gives 2
    // bytes and no error, while "ab" gives 2 bytes and sets it.
    if (n == left) {
        src->err = BSE_OUT_OF_DATA;
    }
    return ptrlen{start, n};
}

ptrlen BinarySource_get_chars(BinarySource* src, const char* set) {
    return getRun(src, set, true);
}

ptrlen BinarySource_get_nonchars(BinarySource* src, const char* set) {
    return getRun(src, set, false);
}

// A last line without a newline is returned whole and without an error, and so is an empty one at
// the end of the data; a loop must therefore test pos against len. "ab\r\n" gives 2 bytes and
// advances by 4, whereas a '\r' not followed by the newline is kept.
ptrlen BinarySource_get_chomped_line(BinarySource* src) {
    if (src->err != BSE_NO_ERROR) {
        return emptyPl();
    }
    const unsigned char* start = here(src);
    const size_t left = src->len - src->pos;
    const void* nl = std::memchr(start, '\n', left);
    size_t n = nl == nullptr ? left : static_cast<size_t>(static_cast<const unsigned char*>(nl) - start);
    src->pos += nl == nullptr ? n : n + 1;
    if (n > 0 && nl != nullptr && start[n - 1] == '\r') {
        --n;
    }
    return ptrlen{start, n};
}

ptrlen BinarySource_get_pstring(BinarySource* src) {
    const size_t startPos = src->pos;
    const unsigned char len = BinarySource_get_byte(src);
    if (src->err != BSE_NO_ERROR) {
        return emptyPl();
    }
    const unsigned char* p = take(src, len);
    if (p == nullptr) {
        // As for the longer strings, a short body puts the cursor back on the length byte.
        src->pos = startPos;
        return emptyPl();
    }
    return ptrlen{p, len};
}

// The way to clear an error and retry. A pos equal to len is accepted; one beyond it leaves the
// cursor at the end in the error state.
void BinarySource_REWIND_TO__(BinarySource* src, size_t pos) {
    if (pos <= src->len) {
        src->pos = pos;
        src->err = BSE_NO_ERROR;
    } else {
        src->pos = src->len;
        src->err = BSE_OUT_OF_DATA;
    }
}

}  // extern "C"
