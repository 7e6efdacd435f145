// The owned byte array: deep copies, and zeros before its storage is freed.
#include "sefo/lang/SefoBytes_.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <new>

using sefo::lang::SefoBytes_;

namespace {

// The block being watched and whether it held only zeros when freed.
const void* watched = nullptr;
size_t watchedLength = 0;
int watchedFreedZero = -1;

}  // namespace

// Array allocation and release in this test program only, so that a release
// can be observed; both sides use malloc and free.
void* operator new[](size_t n) {
    void* p = std::malloc(n != 0 ? n : 1);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void operator delete[](void* p) noexcept {
    if (p != nullptr && p == watched) {
        const auto* b = static_cast<const unsigned char*>(p);
        watchedFreedZero = 1;
        for (size_t i = 0; i < watchedLength; ++i) {
            if (b[i] != 0) {
                watchedFreedZero = 0;
            }
        }
        watched = nullptr;
    }
    std::free(p);
}

void operator delete[](void* p, size_t) noexcept {
    operator delete[](p);
}

namespace {

void watch(const SefoBytes_& b) {
    watched = b.array();
    watchedLength = b.length();
    watchedFreedZero = -1;
}

TEST(SefoBytes, CopiesAreDeepAndEmptyHoldsNothing) {
    const uint8_t src[] = {1, 2, 3};
    SefoBytes_ a(3, src);
    SefoBytes_ b(a);
    ASSERT_EQ(3u, b.length());
    EXPECT_NE(a.array(), b.array());
    EXPECT_EQ(0, memcmp(src, b.array(), 3));

    SefoBytes_ zeroFilled(4, nullptr);
    ASSERT_EQ(4u, zeroFilled.length());
    EXPECT_EQ(0, memcmp("\0\0\0\0", zeroFilled.array(), 4));

    SefoBytes_ empty;
    SefoBytes_ emptyCopy(empty);
    EXPECT_EQ(0u, emptyCopy.length());
    EXPECT_EQ(nullptr, emptyCopy.array());
    SefoBytes_ fromZero(0, src);
    EXPECT_EQ(nullptr, fromZero.array());

    b = empty;
    EXPECT_EQ(0u, b.length());
    EXPECT_EQ(nullptr, b.array());
    b = a;
    const auto& self = b;
    b = self;
    EXPECT_EQ(0, memcmp(src, b.array(), 3));
}

TEST(SefoBytes, ContentIsZeroedBeforeRelease) {
    const uint8_t secret[] = {'p', 'a', 's', 's'};
    {
        SefoBytes_ key(4, secret);
        watch(key);
    }
    EXPECT_EQ(1, watchedFreedZero);

    SefoBytes_ key(4, secret);
    watch(key);
    key = SefoBytes_(1, secret);
    EXPECT_EQ(1, watchedFreedZero);
}

}  // namespace
