/*
 * Looks up OpenSSL AES ciphers in a table that is filled on the first call and freed at process
 * exit. The pointers stay the table's property, so callers must not free them.
 */
#include "sefo/crypto/aes/SefoEvpAESCiphers.h"

#include <openssl/evp.h>

namespace sefo::crypto::_filter::impl {

namespace {

struct Table {
    EVP_CIPHER* ciphers[4][3] = {};
    Table() {
        // Rows follow the order of Kind and columns the key sizes, so CBC with a 24-byte key reads
        // [1][1], AES-192-CBC.
        static const char* const names[4][3] = {
            {"AES-128-ECB", "AES-192-ECB", "AES-256-ECB"},
            {"AES-128-CBC", "AES-192-CBC", "AES-256-CBC"},
            {"AES-128-CTR", "AES-192-CTR", "AES-256-CTR"},
            {"AES-128-GCM", "AES-192-GCM", "AES-256-GCM"},
        };
        for (int k = 0; k < 4; ++k) {
            for (int s = 0; s < 3; ++s) {
                // A failed fetch leaves null here, which get hands on as it is.
                ciphers[k][s] = EVP_CIPHER_fetch(nullptr, names[k][s], nullptr);
            }
        }
    }
    ~Table() {
        for (auto& row : ciphers) {
            for (EVP_CIPHER* c : row) {
                EVP_CIPHER_free(c);
            }
        }
    }
};

}  // namespace

const evp_cipher_st* SefoEvpAESCiphers::get(Kind kind, uint64_t keyLength) {
    static const Table table;  // initialised once, thread-safe
    int size = -1;
    if (keyLength == 16) size = 0;
    if (keyLength == 24) size = 1;
    if (keyLength == 32) size = 2;
    if (size < 0 || kind < ECB || kind > GCM) {
        return nullptr;
    }
    return table.ciphers[kind][size];
}

}  // namespace sefo::crypto::_filter::impl
