#pragma once
// bcrypt-pbkdf as used for OpenSSH private-key files.
#include <cstddef>

#include "sefo/_ssh/kdfstop.h"

extern "C" {

// Bounds on what a key file may ask for: at least one round and at most
// OPENSSH_BCRYPT_MAX_ROUNDS, an output of 1 to OPENSSH_BCRYPT_MAX_OUTPUT
// bytes and a salt of 1 to OPENSSH_BCRYPT_MAX_SALT bytes.
enum {
    OPENSSH_BCRYPT_MAX_ROUNDS = 65536,
    OPENSSH_BCRYPT_MAX_OUTPUT = 1024,
    OPENSSH_BCRYPT_MAX_SALT = 1 << 20,
};

// Fills outbytes bytes of out. Answers 0, or -1 (out untouched) when the
// rounds, salt or output length lie outside the bounds above: zero rounds
// would give a key that does not depend on the passphrase at all.
int openssh_bcrypt(const char* passphrase, size_t passlen, const unsigned char* salt, size_t saltlen, int rounds,
                   unsigned char* out, int outbytes);
// The same, asking stop (when not null) before each round: a stopped
// derivation answers -1 with out cleared.
int openssh_bcrypt_stoppable(const char* passphrase, size_t passlen, const unsigned char* salt, size_t saltlen,
                             int rounds, unsigned char* out, int outbytes, const kdf_stop* stop);

}  // extern "C"
