#include "engine/runtime/interprocess/ZyrPayloadSpares.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

using _zyr::_rt::ZyrPayloadSpares;

namespace {

constexpr size_t KIB = 1024;

}  // namespace

// A new buffer starts on a cache line whatever its size, never a few bytes
// past a page as the heap's own large ones do; none is empty.
TEST(ZyrPayloadSpares, AllocatesBuffersOnACacheLine) {
    for (size_t size : {size_t{0}, size_t{1}, 4 * KIB, 512 * KIB, 4096 * KIB}) {
        void* buffer = ZyrPayloadSpares::allocate(size);
        ASSERT_NE(buffer, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer) % 64, 0u) << size;
        EXPECT_GE(malloc_usable_size(buffer), size == 0 ? 1 : size);
        std::free(buffer);
    }
    EXPECT_EQ(ZyrPayloadSpares::allocate(SIZE_MAX), nullptr);
}

// Only chunk-sized buffers are kept, and a spare serves a request it holds
// that is at least three quarters of its size.
TEST(ZyrPayloadSpares, KeepsChunkSizedBuffersForTheRequestsTheyFit) {
    struct Case {
        size_t size, request;
        bool kept, served;
    };
    const Case cases[] = {
        {512 * KIB, 512 * KIB, true, true},
        {512 * KIB, 400 * KIB, true, true},
        {512 * KIB, 300 * KIB, true, false},
        {512 * KIB, 513 * KIB, true, false},
        {64 * KIB, 64 * KIB, true, true},
        {32 * KIB, 32 * KIB, false, false},
        {ZyrPayloadSpares::MAX_BYTES_ + KIB, KIB, false, false},
    };
    for (const Case& c : cases) {
        ZyrPayloadSpares spares;
        void* buffer = std::malloc(c.size);
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(spares.keep(buffer), c.kept) << c.size;
        if (!c.kept) std::free(buffer);
        void* taken = spares.take(c.request);
        EXPECT_EQ(taken, c.served ? buffer : nullptr) << c.size << " for " << c.request;
        std::free(taken);
    }
    ZyrPayloadSpares spares;
    EXPECT_FALSE(spares.keep(nullptr));
}

// What a spare could serve and what could be kept are told without the
// spares: no request a spare serves is one told it could not be, and a
// small file's buffer is neither served nor kept.
TEST(ZyrPayloadSpares, TellsWithoutItsSparesWhatNoneCouldServeOrKeep) {
    for (size_t request = KIB; request <= 64 * KIB; request += KIB / 2) {
        ZyrPayloadSpares spares;
        void* buffer = std::malloc(64 * KIB);
        ASSERT_TRUE(spares.keep(buffer));
        void* taken = spares.take(request);
        if (taken != nullptr) EXPECT_TRUE(ZyrPayloadSpares::mayServe(request)) << request;
        std::free(taken);
    }
    EXPECT_FALSE(ZyrPayloadSpares::mayServe(4 * KIB));
    void* small = std::malloc(4 * KIB);
    void* large = std::malloc(64 * KIB);
    EXPECT_FALSE(ZyrPayloadSpares::mayKeep(small));
    EXPECT_TRUE(ZyrPayloadSpares::mayKeep(large));
    EXPECT_FALSE(ZyrPayloadSpares::mayKeep(nullptr));
    std::free(small);
    std::free(large);
}

// However many buffers come back, no more than the count and the bytes are
// kept: the oldest go first, and the newest serves first. The bytes count
// what the heap says a buffer holds (glibc gives a little more than 1 MiB
// for 1 MiB, the sanitizers' heap exactly that).
TEST(ZyrPayloadSpares, KeepsNoMoreThanItsBoundsAndServesTheNewestFirst) {
    for (const size_t size : {64 * KIB, 1024 * KIB}) {
        const size_t count = ZyrPayloadSpares::MAX_COUNT_ + 5;
        ZyrPayloadSpares spares;
        std::vector<void*> buffers;
        size_t holds = 0;
        for (size_t i = 0; i < count; ++i) {
            buffers.push_back(std::malloc(size));
            holds = malloc_usable_size(buffers.back());
            ASSERT_TRUE(spares.keep(buffers.back()));
        }
        const size_t kept = std::min(ZyrPayloadSpares::MAX_COUNT_, ZyrPayloadSpares::MAX_BYTES_ / holds);
        size_t served = 0;
        for (void* taken = spares.take(size); taken != nullptr; taken = spares.take(size)) {
            EXPECT_EQ(taken, buffers[count - 1 - served]) << size;
            std::free(taken);
            ++served;
        }
        EXPECT_EQ(served, kept) << size;
    }
}
