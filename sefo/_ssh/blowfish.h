#pragma once
// Blowfish for the SSH C code: a context with the cipher's tables that can
// be loaded with the standard initial values and keyed by the salted key
// expansion of bcrypt, single-block operations, and the SSH cipher objects
// (SSH-1 CBC, SSH-2 CBC and SSH-2 SDCTR). Block operations are the crypto
// library's.
#include <cstddef>
#include <cstdint>

extern "C" {

struct BlowfishContext;

BlowfishContext* blowfish_make_context(void);
// Wipes and frees; null is allowed.
void blowfish_free_context(BlowfishContext* ctx);
// Loads the standard initial P-array and S-boxes.
void blowfish_initkey(BlowfishContext* ctx);
// The salted key expansion: the key (cyclic, big-endian words) is mixed into
// the P-array, then each table entry pair is replaced by the encryption of
// the previous block combined with the next salt words (zero without salt).
void blowfish_expandkey(BlowfishContext* ctx, const void* key, size_t keylen, const void* salt, size_t saltlen);
void blowfish_encrypt(uint32_t xL, uint32_t xR, uint32_t* output, BlowfishContext* ctx);
void blowfish_decrypt(uint32_t xL, uint32_t xR, uint32_t* output, BlowfishContext* ctx);
// ECB encryption in place, each block's halves taken as little-endian words.
void blowfish_lsb_encrypt_ecb(void* blk, size_t len, BlowfishContext* ctx);

// The standard initial tables (hexadecimal digits of pi).
extern const uint32_t parray[18];
extern const uint32_t sbox0[256];
extern const uint32_t sbox1[256];
extern const uint32_t sbox2[256];
extern const uint32_t sbox3[256];

// ---- SSH cipher objects ----

struct ssh_cipher;
struct ssh_cipheralg {
    ssh_cipher* (*new_)(const ssh_cipheralg* alg);
    void (*free)(ssh_cipher* c);
    void (*setiv)(ssh_cipher* c, const void* iv);
    void (*setkey)(ssh_cipher* c, const void* key);
    void (*encrypt)(ssh_cipher* c, void* blk, int len);
    void (*decrypt)(ssh_cipher* c, void* blk, int len);
    void (*encrypt_length)(ssh_cipher* c, void* blk, int len, unsigned long seq);
    void (*decrypt_length)(ssh_cipher* c, void* blk, int len, unsigned long seq);
    void (*next_message)(ssh_cipher* c);
    const char* ssh2_id;
    int blksize;
    int real_keybits;
    int padded_keybytes;
    int flags;
    const char* text_name;
    const void* required_mac;
    const void* extra;
};
enum { SSH_CIPHER_IS_CBC = 1 };

struct ssh_cipher {
    const ssh_cipheralg* vt;
};

struct ssh2_ciphers {
    int nciphers;
    const ssh_cipheralg* const* list;
};

extern const ssh_cipheralg ssh_blowfish_ssh1;
extern const ssh_cipheralg ssh_blowfish_ssh2;
extern const ssh_cipheralg ssh_blowfish_ssh2_ctr;
extern const ssh_cipheralg* const blowfish_list[2];
extern const ssh2_ciphers ssh2_blowfish;

ssh_cipher* blowfish_new(const ssh_cipheralg* alg);
void blowfish_free(ssh_cipher* c);
// Fresh initial tables, then the key expansion over the descriptor's key bytes.
void blowfish_ssh_setkey(ssh_cipher* c, const void* key);
void nullcipher_next_message(ssh_cipher* c);

}  // extern "C"
