#include "engine/runtime/interprocess/ZyrPayloadSpares.h"

#include <gtest/gtest.h>

#include <malloc.h>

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

// However many buffers come back, no more than the count and the bytes are
// kept: the oldest go first, and the newest serves first.
TEST(ZyrPayloadSpares, KeepsNoMoreThanItsBoundsAndServesTheNewestFirst) {
    struct Case {
        size_t count, size, kept;
    };
    const Case cases[] = {
        {ZyrPayloadSpares::MAX_COUNT_ + 5, 64 * KIB, ZyrPayloadSpares::MAX_COUNT_},
        {20, 1024 * KIB, 15},  // the heap gives a little more than 1 MiB: fifteen fit the bytes
    };
    for (const Case& c : cases) {
        ZyrPayloadSpares spares;
        std::vector<void*> buffers;
        for (size_t i = 0; i < c.count; ++i) {
            buffers.push_back(std::malloc(c.size));
            ASSERT_TRUE(spares.keep(buffers.back()));
        }
        size_t served = 0;
        for (void* taken = spares.take(c.size); taken != nullptr; taken = spares.take(c.size)) {
            EXPECT_EQ(taken, buffers[c.count - 1 - served]) << c.size;
            std::free(taken);
            ++served;
        }
        EXPECT_EQ(served, c.kept) << c.size;
    }
}
