#pragma once
// Readers of the SSH binary field types (byte, uint32, string, mpint and a
// zero-terminated string) from a memory buffer.
//
// Cursor convention: the first argument is the read position, the second
// points to the count of bytes left from there, the rest are out-parameters.
// The result is the position behind the field, or null on failure; a
// successful read lowers the count by exactly what it consumed, a failed one
// leaves the count and every out-parameter as they were. Every declared
// length is checked against the bytes left before anything is allocated.
// Buffers handed out are malloc'ed and zero-filled before the copy; the
// caller frees them (wiping key material first).
#include <cstddef>
#include <cstdint>

extern "C" {

unsigned char* Sefo_openssh_marshal_get_uint8(unsigned char* pos, uint64_t* left, uint8_t* out);
unsigned char* Sefo_openssh_marshal_get_uint32(unsigned char* pos, uint64_t* left, uint32_t* out);
// A 32-bit length n and n bytes: *out receives n + 1 bytes (the n bytes and
// a zero byte), *outLength receives n.
unsigned char* Sefo_openssh_marshal_get_string(unsigned char* pos, uint64_t* left, unsigned char** out,
                                               uint32_t* outLength);
// The bytes up to the first zero byte, which is consumed but not counted.
unsigned char* Sefo_openssh_marshal_get_ntstring(unsigned char* pos, uint64_t* left, unsigned char** out,
                                                 uint64_t* outLength);
// A 32-bit length n and n bytes of a two's-complement integer. With
// negative given and n > 0 the sign is judged: a set top bit means negative
// (that bit is cleared in place in the caller's buffer, and the copy holds
// the magnitude), a leading zero byte before a set top bit is dropped.
// Without negative the bytes are copied unchanged.
unsigned char* Sefo_openssh_marshal_get_mpint(unsigned char* pos, uint64_t* left, unsigned char** out,
                                              uint32_t* outSize, unsigned char* negative);

}  // extern "C"
