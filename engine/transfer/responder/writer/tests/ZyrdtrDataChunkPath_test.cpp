// The pieces of the receiving side's chunk path that stand alone: the chunk
// that owns the message layer's blocks, the check of a chunk's own digest
// and the pacing of progress acknowledgements.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpBlockPool.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsHashManager.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/responder/writer/ZyrdtrAcknowledgePacer.h"
#include "engine/transfer/responder/writer/ZyrdtrChunkDigestCheck.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunk.h"
#include "engine/transfer/tests/TransferLogCapture.h"

namespace zyrdtr_data_chunk_path_test {

using _zyr::driver::transfer::responder::ZyrdtrAcknowledgePacer;
using _zyr::driver::transfer::responder::ZyrdtrChunkDigestCheck;
using _zyr::driver::transfer::responder::ZyrdtrDataChunk;
using _zyr::util::ZyruHashWrapper;

uint8_t* block(const std::string& text) {
    auto* p = static_cast<uint8_t*>(std::malloc(text.size() + 1));
    std::memcpy(p, text.data(), text.size());
    return p;
}

// The chunk describes the bytes where the message layer put them; a later
// block replaces and frees the earlier one (the sanitizer build sees a leak
// or a double free).
TEST(ZyrdtrDataChunkTest, DescribesTheHandedOverBlocksInPlace) {
    ZyrdtrDataChunk chunk;
    uint8_t* received = block("DDDDdata");
    chunk.setBuffer(received, received + 4, 4, 9, received, 4);
    EXPECT_EQ(chunk.getDataPtr(), received + 4);
    EXPECT_EQ(chunk.getHashPtr(), received);
    EXPECT_EQ(chunk.getDataSizeAligned(), 0u);

    uint8_t* data = block("payload");
    uint8_t* digest = block("dg");
    chunk.setBuffers(data, 7, 4096, 3, digest, 2);
    EXPECT_EQ(chunk.getDataPtr(), data);
    EXPECT_EQ(chunk.getDataSize(), 7u);
    EXPECT_EQ(chunk.getDataSizeAligned(), 4096u);
    EXPECT_EQ(chunk.getHashPtr(), digest);
    EXPECT_EQ(chunk.getHashAlgorithm(), 3);
    chunk.setBuffers(block("other"), 5, 0, 0, nullptr, 0);
    EXPECT_EQ(chunk.getHashPtr(), nullptr);
}

// The received block a chunk lets go goes back to the message layer's pool,
// so that the next message is received into pages already resident: the
// next block taken for its length is that one.
TEST(ZyrdtrDataChunkTest, GivesTheReceivedBlockBackToThePool) {
    using _zyr::proto::msg::ZyrpBlockPool;
    constexpr size_t LENGTH = size_t{512} << 10;
    ZyrpBlockPool& pool = ZyrpBlockPool::shared();
    uint8_t* received = pool.take(LENGTH, "test", __LINE__).release();
    const size_t kept = pool.keptBlocks();
    {
        ZyrdtrDataChunk chunk;
        chunk.setBuffer(received, received + 32, LENGTH - 32, 9, received, 32);
    }
    EXPECT_EQ(pool.keptBlocks(), kept + 1);
    EXPECT_EQ(pool.take(LENGTH, "test", __LINE__).get(), received);
}

class ChunkDigestCheckTest : public transfertest::TransferLogCapture {
protected:
    static constexpr uint8_t ALGORITHM = 7;

    ChunkDigestCheckTest() {
        hashes.reset(_zyr::security::ZyrsHashManager::createInstance("", "SHA-256"));
        check = std::make_unique<ZyrdtrChunkDigestCheck>(
            std::unique_ptr<ZyruHashWrapper>(hashes->createHash(_zyr::security::ZyrsHashManager::PURPOSE_FILE_DIGEST)),
            ALGORITHM);
        std::unique_ptr<ZyruHashWrapper> digest(
            hashes->createHash(_zyr::security::ZyrsHashManager::PURPOSE_FILE_DIGEST));
        digest->update(data.data(), data.size());
        digestLength = digest->hash(good, sizeof(good));
    }

    // A chunk over a received block of the data, with the digest given.
    bool verify(uint8_t algorithm, uint8_t* digest, size_t length) {
        ZyrdtrDataChunk chunk;
        chunk.setFileSequence(5);
        chunk.setSourceInfo(0, data.size());
        uint8_t* received = block(data);
        chunk.setBuffer(received, received, data.size(), algorithm, nullptr, 0);
        chunk.setHash(algorithm, digest, length);
        return check->verify(chunk);
    }

    std::string data = "the bytes of one chunk";
    std::unique_ptr<_zyr::security::ZyrsHashManager> hashes;
    std::unique_ptr<ZyrdtrChunkDigestCheck> check;
    uint8_t good[64] = {};
    size_t digestLength = 0;
};

TEST_F(ChunkDigestCheckTest, AcceptsOnlyAPresentDigestOfTheAlgorithmThatMatchesTheData) {
    uint8_t other[64];
    std::memcpy(other, good, sizeof(other));
    other[digestLength - 1] ^= 1;
    const struct {
        const char* what;
        uint8_t algorithm;
        uint8_t* digest;
        size_t length;
        bool valid;
        const char* line;
    } cases[] = {
        {"equal", ALGORITHM, good, digestLength, true, "digest verified (5, 0:22)"},
        {"missing", ALGORITHM, nullptr, 0, false, "Digest not found in chunk (offset=0, length=22, fin=0)."},
        {"another algorithm", ALGORITHM + 1, good, digestLength, false, "Digest algorithm dose not match : 7 != 8"},
        {"one bit off", ALGORITHM, other, digestLength, false, "Digest dose not match (5, 0:22)."},
        {"cut short", ALGORITHM, good, digestLength - 1, false, "Digest dose not match (5, 0:22)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = containing(c.line).size();
        EXPECT_EQ(verify(c.algorithm, c.digest, c.length), c.valid);
        EXPECT_EQ(containing(c.line).size(), before + 1);
    }
}

// 64 ms floor; then more than 1 MiB, or more than 512 KiB from 128,001 us,
// or anything after 256 ms.
TEST(ZyrdtrAcknowledgePacerTest, PacesByTimeAndDistance) {
    const struct {
        uint64_t microseconds;
        uint64_t distance;
        bool due;
    } cases[] = {
        {64000, 100u << 20, false}, {64001, 0x100000, false}, {64001, 0x100001, true}, {128000, 0x80001, false},
        {128001, 0x80000, false},   {128001, 0x80001, true},  {256000, 0, false},      {256001, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.microseconds) + " " + std::to_string(c.distance));
        EXPECT_EQ(ZyrdtrAcknowledgePacer::isDue(c.microseconds, c.distance), c.due);
    }
    ZyrdtrAcknowledgePacer pacer;
    pacer.start();
    EXPECT_FALSE(pacer.isDue(uint64_t{1} << 30));
}

}  // namespace zyrdtr_data_chunk_path_test
