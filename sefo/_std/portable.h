#pragma once
// Small portable routines used in place of direct platform calls: 64-bit byte
// order, Base64 (standard and URL-safe alphabets), MurmurHash3, terminal
// prompts, bounded environment lookup, random numbers, broken-down time
// helpers and thin file wrappers.
//
// Caller-buffer protocol: an output buffer comes with an in-out length (in:
// capacity, out: length). The result is 0 on success, 1 when the buffer is
// missing or too small (the length then holds the size needed), -1 on failure.
// Missing arguments are failures, never faults.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

extern "C" {

// Base64 alphabets and their reverse tables (-1 for bytes outside the
// alphabet, "=" included).
extern const char Sefo_encode_table[65];
extern const char Sefo_encode_table_base64_url[65];
extern const signed char Sefo_decode_table[256];
extern const signed char Sefo_decode_table_base64_url[256];

// Host to network (big-endian) order and back.
uint64_t __htonll(uint64_t value);
uint64_t __ntohll(uint64_t value);

// Encodes inLength bytes. The standard form pads with "="; the URL-safe form
// (urlSafe non-zero) never pads. No line breaks and no terminating zero byte.
int Sefo_base64_encode(const unsigned char* in, size_t inLength, char* out, size_t* outLength, int urlSafe);

// Counts the leading characters of text that belong to the alphabet (1 URL-safe,
// any other value standard) or are "=", up to length.
int Sefo_base64_estimate_decode_input(const char* text, size_t length, int alphabet, size_t* lengthOut);

// Decodes textLength characters into out. The standard form needs whole,
// padded groups; the URL-safe form takes unpadded text, and where it meets
// "=" it ends the group there (the stored length is then the bytes decoded).
// A group cut short by "=" must be the last one in either form.
int Sefo_base64_decode(const char* text, size_t textLength, unsigned char* out, size_t* outLength, int urlSafe);

// MurmurHash3_x86_32 and MurmurHash3_x64_128. The 128-bit result goes to
// out[0] (h1) and out[1] (h2), both in host order.
void Sefo_generate_hash_Murmur3_32(const void* data, uint32_t length, uint32_t seed, uint32_t* out);
void Sefo_generate_hash_Murmur3_128(const void* data, uint32_t length, uint32_t seed, uint64_t out[2]);

// Writes the text to the terminal ("/dev/tty"), or to standard output when the
// terminal cannot be opened. 0, or -1 when the write fails.
int tputprompt(const char* text);

// Reads one line from standard input with echo switched off, at most
// *size - 1 characters, without its line break; *size receives its length.
// The whole input line is consumed, so a long line leaves nothing behind for
// the next read. 0, or -1 on failure.
int tgetpass(char* buffer, size_t* size);
// The same from the given stream, with echo switched off on its terminal
// when it is one; writes nothing.
int tgetpass_from(FILE* input, char* buffer, size_t* size);

// Column count of the first of standard input, output and error that is a
// terminal; 0 when none is.
int sefo_term_get_width(void);

// Bounded environment lookup. *length is the capacity on entry; on a short or
// missing buffer it receives the size needed (value length + 1). Result 0,
// 22 (invalid argument) or 34 (buffer too small).
int _getenv_s(size_t* length, char* buffer, size_t size, const char* name);

// 32 bits from the operating system's secure random source. 0, -1 without
// out, or the error number of the source.
int _rand_s(uint32_t* out);

// Broken-down time helpers. Results: 0, 22 for a missing argument, or the
// platform's error number.
int _localtime_s(struct tm* out, const time_t* time);
int _mktime(const struct tm* tm, time_t* out);
int _tm_current(struct tm* out);
int _tm_copy(struct tm* target, const struct tm* source);
int _tm_compare(const struct tm* first, const struct tm* second, int* result);

}  // extern "C"

namespace sefo::_std {

// Thin wrappers of the platform's file-status, remove, working-directory and
// line-read calls, with the same arguments and results.
int tstat(const char* path, struct stat* status);
int tlstat(const char* path, struct stat* status);
int tremove(const char* path);
char* tgetcwd(char* buffer, size_t size);
char* _fgets(char* buffer, int size, FILE* stream);

// Writes all length bytes to the descriptor, again after an interrupted
// write. False when a write fails.
bool writeAll(int fd, const char* data, size_t length);

// The text, or "" for none.
inline const char* orEmpty(const char* s) {
    return s != nullptr ? s : "";
}

}  // namespace sefo::_std
