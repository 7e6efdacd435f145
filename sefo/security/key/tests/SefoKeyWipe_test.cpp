// Checks that key material is zero when its buffer goes back to the heap.
// The global array allocation operators are replaced in this executable so
// that the released bytes can be inspected just before they are freed.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "sefo/security/base/SefoPKCS8EncodedKeySpec.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoSecretKey.h"

namespace {

// A length no other array allocation of these tests uses.
constexpr size_t kWatchedLength = 61;
int released = 0;
int releasedDirty = 0;

void inspect(void* p, size_t size) {
    if (p != nullptr && size == kWatchedLength) {
        ++released;
        const auto* bytes = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < size; ++i) {
            if (bytes[i] != 0) {
                ++releasedDirty;
                break;
            }
        }
    }
}

// Each block records its size in a header so that delete[] can look.
void* allocate(size_t size) {
    auto* block = static_cast<size_t*>(std::malloc(size + alignof(std::max_align_t)));
    if (block == nullptr) {
        return nullptr;
    }
    *block = size;
    return reinterpret_cast<char*>(block) + alignof(std::max_align_t);
}

void release(void* p) {
    if (p == nullptr) {
        return;
    }
    char* block = static_cast<char*>(p) - alignof(std::max_align_t);
    inspect(p, *reinterpret_cast<size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new[](size_t size) {
    if (void* p = allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete[](void* p, size_t) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

TEST(SefoKeyWipe, KeyBytesAreZeroWhenReleased) {
    const std::string secret(kWatchedLength, '\x7f');
    released = releasedDirty = 0;
    {
        sefo::crypto::key::SefoSecretKey key(secret.data(), secret.size(), "AES");
        sefo::crypto::key::SefoSecretKey assigned(secret.data(), secret.size(), "AES");
        assigned = key;  // releases the first buffer of the target
        sefo::security::key::SefoPrivateKey privateKey(secret.data(), secret.size(), "PKCS#8", "RSA");
        sefo::security::keyspec::SefoPKCS8EncodedKeySpec keySpec(secret.data(), secret.size(), "RSA");
    }
    EXPECT_EQ(released, 5);
    EXPECT_EQ(releasedDirty, 0);
}
