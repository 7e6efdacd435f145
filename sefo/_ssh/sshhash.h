#pragma once
// Hash descriptors of the SSH C code (BLAKE2b, SHA-512, SHA-384). A hash
// object embeds a binary sink through which its data is written; the
// computation itself is the crypto library's.
#include <cstddef>

#include "sefo/_ssh/binarysink.h"

extern "C" {

struct ssh_hash;
struct ssh_hashalg;

struct ssh_hashalg {
    ssh_hash* (*new_)(const ssh_hashalg* alg);
    void (*reset)(ssh_hash* h);
    void (*copyfrom)(ssh_hash* dest, ssh_hash* src);
    void (*digest)(ssh_hash* h, unsigned char* out);  // also resets the object
    void (*free)(ssh_hash* h);                        // wipes the object
    size_t hlen;
    size_t blocklen;
    const char* text_basename;
    const char* annotation;
    const char* text_name;
    const void* extra;
};

struct ssh_hash {
    const ssh_hashalg* vt;
    BinarySink binarysink_[1];
};

// Availability of one implementation, with a process-wide cache of its answer.
struct sha512_extra {
    bool (*available)(void);
    int* cache;  // -1 not asked yet, else the answer
};

extern const ssh_hashalg ssh_blake2b;
extern const ssh_hashalg ssh_sha512;  // selector
extern const ssh_hashalg ssh_sha512_sw;
extern const ssh_hashalg ssh_sha384;  // selector
extern const ssh_hashalg ssh_sha384_sw;
extern const ssh_hashalg* const real_sha512_algs[];
extern const ssh_hashalg* const real_sha384_algs[];

ssh_hash* ssh_hash_new(const ssh_hashalg* alg);
void ssh_hash_free(ssh_hash* h);
// One digest in one call.
void hash_simple(const ssh_hashalg* alg, ptrlen data, unsigned char* out);

// A BLAKE2b object with the given digest length (1 to 64).
ssh_hash* blake2b_new_general(unsigned hashlen);
ssh_hash* sha512_select(const ssh_hashalg* alg);
bool sha512_sw_available(void);

}  // extern "C"
