#pragma once
// A byte buffer for key material and passphrases: wiped before its memory
// goes back, never copied.
#include <openssl/crypto.h>

#include <cstddef>
#include <cstring>

class VeskSecretBytes {
public:
    VeskSecretBytes() = default;
    explicit VeskSecretBytes(size_t size) { resize(size); }
    VeskSecretBytes(const void* data, size_t size) { assign(data, size); }
    ~VeskSecretBytes() { clear(); }
    VeskSecretBytes(const VeskSecretBytes&) = delete;
    VeskSecretBytes& operator=(const VeskSecretBytes&) = delete;

    // size zeroed bytes; the old content is wiped.
    void resize(size_t size) {
        clear();
        if (size == 0) return;
        data_ = static_cast<unsigned char*>(OPENSSL_zalloc(size));
        if (data_ != nullptr) size_ = size;
    }
    void assign(const void* data, size_t size) {
        resize(size);
        if (size_ == size && size > 0) std::memcpy(data_, data, size);
    }
    void clear() {
        if (data_ != nullptr) OPENSSL_clear_free(data_, size_);
        data_ = nullptr;
        size_ = 0;
    }

    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    const char* chars() const { return reinterpret_cast<const char*>(data_); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
};
