#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include <openssl/crypto.h>

namespace _zyr::auth::token {

// Hands out memory for token buffers and wipes every block before it goes
// back, so that no copy of a secret stays behind when a buffer grows or dies.
template <class T>
struct ZyrsaWipingAllocator {
    using value_type = T;
    ZyrsaWipingAllocator() noexcept = default;
    template <class U>
    ZyrsaWipingAllocator(const ZyrsaWipingAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept {
        OPENSSL_cleanse(p, n * sizeof(T));
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const ZyrsaWipingAllocator<U>&) const noexcept {
        return true;
    }
};

// An owned byte buffer of a token or a protected text: copies are deep and
// the bytes are wiped when the buffer is released.
using ZyrsaTokenBytes = std::vector<uint8_t, ZyrsaWipingAllocator<uint8_t>>;

// The bytes of a buffer for a digest: an empty buffer has no storage, and
// the digest routines take a null array for a missing one.
inline const uint8_t* bytesOf(const ZyrsaTokenBytes& bytes) noexcept {
    static const uint8_t NONE = 0;
    return bytes.empty() ? &NONE : bytes.data();
}

// Wipes the bytes and releases the buffer.
inline void wipeBytes(ZyrsaTokenBytes& bytes) noexcept {
    OPENSSL_cleanse(bytes.data(), bytes.size());
    bytes.clear();
    bytes.shrink_to_fit();
}

}  // namespace _zyr::auth::token
