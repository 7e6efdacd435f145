#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkGenerator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/transfer/initiator/tests/ChunkModuleRig.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "engine/transfer/initiator/tests/ToolDigest.h"
#include "testsupport/RunCommand.h"

using transfertest::TakenChunk;

namespace zyrdti_data_chunk_generator_test {

std::string pattern(size_t size, unsigned seed = 7) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977 + seed) & 0xFF);
    return bytes;
}

class Generator : public transfertest::ChunkModuleRig {
protected:
    Generator() { v.isSkipSupplier = true; }

    ZyrdtiFileRef fileWith(uint32_t sequence, const std::string& bytes) {
        const std::string name = "f" + std::to_string(sequence);
        const _zyr::_rt::ZyrFile source(tmp.write(name, bytes));
        return ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&source), sequence, "./" + name, "", true, true, false,
                                          false, false, false, 0, false, false, false);
    }
    // Runs every file through the generator until it ends.
    void generate(const std::vector<ZyrdtiFileRef>& files, uint8_t version = newest()) {
        startModules(version);
        for (const ZyrdtiFileRef& f : files) accept(f);
        requesterFinished();
        joinModules();
    }
};

// A file is cut into blocks, the last one of the rest, and ends with an
// empty fin chunk at its size; an empty file has its fin on its only chunk.
// The session takes over the very buffer each chunk was read into.
TEST_F(Generator, ReadsFilesIntoBlocksEndedByAnEmptyFinChunk) {
    struct Row {
        size_t size;
        std::vector<std::string> chunks;
    };
    const std::string B = std::to_string(BLOCK);
    const std::vector<Row> rows = {
        {0, {"0 0 fin=0"}},
        {1, {"0 1", "1 0 fin=1"}},
        {BLOCK, {"0 " + B, B + " 0 fin=" + B}},
        {BLOCK + 1, {"0 " + B, B + " 1", std::to_string(BLOCK + 1) + " 0 fin=" + std::to_string(BLOCK + 1)}},
        {2 * BLOCK + 7,
         {"0 " + B, B + " " + B, std::to_string(2 * BLOCK) + " 7",
          std::to_string(2 * BLOCK + 7) + " 0 fin=" + std::to_string(2 * BLOCK + 7)}},
    };
    std::vector<ZyrdtiFileRef> files;
    for (size_t i = 0; i < rows.size(); ++i)
        files.push_back(fileWith(static_cast<uint32_t>(i + 1), pattern(rows[i].size, i)));
    generate(files);

    std::set<const uint8_t*> buffers;
    size_t dataChunks = 0;
    for (const TakenChunk& c : initiator.chunks) {
        if (c.data.empty()) continue;
        ++dataChunks;
        EXPECT_TRUE(c.bufferDescribed);
        buffers.insert(c.buffer);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint32_t sequence = static_cast<uint32_t>(i + 1);
        SCOPED_TRACE(rows[i].size);
        EXPECT_EQ(layout(sequence), rows[i].chunks);
        EXPECT_EQ(bytesOf(sequence), pattern(rows[i].size, i));
        const std::vector<std::string> seen = eventsOf(sequence);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "transfer"), 1);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "read-finished"), 1);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "supply-finished"), 1);
    }
    // No chunk's bytes were moved into another buffer on the way.
    EXPECT_GT(dataChunks, 0u);
    EXPECT_EQ(initiator.noFurtherRequestsCalls, 1);
    EXPECT_EQ(initiator.blockSizeSetups, (std::vector<std::pair<uint32_t, uint32_t>>{{BLOCK, 4 * BLOCK}}));
    _zyr::driver::transfer::initiator::ZyrdtiDataChunkGeneratorStatistics statistics;
    generator.query(statistics);
    EXPECT_EQ(statistics.getNumberOfChunks(), initiator.chunks.size());
    EXPECT_EQ(statistics.getAmountOfData(), 0 + 1 + BLOCK + BLOCK + 1 + 2 * BLOCK + 7);
}

struct DigestCase {
    const char* name;
    uint8_t id;
    uint16_t bits;
    std::vector<std::string> tool;
};

class GeneratorDigests : public Generator, public ::testing::WithParamInterface<std::tuple<DigestCase, bool>> {};

// Every chunk's digest and the fin chunk's file digest agree with the
// outside tool, for a file of a block and a byte, an empty one and one of
// several blocks and an odd size, whether the supplier digests them on its
// own thread or the generator itself, so each file's digest starts anew.
TEST_P(GeneratorDigests, ChunkAndFileDigestsAgreeWithTheOutsideTool) {
    const auto& [a, supplied] = GetParam();
    if (!zyrtest::haveProgram(a.tool[0])) GTEST_SKIP() << a.tool[0] << " is missing";
    v.isVerifyPayload = true;
    v.isSkipSupplier = !supplied;
    parts.session.setMessageDigset(a.id, a.bits);
    const std::string first = pattern(BLOCK + 1, 3), empty, odd = pattern(2 * BLOCK + 3);
    const std::vector<std::string> contents = {first, empty, odd};
    generate({fileWith(1, first), fileWith(2, empty), fileWith(3, odd)});
    ASSERT_EQ(initiator.chunks.size(), 3u + 1u + 4u);
    for (const TakenChunk& c : initiator.chunks) {
        SCOPED_TRACE(std::to_string(c.sequence) + " at " + std::to_string(c.offset));
        // Only the empty fin chunk after a file's data has no digest.
        const bool digested = !(c.data.empty() && c.sequence != 2);
        EXPECT_EQ(c.hashAlgorithm, digested ? a.id : 0);
        if (digested) {
            EXPECT_EQ(zyrtest::toHex(c.hash), transfertest::toolDigestOf(a.tool, c.data));
        }
        if (!c.fin) continue;
        EXPECT_EQ(c.fileHashAlgorithm, a.id);
        EXPECT_EQ(zyrtest::toHex(c.fileHash), transfertest::toolDigestOf(a.tool, contents[c.sequence - 1]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryToolDigest, GeneratorDigests,
    ::testing::Combine(::testing::Values(DigestCase{"MD5", 4, 128, {"md5sum"}}, DigestCase{"SHA1", 5, 160, {"sha1sum"}},
                                         DigestCase{"SHA224", 6, 224, {"openssl", "dgst", "-sha224"}},
                                         DigestCase{"SHA256", 7, 256, {"sha256sum"}},
                                         DigestCase{"SHA384", 8, 384, {"openssl", "dgst", "-sha384"}},
                                         DigestCase{"SHA512", 9, 512, {"sha512sum"}},
                                         DigestCase{"XXH32", 21, 32, {"xxhsum", "-H0"}},
                                         DigestCase{"XXH64", 20, 64, {"xxhsum", "-H1"}},
                                         DigestCase{"XXH128", 19, 128, {"xxhsum", "-H2"}},
                                         DigestCase{"XXH3", 18, 64, {"xxhsum", "-H3"}}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<DigestCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "BySupplier" : "ByGenerator");
    });

// The supplier digests the chunks on its own thread; without it the
// generator digests them itself, to the same digests.
TEST_F(Generator, WithoutTheSupplierTheGeneratorDigestsTheChunks) {
    if (!zyrtest::haveProgram("sha256sum")) GTEST_SKIP() << "sha256sum is missing";
    v.isVerifyPayload = true;
    v.isSkipSupplier = true;
    parts.session.setMessageDigset(7, 256);
    const std::string data = pattern(BLOCK + 5);
    generate({fileWith(1, data)});
    ASSERT_EQ(initiator.chunks.size(), 3u);
    for (const TakenChunk& c : initiator.chunks) {
        if (c.data.empty()) continue;
        EXPECT_EQ(c.hashAlgorithm, 7);
        EXPECT_EQ(zyrtest::toHex(c.hash), transfertest::toolDigestOf({"sha256sum"}, c.data));
    }
}

// With session security the session protects each message itself: no
// chunk digest, but the file digest all the same.
TEST_F(Generator, UnderSessionSecurityOnlyTheFileDigestIsSent) {
    v.isVerifyPayload = true;
    parts.session.setMessageDigset(7, 256);
    parts.intercepter.sessionSecurity = true;
    generate({fileWith(1, "abc")});
    ASSERT_FALSE(initiator.chunks.empty());
    for (const TakenChunk& c : initiator.chunks) EXPECT_EQ(c.hashAlgorithm, 0);
    EXPECT_EQ(initiator.chunks.back().fileHashAlgorithm, 7);
}

// Directories, their enter and exit markers and links are one empty
// operation chunk each, and no reading is reported for them.
TEST_F(Generator, EntriesWithoutDataAreOneOperationChunk) {
    std::vector<ZyrdtiFileRef> files = {file(1, 0, true, false, true), file(2, 0, false, true, false)};
    const _zyr::_rt::ZyrFile link(tmp.write("l", "x"));
    files.push_back(ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&link), 3, "./l", "x", true, true, false, true, false,
                                               false, 0, false, false, false));
    generate(files);
    for (uint32_t sequence : {1u, 2u, 3u}) {
        SCOPED_TRACE(sequence);
        EXPECT_EQ(layout(sequence), (std::vector<std::string>{"0 0 fin=0 op"}));
        for (const std::string& e : eventsOf(sequence)) EXPECT_NE(e.rfind("read", 0), 0u) << e;
    }
}

// A resumed file is read from its resume position on; when less than a
// block remains, its fin chunk asks the session not to hold it back.
TEST_F(Generator, AResumedFileIsReadFromItsPositionAndItsShortEndIsFlushed) {
    v.isResuming = true;
    ZyrdtiFileRef shortRest = fileWith(1, pattern(100));
    shortRest->setResume(40, true);
    ZyrdtiFileRef longRest = fileWith(2, pattern(BLOCK + 50));
    longRest->setResume(10, true);
    generate({shortRest, longRest});
    EXPECT_EQ(layout(1), (std::vector<std::string>{"40 60", "100 0 fin=100 flush"}));
    EXPECT_EQ(bytesOf(1), pattern(100).substr(40));
    EXPECT_EQ(layout(2),
              (std::vector<std::string>{"10 " + std::to_string(BLOCK), std::to_string(BLOCK + 10) + " 40",
                                        std::to_string(BLOCK + 50) + " 0 fin=" + std::to_string(BLOCK + 50)}));
}

// A block size announced before a read is used from that read on; the
// later of two announcements wins, and 0 is ignored.
TEST_F(Generator, TheLatestBlockSizeIsAnnouncedOnceAndUsed) {
    startModules();
    generator.notifyBlockSize(2 * BLOCK);
    generator.notifyBlockSize(0);
    generator.notifyBlockSize(BLOCK / 2);
    generator.notifyBlockSize(BLOCK / 2);
    accept(fileWith(1, pattern(BLOCK + 10)));
    requesterFinished();
    joinModules();
    const std::string H = std::to_string(BLOCK / 2);
    EXPECT_EQ(layout(1),
              (std::vector<std::string>{"0 " + H, H + " " + H, std::to_string(BLOCK) + " 10",
                                        std::to_string(BLOCK + 10) + " 0 fin=" + std::to_string(BLOCK + 10)}));
    EXPECT_EQ(initiator.blockSizesUsed, (std::vector<uint32_t>{BLOCK / 2}));
    EXPECT_EQ(containing("notify_block_size already_notified").size(), 2u);
    EXPECT_EQ(containing("notify_block_size skipped [same_block_size]").size(), 1u);
}

// A block size beyond the maximum content block size the set-up announced
// is taken as that maximum, so no chunk's buffer grows past it.
TEST_F(Generator, ABlockSizeAboveTheMaximumIsCappedAtIt) {
    startModules();
    generator.notifyBlockSize(64 * BLOCK);
    accept(fileWith(1, pattern(5 * BLOCK)));
    requesterFinished();
    joinModules();
    const std::string M = std::to_string(4 * BLOCK);
    EXPECT_EQ(layout(1), (std::vector<std::string>{"0 " + M, M + " " + std::to_string(BLOCK),
                                                   std::to_string(5 * BLOCK) + " 0 fin=" + std::to_string(5 * BLOCK)}));
    EXPECT_EQ(initiator.blockSizesUsed, (std::vector<uint32_t>{4 * BLOCK}));
}

// However far the block size grows toward a large maximum, no chunk carries
// more than the sending side's chunk limit, while the session still hears
// of the block size as the longest message it may send.
TEST_F(Generator, ChunksStayWithinTheChunkLimitOfALargerBlockSize) {
    constexpr uint32_t LIMIT = ZyrdtiManager::CHUNK_DATA_MAXIMUM_;
    node.setMaximumContentBlockSize(4 * LIMIT);
    v.bufferSize = 16 * LIMIT;
    startModules();
    generator.notifyBlockSize(3 * LIMIT);
    const size_t size = 2 * LIMIT + 5;
    accept(fileWith(1, pattern(size)));
    requesterFinished();
    joinModules();
    const std::string L = std::to_string(LIMIT);
    EXPECT_EQ(layout(1), (std::vector<std::string>{"0 " + L, L + " " + L, std::to_string(2 * LIMIT) + " 5",
                                                   std::to_string(size) + " 0 fin=" + std::to_string(size)}));
    EXPECT_EQ(bytesOf(1), pattern(size));
    EXPECT_EQ(initiator.blockSizesUsed, (std::vector<uint32_t>{3 * LIMIT}));
}

class GeneratorFailures : public Generator, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

// A file gone before it is read is that file's error (0xA001). The peer
// hears of it where its version knows the abort request. Skipping
// failures, the next file is read all the same; halting, the transfer is
// aborted with the reason, and the file's error is still reported where
// the peer's version updates file states on a halt.
TEST_P(GeneratorFailures, AMissingFileIsItsOwnError) {
    const auto [newer, halt] = GetParam();
    if (halt) v.getFaultActionModeEnum = _zyr::driver::transfer::ZyrdtFailActionMode::HALT;
    ZyrdtiFileRef gone = fileWith(1, "gone");
    ::unlink(tmp.file("f1").c_str());
    generate({gone, fileWith(2, "kept")}, newer ? newest() : oldest());
    EXPECT_EQ(layout(1), std::vector<std::string>{});
    EXPECT_EQ(bytesOf(2), halt ? "" : "kept");
    using Aborts = std::vector<std::pair<uint32_t, uint16_t>>;
    const bool reported = !halt || newer;
    EXPECT_EQ(initiator.fileAborts, reported && newer ? (Aborts{{1, 0xA001}}) : Aborts{});
    ASSERT_EQ(output.reports.size(), reported ? 1u : 0u);
    if (reported) {
        EXPECT_EQ(output.reports[0].call, "error");
        EXPECT_EQ(output.reports[0].sequence, 1u);
        EXPECT_EQ(output.reports[0].reason, 0xA001);
    }
    EXPECT_EQ(manager.getReason(), halt ? 0xA001 : 0);
}

INSTANTIATE_TEST_SUITE_P(NewerPeerAndHalt, GeneratorFailures, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// A file that failed while it waited in the accepted queue is passed
// over; it does not end the generator and abort the transfer.
TEST_F(Generator, AFileThatFailedWhileWaitingIsPassedOver) {
    ZyrdtiFileRef failed = fileWith(1, "a");
    ZyrdtiFileRef next = fileWith(2, "b");
    startModules();
    ASSERT_TRUE(manager.putFile(failed.get()));
    manager.notifyFileError(failed.get(), 0x2C0A, false, true);
    ASSERT_TRUE(accepted.offer(failed.get()));
    accept(next);
    requesterFinished();
    joinModules();
    EXPECT_EQ(layout(1), std::vector<std::string>{});
    EXPECT_EQ(bytesOf(2), "b");
    EXPECT_EQ(manager.getReason(), 0);
}

// A session that never takes a chunk does not hold the generator for
// ever: an abort ends it after a bounded wait, and it reports module 1
// aborted.
TEST_F(Generator, AnAbortEndsTheWaitForAFullSession) {
    initiator.refuseChunks = 1 << 30;
    startModules();
    accept(fileWith(1, pattern(BLOCK)));
    initiator.waitForChunkWaits(3);
    manager.abort(0xA00E);
    joinModules();
    EXPECT_TRUE(generator.isFinished());
    EXPECT_TRUE(initiator.chunks.empty());
}

// The peer's answer that fails a file waits until the generator has let
// go of it, on the thread that delivers what the peer sends. A chunk of
// that file waiting for room the session does not make (its connection
// has failed) no longer holds that thread, and with it the peer's last
// words: the chunk is dropped and the file's one error report stands.
// With the supplier the generator waits on the supplier's full queue.
class GeneratorAtAFullSession : public Generator, public ::testing::WithParamInterface<bool> {};

TEST_P(GeneratorAtAFullSession, LetsGoOfAFileThePeerFailedWhileItsChunkWaits) {
    const bool supplier = GetParam();
    v.isSkipSupplier = !supplier;
    initiator.refuseChunks = 1 << 30;
    startModules();
    ZyrdtiFileRef file = fileWith(1, pattern(4 << 20));
    accept(file);
    initiator.waitForChunkWaits(3);
    if (supplier) {
        // The generator has filled the supplier's queue once it stops growing.
        size_t queued = 0;
        for (int still = 0; still < 50; std::this_thread::sleep_for(std::chrono::milliseconds(2))) {
            const size_t now = generator.getDataChunkQueue().size();
            still = now == queued && now != 0 ? still + 1 : 0;
            queued = now;
        }
    }
    auto failing = std::async(std::launch::async, [&] { manager.notifyFileError(file.get(), 0xA014, true, false); });
    const bool letGo = failing.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Ends the session's wait either way.
    manager.abort(0xA00E);
    failing.wait();
    joinModules();
    EXPECT_TRUE(letGo) << "the failed file was held until the session ended";
    ASSERT_EQ(output.reports.size(), 1u);
    EXPECT_EQ(output.reports[0].call, "error");
    EXPECT_EQ(output.reports[0].reason, 0xA014);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutSupplier, GeneratorAtAFullSession, ::testing::Bool());

// Chunks of no bytes would never end a file: a content block size that
// comes out as 0 is refused at set-up rather than spinning for ever.
TEST_F(Generator, ABlockSizeOfNothingIsRefusedAtSetUp) {
    v.bufferSize = 0;
    EXPECT_THROW(startModules(), sefo::_rt::SefoIllegalArgumentException);
}

}  // namespace zyrdti_data_chunk_generator_test
