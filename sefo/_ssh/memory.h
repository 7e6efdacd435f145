#pragma once
// Memory and text helpers of the SSH C code: allocation that never returns
// failure (it ends the process instead), secure wiping, byte-wise exclusive
// or, formatted strings in fresh allocations and a millisecond clock.
#include <cstdarg>
#include <cstddef>

extern "C" {

// count * size + extra bytes (1 byte when that is 0). An overflowing size or
// a failed allocation ends the process at once. size must not be 0.
void* safemalloc(size_t count, size_t size, size_t extra);
// Resizes to count * size bytes, at most 2147483647; beyond that, or on
// failure, the process ends.
void* saferealloc(void* ptr, size_t count, size_t size);
// free(); null is allowed.
void safefree(void* ptr);
// Makes *capacity (in elements of eltsize bytes) hold oldlen + extralen,
// growing by the largest of the shortfall, 256 / eltsize and capacity / 16.
// With secret set the old block is copied into a fresh one, wiped and freed
// instead of being reallocated. Returns the (possibly moved) array.
void* safegrowarray(void* ptr, size_t* capacity, size_t eltsize, size_t oldlen, size_t extralen, bool secret);

// Overwrites len bytes with zeros in a way the compiler cannot remove.
void smemclr(void* ptr, size_t len);
// Wipes a C string and frees it; null is allowed.
void burnstr(char* text);
// out[i] = a[i] ^ b[i] for len bytes; out may be a or b.
void memxor(unsigned char* out, const unsigned char* a, const unsigned char* b, size_t len);

// A new formatted string owned by the caller (release with safefree or
// burnstr).
char* dupprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
char* dupvprintf(const char* fmt, va_list ap);

// Wall-clock milliseconds.
unsigned long getticks(void);

}  // extern "C"

// Formats into buf, which has room for *size bytes after len bytes already
// held; grows it (in secret mode) until the whole text fits. Answers the
// buffer and stores the new text length in *textlen.
char* sefo_ssh_dupvprintf_inner(char* buf, size_t oldlen, size_t* size, size_t* textlen, const char* fmt, va_list ap);
