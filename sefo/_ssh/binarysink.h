#pragma once
// Binary sinks and sources for the SSH wire encoding (integers big-endian,
// strings as a 32-bit length and the bytes). A sink is anything that embeds
// a BinarySink; a source is a read cursor that never fails loudly: short
// data only sets its error state, and every read after that answers empty.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" {

// A pointer and a length.
struct ptrlen {
    const void* ptr;
    size_t len;
};

struct BinarySink;
typedef void (*BinarySinkWrite)(BinarySink* sink, const void* data, size_t len);
typedef void (*BinarySinkWriteFmtv)(BinarySink* sink, const char* fmt, va_list ap);

struct BinarySink {
    BinarySinkWrite write;
    BinarySinkWriteFmtv writefmtv;  // optional
    BinarySink* binarysink_;        // points to itself
};

void BinarySink_put_data(BinarySink* sink, const void* data, size_t len);
void BinarySink_put_datapl(BinarySink* sink, ptrlen pl);
void BinarySink_put_padding(BinarySink* sink, size_t len, unsigned char padbyte);
void BinarySink_put_byte(BinarySink* sink, unsigned char value);
void BinarySink_put_bool(BinarySink* sink, bool value);
void BinarySink_put_uint16(BinarySink* sink, unsigned value);
void BinarySink_put_uint32(BinarySink* sink, unsigned long value);
void BinarySink_put_uint64(BinarySink* sink, uint64_t value);
void BinarySink_put_string(BinarySink* sink, const void* data, size_t len);
void BinarySink_put_stringpl(BinarySink* sink, ptrlen pl);
void BinarySink_put_stringz(BinarySink* sink, const char* text);
struct ptty_strbuf;
// Writes the buffer as an SSH string and frees the buffer.
void BinarySink_put_stringsb(BinarySink* sink, ptty_strbuf* buf);
void BinarySink_put_asciz(BinarySink* sink, const char* text);
// One length byte, then the bytes; false (and nothing written) above 255.
bool BinarySink_put_pstring(BinarySink* sink, const char* text);
void BinarySink_put_fmt(BinarySink* sink, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void BinarySink_put_fmtv(BinarySink* sink, const char* fmt, va_list ap);

// A sink writing to a FILE with fwrite.
struct stdio_sink {
    FILE* fp;
    BinarySink binarysink_[1];
};
void stdio_sink_init(stdio_sink* sink, FILE* fp);

struct bufchain;
// A sink appending to a byte queue.
struct bufchain_sink {
    bufchain* ch;
    BinarySink binarysink_[1];
};
void bufchain_sink_init(bufchain_sink* sink, bufchain* ch);

enum BinarySourceError { BSE_NO_ERROR = 0, BSE_OUT_OF_DATA = 1 };

struct BinarySource {
    const void* data;
    size_t pos;
    size_t len;
    int err;
    BinarySource* binarysource_;  // points to itself
};

void BinarySource_init(BinarySource* src, const void* data, size_t len);
ptrlen BinarySource_get_data(BinarySource* src, size_t n);
unsigned char BinarySource_get_byte(BinarySource* src);
bool BinarySource_get_bool(BinarySource* src);
unsigned BinarySource_get_uint16(BinarySource* src);
unsigned long BinarySource_get_uint32(BinarySource* src);
uint64_t BinarySource_get_uint64(BinarySource* src);
ptrlen BinarySource_get_string(BinarySource* src);
// Up to a zero byte (consumed, not returned); fails without one.
const char* BinarySource_get_asciz(BinarySource* src);
// The longest run of bytes inside (chars) or outside (nonchars) the set;
// reaching the end of the data sets the error state.
ptrlen BinarySource_get_chars(BinarySource* src, const char* set);
ptrlen BinarySource_get_nonchars(BinarySource* src, const char* set);
ptrlen BinarySource_get_chomped_line(BinarySource* src);
ptrlen BinarySource_get_pstring(BinarySource* src);
void BinarySource_REWIND_TO__(BinarySource* src, size_t pos);

}  // extern "C"
