#include "engine/transfer/initiator/chunks/ZyrdtiUnflushedChunks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using _zyr::driver::transfer::initiator::ZyrdtiUnflushedChunks;

namespace zyrdti_unflushed_chunks_test {

// Held chunks are due at once after a wait, before one once they have waited
// the due age, and once only; with none held nothing is due. (That they stay
// held before a wait until then depends on how soon the module asks, and is
// not tested here.)
TEST(ZyrdtiUnflushedChunks, HeldChunksAreDueOnceAfterAWaitOrOnceOldEnough) {
    ZyrdtiUnflushedChunks chunks;
    EXPECT_FALSE(chunks.takeDue(true));
    EXPECT_FALSE(chunks.takeDue(false));

    chunks.handed();
    chunks.handed();
    EXPECT_TRUE(chunks.takeDue(false));
    EXPECT_FALSE(chunks.takeDue(false));
    EXPECT_FALSE(chunks.takeDue(true));

    chunks.handed();
    std::this_thread::sleep_for(ZyrdtiUnflushedChunks::DUE_AGE_ + std::chrono::milliseconds(1));
    chunks.handed();  // the age is the first held chunk's
    EXPECT_TRUE(chunks.takeDue(true));
    EXPECT_FALSE(chunks.takeDue(true));
}

}  // namespace zyrdti_unflushed_chunks_test
