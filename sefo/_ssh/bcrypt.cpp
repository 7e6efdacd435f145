/*
 * Derives key bytes from a passphrase and salt with a PBKDF2-like loop around a Blowfish-based
 * hash. The passphrase is reduced to one SHA-512 digest; each 32-byte block then starts from the
 * salt plus a block number and runs the requested rounds, XORing their results together. Finished
 * blocks are interleaved over the output instead of laid end to end, and the working buffers are
 * wiped before returning.
 */
#include "sefo/_ssh/bcrypt.h"

#include <cstdint>
#include <cstring>

#include "sefo/_ssh/blowfish.h"
#include "sefo/_ssh/memory.h"
#include "sefo/_ssh/sshhash.h"

namespace {

constexpr size_t kBlock = 32;
const unsigned char kMagic[kBlock + 1] = "OxychromaticBlowfishSwatDynamite";

// One bcrypt hash of the hashed passphrase under the salt hash.
void bcryptHash(const unsigned char* hashedPass, const unsigned char* hashedSalt, unsigned char* out) {
    BlowfishContext* ctx = blowfish_make_context();
    blowfish_initkey(ctx);
    blowfish_expandkey(ctx, hashedPass, 64, hashedSalt, 64);
    // Each expansion works on the schedule left by the one before, so the order of salt and
    // passphrase must not change.
    for (int i = 0; i < 64; ++i) {
        blowfish_expandkey(ctx, hashedSalt, 64, nullptr, 0);
        blowfish_expandkey(ctx, hashedPass, 64, nullptr, 0);
    }
    // The constant's bytes are big-endian words, and the result is written
    // as little-endian words: swapping each word once before the
    // little-endian encryption gives both.
    unsigned char data[kBlock];
    // The first four bytes, Oxyc, become cyxO, which a little-endian load reads as 0x4F787963.
    for (size_t i = 0; i < kBlock; i += 4) {
        data[i] = kMagic[i + 3];
        data[i + 1] = kMagic[i + 2];
        data[i + 2] = kMagic[i + 1];
        data[i + 3] = kMagic[i];
    }
    for (int i = 0; i < 64; ++i) {
        blowfish_lsb_encrypt_ecb(data, kBlock, ctx);
    }
    std::memcpy(out, data, kBlock);
    smemclr(data, sizeof data);
    blowfish_free_context(ctx);
}

}  // namespace

extern "C" {

int openssh_bcrypt(const char* passphrase, size_t passlen, const unsigned char* salt, size_t saltlen, int rounds,
                   unsigned char* out, int outbytes) {
    return openssh_bcrypt_stoppable(passphrase, passlen, salt, saltlen, rounds, out, outbytes, nullptr);
}

int openssh_bcrypt_stoppable(const char* passphrase, size_t passlen, const unsigned char* salt, size_t saltlen,
                             int rounds, unsigned char* out, int outbytes, const kdf_stop* stop) {
    // Everything is checked before out is touched, and outbytes is known to be positive before its
    // cast to size_t.
    if (rounds < 1 || rounds > OPENSSH_BCRYPT_MAX_ROUNDS || outbytes < 1 || outbytes > OPENSSH_BCRYPT_MAX_OUTPUT ||
        saltlen == 0 || saltlen > OPENSSH_BCRYPT_MAX_SALT || salt == nullptr || out == nullptr ||
        (passphrase == nullptr && passlen != 0)) {
        return -1;
    }
    const size_t outlen = static_cast<size_t>(outbytes);
    // Rounds up: 48 bytes need (48 + 31) / 32 = 2 blocks.
    const size_t blocks = (outlen + kBlock - 1) / kBlock;

    unsigned char hashedPass[64];
    hash_simple(&ssh_sha512, ptrlen{passphrase == nullptr ? "" : passphrase, passlen}, hashedPass);

    // Four spare bytes after the salt hold the big-endian block number, which starts at 1.
    unsigned char* countedSalt = static_cast<unsigned char*>(safemalloc(saltlen, 1, 4));
    std::memcpy(countedSalt, salt, saltlen);
    unsigned char hashedSalt[64];
    unsigned char round[kBlock];
    unsigned char block[kBlock];
    bool stopped = false;
    for (size_t b = 0; b < blocks && !stopped; ++b) {
        const uint32_t number = static_cast<uint32_t>(b + 1);
        countedSalt[saltlen] = static_cast<unsigned char>(number >> 24);
        countedSalt[saltlen + 1] = static_cast<unsigned char>(number >> 16);
        countedSalt[saltlen + 2] = static_cast<unsigned char>(number >> 8);
        countedSalt[saltlen + 3] = static_cast<unsigned char>(number);
        hash_simple(&ssh_sha512, ptrlen{countedSalt, saltlen + 4}, hashedSalt);
        bcryptHash(hashedPass, hashedSalt, round);
        std::memcpy(block, round, kBlock);
        for (int r = 1; r < rounds; ++r) {
            if (kdf_stop_asked(stop)) {
                stopped = true;
                break;
            }
            // Later rounds hash the previous round's result, not the XOR total kept in block.
            hash_simple(&ssh_sha512, ptrlen{round, kBlock}, hashedSalt);
            bcryptHash(hashedPass, hashedSalt, round);
            memxor(block, block, round, kBlock);
        }
        for (size_t j = 0; j < kBlock; ++j) {
            // With 48 bytes and 2 blocks, block 0 fills offsets 0, 2, up to 46 and block 1 fills
            // 1, 3, up to 47; the last 8 bytes of each block are dropped.
            const size_t at = j * blocks + b;
            if (at < outlen) {
                out[at] = block[j];
            }
        }
    }
    smemclr(hashedPass, sizeof hashedPass);
    smemclr(hashedSalt, sizeof hashedSalt);
    smemclr(round, sizeof round);
    smemclr(block, sizeof block);
    smemclr(countedSalt, saltlen + 4);
    safefree(countedSalt);
    if (stopped) {
        // A stopped block was still spread into out, so the partial key is cleared here.
        smemclr(out, outlen);
        return -1;
    }
    return 0;
}

}  // extern "C"
