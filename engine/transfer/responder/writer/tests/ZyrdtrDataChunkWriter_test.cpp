// The data-chunk writer's steps, run on the test's thread: chunks written
// into their files in place, the answers to the peer, the digests, and what
// a failing file does to its further chunks and to the operation.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/transfer/responder/tests/ChunkPathRig.h"

namespace zyrdtr_data_chunk_writer_test {

constexpr uint8_t SHA256 = 7;

class WriterTest : public transfertest::ChunkPathRig {
protected:
    std::string contents(const std::string& name) const {
        std::ifstream in(tmp.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t answersOf(uint32_t sequence) const {
        size_t n = 0;
        for (const auto& a : session.answers) n += a.sequence == sequence ? 1 : 0;
        return n;
    }
    // With chunk and file digests of SHA-256; a failing file is skipped
    // unless halt is asked for.
    void wireWithDigests(bool halt = false) {
        v.getFaultActionModeEnum = halt ? _zyr::driver::transfer::ZyrdtFailActionMode::HALT
                                        : _zyr::driver::transfer::ZyrdtFailActionMode::SKIP;
        v.isVerifyPayload = true;
        parts.session.setMessageDigset(SHA256, 256);
        wire();
        ASSERT_TRUE(writer.isUsingDataChunkIntegrity());
        ASSERT_TRUE(writer.isUsingFileIntegrity());
        chunkDigest.reset(manager.createDataChunkIntegrity(&chunkAlgorithm));
        fileDigest.reset(manager.createFileIntegrity(&fileAlgorithm));
    }
    ZyrdtrDataChunk* signedChunk(uint32_t sequence, uint64_t offset, const std::string& data) {
        return chunkOf(sequence, offset, data, digestOf(*chunkDigest, data), chunkAlgorithm);
    }

    std::unique_ptr<_zyr::util::ZyruHashWrapper> chunkDigest;
    std::unique_ptr<_zyr::util::ZyruHashWrapper> fileDigest;
    uint8_t chunkAlgorithm = 0;
    uint8_t fileAlgorithm = 0;
};

// The main road: the chunks land in the file, the first is answered as the
// write's start, the last with the write's end and the bytes written, and
// the file is completed and let go.
TEST_F(WriterTest, WritesAFileAndAnswersItsStartAndEnd) {
    wire();
    accept(1, 10, "a");
    receiver.notifyDataChunk(chunkOf(1, 0, "hello"), false);
    receiver.notifyDataChunk(finOf(chunkOf(1, 5, "world"), 10), false);
    drain();
    EXPECT_EQ(contents("a"), "helloworld");
    ASSERT_EQ(session.answers.size(), 2u);
    EXPECT_FALSE(session.answers[0].finished);
    EXPECT_EQ(session.answers[0].acknowledged, 5u);
    EXPECT_TRUE(session.answers[1].finished);
    EXPECT_EQ(session.answers[1].reason, 0);
    EXPECT_EQ(session.answers[1].acknowledged, 10u);
    EXPECT_EQ(output.reports.back().call, "completed");
    EXPECT_FALSE(manager.queryFile(1));
}

// Chunks that arrive behind or ahead of the writer's position are written
// where they belong; an empty FIN chunk only ends the file.
TEST_F(WriterTest, SeeksToEachChunksOffset) {
    wire();
    accept(1, 6, "a");
    receiver.notifyDataChunk(chunkOf(1, 3, "def"), false);
    receiver.notifyDataChunk(chunkOf(1, 0, "abc"), false);
    receiver.notifyDataChunk(finOf(chunkOf(1, 6, ""), 6), false);
    drain();
    EXPECT_EQ(contents("a"), "abcdef");
    EXPECT_EQ(session.answers.back().acknowledged, 6u);
}

// A resumed file's first chunk starts at its resume position: it is not
// answered as the write's start unless acknowledgements are on, and the
// resume position counts as written.
TEST_F(WriterTest, AResumedFileStartsWithoutAStartAnswer) {
    wire();
    std::ofstream("" + tmp.file("a")) << "abcd";
    ZyrdtrFileRef file = accept(1, 8, "a");
    file->setResume(4, true);
    receiver.notifyDataChunk(chunkOf(1, 4, "ef"), false);
    receiver.notifyDataChunk(finOf(chunkOf(1, 6, "gh"), 8), false);
    drain();
    EXPECT_EQ(contents("a"), "abcdefgh");
    ASSERT_EQ(session.answers.size(), 1u);
    EXPECT_TRUE(session.answers[0].finished);
    EXPECT_EQ(session.answers[0].acknowledged, 8u);
    ASSERT_GE(output.reports.size(), 3u);
    EXPECT_EQ(output.reports[1].call, "writeStarted");
    EXPECT_EQ(output.reports[2].call, "written");
    EXPECT_EQ(output.reports[2].count, 4u);
}

// A chunk whose end no file offset can name fails its file with 0xA005.
TEST_F(WriterTest, AChunkBeyondTheLargestOffsetFailsItsFile) {
    wire();
    accept(1, 4, "a");
    receiver.notifyDataChunk(chunkOf(1, UINT64_MAX - 1, "abcd"), false);
    drain();
    ASSERT_EQ(session.answers.size(), 1u);
    EXPECT_EQ(session.answers[0].reason, 0xA005);
    EXPECT_EQ(output.reports.back().call, "error");
}

// What the peer sends stays within what it offered, the size the maximum
// file size was checked against: a chunk or a final size beyond it fails
// the file before anything is written; a resumed file, written by
// appending, takes only a chunk that continues it.
struct OutOfOfferCase {
    const char* name;
    uint64_t resume;
    uint64_t offset;
    const char* data;
    uint64_t finSize;  // 0: no FIN
    uint16_t reason;
};
class OutOfOfferTest : public WriterTest, public ::testing::WithParamInterface<OutOfOfferCase> {};

TEST_P(OutOfOfferTest, FailsTheFileAndWritesNothing) {
    const OutOfOfferCase& c = GetParam();
    wire();
    std::ofstream("" + tmp.file("a")) << "abcd";
    ZyrdtrFileRef file = accept(1, 8, "a");
    if (c.resume != 0) file->setResume(c.resume, true);
    ZyrdtrDataChunk* chunk = chunkOf(1, c.offset, c.data);
    receiver.notifyDataChunk(c.finSize != 0 ? finOf(chunk, c.finSize) : chunk, false);
    drain();
    ASSERT_EQ(session.answers.size(), 1u);
    EXPECT_TRUE(session.answers[0].finished);
    EXPECT_EQ(session.answers[0].reason, c.reason);
    EXPECT_EQ(output.reports.back().call, "error");
    EXPECT_EQ(contents("a"), "abcd");
}

const OutOfOfferCase kOutOfOffer[] = {
    {"chunk ends beyond the offer", 0, 4, "efghi", 0, 0xAFFF},
    {"chunk starts beyond the offer", 0, 9, "x", 0, 0xAFFF},
    {"final size beyond the offer", 0, 0, "", 1 << 20, 0xAFFF},
    {"final size below the resume position", 4, 4, "", 2, 0xAFFF},
    {"resumed chunk before the position", 4, 2, "XY", 0, 0xA005},
    {"resumed chunk after the position", 4, 6, "gh", 0, 0xA005},
};
INSTANTIATE_TEST_SUITE_P(Offer, OutOfOfferTest, ::testing::ValuesIn(kOutOfOffer),
                         [](const ::testing::TestParamInfo<OutOfOfferCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// A chunk for a file whose confirmation was not answered yet is dropped:
// nothing is written, nothing counted, nothing answered.
TEST_F(WriterTest, AChunkBeforeTheFilesGoIsDropped) {
    wire();
    ZyrdtrFileRef file = manager.ensureFile("a", 1, 0, 4, false, false);
    file->setPath(tmp.file("a"), "", true, 0, true, 0, false, false, false, false, "", manager.getDestination());
    receiver.notifyDataChunk(finOf(chunkOf(1, 0, "abcd"), 4), false);
    drain();
    EXPECT_EQ(receiver.getDataChunkQueue().size(), 0u);
    EXPECT_TRUE(session.answers.empty());
    EXPECT_EQ(file->getAmountReceivedRemaining(), 4u);
    struct stat st {};
    EXPECT_NE(::lstat(tmp.file("a").c_str(), &st), 0);
}

// A file offered far larger than it turns out to be: its final size takes
// the bytes never to come off the working map, which then admits the next
// offers again instead of refusing them for ever.
TEST_F(WriterTest, AFileEndingShortOfItsOfferMakesRoomForTheNextOnes) {
    wire();
    const uint64_t huge = 2 * manager.getDataBufferCapacity() + (uint64_t{4} << 30);
    accept(1, huge, "a");
    ASSERT_FALSE(manager.ensureFile("b", 2, 0, 1, false, false)) << "the map should be full";
    receiver.notifyDataChunk(finOf(chunkOf(1, 0, "abcd"), 4), false);
    drain();
    EXPECT_EQ(contents("a"), "abcd");
    EXPECT_EQ(session.answers.back().reason, 0);
    EXPECT_TRUE(manager.ensureFile("b", 2, 0, 1, false, false));
}

// A bad chunk digest answers once with 0xA004; the file's further chunks
// are dropped without answers, and the file goes once the stream moves on.
TEST_F(WriterTest, AChunkDigestFailureSkipsTheRestOfItsFile) {
    wireWithDigests();
    accept(1, 8, "a");
    accept(2, 2, "b");
    receiver.notifyDataChunk(chunkOf(1, 0, "abcd", std::string(32, 'x'), chunkAlgorithm), false);
    receiver.notifyDataChunk(signedChunk(1, 4, "efgh"), false);
    drain();
    ASSERT_EQ(answersOf(1), 1u);
    EXPECT_EQ(session.answers[0].reason, 0xA004);
    EXPECT_TRUE(manager.queryFile(1));
    receiver.notifyDataChunk(signedChunk(2, 0, "xy"), false);
    drain();
    EXPECT_EQ(answersOf(1), 1u);
    EXPECT_FALSE(manager.queryFile(1));
    EXPECT_EQ(contents("b"), "xy");
}

// A chunk without a digest while digests were negotiated fails too.
TEST_F(WriterTest, AMissingChunkDigestFailsTheFile) {
    wireWithDigests();
    accept(1, 4, "a");
    receiver.notifyDataChunk(chunkOf(1, 0, "abcd"), false);
    drain();
    ASSERT_EQ(session.answers.size(), 1u);
    EXPECT_EQ(session.answers[0].reason, 0xA004);
}

// A file whose digest differs is answered exactly once, with 0xA004 and no
// acknowledged size, and its destination is not committed.
TEST_F(WriterTest, AFileDigestMismatchIsAnsweredOnce) {
    wireWithDigests();
    accept(1, 4, "a");
    receiver.notifyDataChunk(finOf(signedChunk(1, 0, "abcd"), 4, std::string(32, 'z'), fileAlgorithm), false);
    drain();
    ASSERT_EQ(answersOf(1), 1u);
    EXPECT_TRUE(session.answers[0].finished);
    EXPECT_EQ(session.answers[0].reason, 0xA004);
    EXPECT_EQ(session.answers[0].acknowledged, UINT64_MAX);
    EXPECT_EQ(output.reports.back().call, "error");
}

// The file's digest, computed on the digest stage, is the one its record
// keeps.
TEST_F(WriterTest, AMatchingFileDigestCompletesTheFile) {
    wireWithDigests();
    const ZyrdtrFileRef file = accept(1, 6, "a");
    receiver.notifyDataChunk(signedChunk(1, 0, "abcd"), false);
    receiver.notifyDataChunk(finOf(signedChunk(1, 4, "ef"), 6, digestOf(*fileDigest, "abcdef"), fileAlgorithm), false);
    drain();
    EXPECT_EQ(contents("a"), "abcdef");
    EXPECT_EQ(session.answers.back().reason, 0);
    EXPECT_EQ(output.reports.back().call, "completed");
    ASSERT_TRUE(file->hasDigestWriter());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->getDigestWriterPtr()), file->getDigestWriterLength()),
              digestOf(*fileDigest, "abcdef"));
}

// With the digest stage and the writer on their own threads the answers
// come in the order of the chunks, as when one thread does both: a file
// whose chunk fails between two good ones, and what lands is what was sent.
TEST_F(WriterTest, TheDigestStageOnItsOwnThreadKeepsTheAnswersInOrder) {
    wireWithDigests();
    const std::string big(3 << 20, 'q');
    for (uint32_t sequence = 1; sequence <= 3; ++sequence) accept(sequence, big.size(), "f" + std::to_string(sequence));
    writer.start();
    for (uint32_t sequence = 1; sequence <= 3; ++sequence) {
        const std::string half = big.substr(0, big.size() / 2);
        receiver.notifyDataChunk(
            sequence == 2 ? chunkOf(2, 0, half, std::string(32, 'x'), chunkAlgorithm) : signedChunk(sequence, 0, half),
            false);
        receiver.notifyDataChunk(
            finOf(signedChunk(sequence, half.size(), half), big.size(), digestOf(*fileDigest, big), fileAlgorithm),
            false);
    }
    receiver.notifyFin();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!writer.getState().isFinished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    writer.stop();
    writer.join();
    std::vector<std::pair<uint32_t, uint16_t>> ends;
    for (const auto& a : session.answers) {
        if (a.finished) ends.emplace_back(a.sequence, a.reason);
    }
    EXPECT_EQ(ends, (std::vector<std::pair<uint32_t, uint16_t>>{{1, 0}, {2, 0xA004}, {3, 0}}));
    EXPECT_EQ(contents("f1"), big);
    EXPECT_EQ(contents("f3"), big);
}

// A file in one chunk goes on to the next once committed, its last step
// (attributes, record, answer) run beside: a file gone before its step
// fails there as not found, answered in its place among the files
// committed around it, which complete (they were committed before the
// failure was known, also where it halts the transfer).
class LastStepFailureTest : public WriterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LastStepFailureTest, AFileWhoseLastStepFailsIsAnsweredInItsPlace) {
    const bool halt = GetParam();
    v.getFaultActionModeEnum =
        halt ? _zyr::driver::transfer::ZyrdtFailActionMode::HALT : _zyr::driver::transfer::ZyrdtFailActionMode::SKIP;
    wire();
    for (uint32_t sequence = 1; sequence <= 3; ++sequence) {
        accept(sequence, 3, "f" + std::to_string(sequence));
        receiver.notifyDataChunk(finOf(chunkOf(sequence, 0, "abc"), 3), false);
    }
    for (int committed = 0; committed < 3; ++committed) ASSERT_EQ(transfertest::stepWriter(writer), 0);
    EXPECT_TRUE(session.answers.empty());
    ASSERT_EQ(::unlink(tmp.file("f2").c_str()), 0);
    // A wait for more chunks has the steps run without waiting for them;
    // the writer's end waits for them and tells what failed.
    receiver.notifyFin();
    drain();
    std::vector<std::pair<uint32_t, uint16_t>> ends;
    for (const auto& a : session.answers) {
        if (a.finished) ends.emplace_back(a.sequence, a.reason);
    }
    EXPECT_EQ(ends, (std::vector<std::pair<uint32_t, uint16_t>>{{1, 0}, {2, 0xA001}, {3, 0}}));
    std::vector<std::pair<std::string, uint32_t>> ended;
    for (const auto& r : output.reports) {
        if (r.call == "completed" || r.call == "error") ended.emplace_back(r.call, r.sequence);
    }
    EXPECT_EQ(ended, (std::vector<std::pair<std::string, uint32_t>>{{"completed", 1}, {"error", 2}, {"completed", 3}}));
    EXPECT_EQ(contents("f3"), "abc");
    EXPECT_EQ(manager.getReasonAborting(), halt ? 0xA001 : 0);
}

INSTANTIATE_TEST_SUITE_P(SkipOrHalt, LastStepFailureTest, ::testing::Bool());

// The writer waits on the digest stage's queue; the stage's end wakes it at
// once. A missed wake-up would sleep out the 30 s bound of the wait.
TEST_F(WriterTest, TheDigestStagesEndWakesTheWriter) {
    wireWithDigests();
    auto* digester = writer.getDigester();
    ASSERT_NE(digester, nullptr);
    receiver.notifyFin();
    std::thread stage([digester] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (digester->perform() < 127) {}
    });
    auto& queue = digester->getDataChunkQueue();
    const auto start = std::chrono::steady_clock::now();
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        queue.waitForPollFrom(digester->getState(), 30000000);
        EXPECT_FALSE(queue.pollFromStage(digester->getState(), ended));
    }
    const auto took = std::chrono::steady_clock::now() - start;
    stage.join();
    EXPECT_TRUE(ended);
    EXPECT_LT(took, std::chrono::seconds(10));
}

// The digest stage leaves the writer asleep while chunks in the middle of a
// file queue up, but wakes it for a file's last chunk at once, and for what
// it queued before it waits for more itself: a missed wake-up would sleep
// out the 30 s bound of the writer's wait.
class DigestStageWakeTest : public WriterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DigestStageWakeTest, TheWriterWakesForWhatTheStageQueued) {
    const bool last = GetParam();
    wireWithDigests();
    accept(1, 8, "a");
    ZyrdtrDataChunk* chunk = signedChunk(1, 0, last ? "abcdefgh" : "abcd");
    if (last) finOf(chunk, 8, digestOf(*fileDigest, "abcdefgh"), fileAlgorithm);
    receiver.notifyDataChunk(chunk, false);
    auto* digester = writer.getDigester();
    ASSERT_NE(digester, nullptr);
    std::thread stage([digester, last] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        digester->perform();
        // In the middle of a file the stage then finds nothing more.
        if (!last) digester->perform();
    });
    auto& queue = digester->getDataChunkQueue();
    const auto start = std::chrono::steady_clock::now();
    queue.waitForPollFrom(digester->getState(), 30000000);
    const auto took = std::chrono::steady_clock::now() - start;
    stage.join();
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_LT(took, std::chrono::seconds(10));
}

INSTANTIATE_TEST_SUITE_P(MiddleOrLast, DigestStageWakeTest, ::testing::Bool());

// The error answer waits for room in a full queue rather than being lost.
TEST_F(WriterTest, AnErrorAnswerWaitsForRoom) {
    wireWithDigests();
    accept(1, 4, "a");
    receiver.notifyDataChunk(chunkOf(1, 0, "abcd"), false);
    session.refusals = 3;
    drain();
    ASSERT_EQ(session.answers.size(), 1u);
    EXPECT_EQ(session.answers[0].reason, 0xA004);
    EXPECT_EQ(session.waits, 3);
}

// Chunks queued one behind another in a file are written together: what
// lands, what is answered and what the output is told of are as when each
// chunk is written before the next comes, whether the run goes on, stops
// at a gap, another file's chunk or a file's end, or meets a chunk that
// fails its file.
struct QueuedRunCase {
    const char* name;
    bool digests;
    // sequence, offset, data, final size (0: not the last chunk), digest good
    struct Chunk {
        uint32_t sequence;
        uint64_t offset;
        const char* data;
        uint64_t fin;
        bool good;
    };
    std::vector<Chunk> chunks;
    std::vector<std::pair<const char*, const char*>> landed;
    // sequence, reason, acknowledged (all ones: none), finished
    std::vector<std::tuple<uint32_t, uint16_t, uint64_t, bool>> answers;
    uint64_t written;
};

void PrintTo(const QueuedRunCase& c, std::ostream* os) {
    *os << c.name;
}

class QueuedRunTest : public WriterTest, public ::testing::WithParamInterface<std::tuple<QueuedRunCase, bool>> {};

TEST_P(QueuedRunTest, WritesAndAnswersAsChunkByChunk) {
    const QueuedRunCase& c = std::get<0>(GetParam());
    const bool queued = std::get<1>(GetParam());
    if (c.digests) {
        wireWithDigests();
    } else {
        wire();
    }
    accept(1, 16, "a");
    accept(2, 4, "b");
    for (const auto& k : c.chunks) {
        ZyrdtrDataChunk* chunk =
            c.digests ? (k.good ? signedChunk(k.sequence, k.offset, k.data)
                                : chunkOf(k.sequence, k.offset, k.data, std::string(32, 'x'), chunkAlgorithm))
                      : chunkOf(k.sequence, k.offset, k.data);
        if (k.fin != 0) {
            const std::string whole = std::string(c.landed[k.sequence - 1].second);
            finOf(chunk, k.fin, c.digests ? digestOf(*fileDigest, whole) : "", fileAlgorithm);
        }
        receiver.notifyDataChunk(chunk, false);
        if (!queued) drain();
    }
    if (queued) {
        if (writer.getDigester() != nullptr)
            for (size_t i = 0; i < c.chunks.size(); ++i) writer.getDigester()->perform();
        drain();
    }
    for (const auto& [name, bytes] : c.landed) {
        if (*bytes != '\0') EXPECT_EQ(contents(name), bytes) << name;
    }
    ASSERT_EQ(session.answers.size(), c.answers.size());
    for (size_t i = 0; i < c.answers.size(); ++i) {
        const auto& [sequence, reason, acknowledged, finished] = c.answers[i];
        EXPECT_EQ(session.answers[i].sequence, sequence) << i;
        EXPECT_EQ(session.answers[i].reason, reason) << i;
        EXPECT_EQ(session.answers[i].acknowledged, acknowledged) << i;
        EXPECT_EQ(session.answers[i].finished, finished) << i;
    }
    uint64_t written = 0;
    for (const auto& r : output.reports) written += r.call == "written" ? r.count : 0;
    EXPECT_EQ(written, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, QueuedRunTest,
    ::testing::Combine(
        ::testing::Values(
            QueuedRunCase{
                "OneFile",
                false,
                {{1, 0, "abcd", 0, true}, {1, 4, "efgh", 0, true}, {1, 8, "ijkl", 0, true}, {1, 12, "mnop", 16, true}},
                {{"a", "abcdefghijklmnop"}, {"b", ""}},
                {{1, 0, 4, false}, {1, 0, 16, true}},
                16},
            QueuedRunCase{"AGapAndAnotherFile",
                          false,
                          {{1, 0, "abcd", 0, true},
                           {1, 8, "ijkl", 0, true},
                           {1, 12, "mnop", 0, true},
                           {1, 4, "efgh", 0, true},
                           {2, 0, "wxyz", 4, true},
                           {1, 16, "", 16, true}},
                          {{"a", "abcdefghijklmnop"}, {"b", "wxyz"}},
                          {{1, 0, 4, false}, {2, 0, 4, true}, {1, 0, 16, true}},
                          20},
            QueuedRunCase{"AChunkBeyondTheOffer",
                          false,
                          {{1, 0, "abcd", 0, true}, {1, 4, "efgh", 0, true}, {1, 8, "ijklmnopq", 0, true}},
                          {{"a", ""}, {"b", ""}},
                          {{1, 0, 4, false}, {1, 0xAFFF, UINT64_MAX, true}},
                          8},
            QueuedRunCase{
                "AChunkFailingItsDigest",
                true,
                {{1, 0, "abcd", 0, true}, {1, 4, "efgh", 0, true}, {1, 8, "ijkl", 0, false}, {1, 12, "mnop", 0, true}},
                {{"a", ""}, {"b", ""}},
                {{1, 0, 4, false}, {1, 0xA004, UINT64_MAX, true}},
                8}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Queued" : "OneByOne");
    });

// With halt on failure the first failing file aborts the operation.
TEST_F(WriterTest, HaltOnFailureAbortsWithTheFilesReason) {
    wireWithDigests(true);
    accept(1, 4, "a");
    receiver.notifyDataChunk(chunkOf(1, 0, "abcd"), false);
    drain();
    EXPECT_EQ(manager.getReasonAborting(), 0xA004);
    EXPECT_FALSE(manager.queryFile(1));
}

// The transfer's end told while the writer handles a chunk: the file holds
// the chunk's bytes only when they were told as written before the end. The
// client counts what it was told up to the end and resumes from there.
class EndWhileWritingTest : public WriterTest {
protected:
    // The bytes told written, in order with the transfer's own events.
    class Events : public transfertest::RecordingTransferEvents {
    public:
        void fileOnWritten(const _zyr::driver::transfer::responder::ZyrdtrFileEvent& e) override {
            const std::lock_guard<std::mutex> guard(lock);
            calls.push_back("written " + std::to_string(e.getSizeWritten()));
        }
        void onFailed(_zyr::driver::transfer::ZyrdtEvent& e) override {
            const std::lock_guard<std::mutex> guard(lock);
            RecordingTransferEvents::onFailed(e);
        }
        std::mutex lock;
    };
    // Runs a hook as the writer tells the output of the file's start, or of
    // a chunk written (before the events hear of it).
    class HookedOutput : public transfertest::ResponderOutputRecorder {
    public:
        void onFileWriteStarted(uint32_t index, uint32_t sequence, const std::string& path, const std::string& normal,
                                const std::string& specifier, int64_t size, int64_t resume, uint16_t mode, uint32_t uid,
                                uint32_t gid, int64_t modified) override {
            ResponderOutputRecorder::onFileWriteStarted(index, sequence, path, normal, specifier, size, resume, mode,
                                                        uid, gid, modified);
            if (onStarted) onStarted();
        }
        void onFileWritePerformed(uint32_t index, uint32_t sequence, const std::string& path, const std::string& normal,
                                  const std::string& specifier, int64_t size, int64_t resume, int64_t step,
                                  int64_t position) override {
            ResponderOutputRecorder::onFileWritePerformed(index, sequence, path, normal, specifier, size, resume, step,
                                                          position);
            if (onWritten) onWritten();
        }
        std::function<void()> onStarted;
        std::function<void()> onWritten;
    };

    void wireHooked() {
        wire();
        manager.setOutputListener(&hooked);
        manager.setEventListener(&told);
        accept(1, 8, "a");
    }
    // Our abort, once the peer has answered it: the end is told.
    void endTheTransfer() { manager.completeAbort(0x9FFD); }

    Events told;
    HookedOutput hooked;
};

// The end comes from the session's thread while the chunk is in the
// writer: it waits for the chunk's report. (The wait for it here is only
// how long the writer gives it to cut in.)
TEST_F(EndWhileWritingTest, AnEndDuringTheWriteIsToldAfterTheChunksReport) {
    wireHooked();
    std::future<void> ending;
    hooked.onWritten = [&] {
        if (ending.valid()) return;
        ending = std::async(std::launch::async, [this] { endTheTransfer(); });
        ending.wait_for(std::chrono::milliseconds(200));
    };
    receiver.notifyDataChunk(chunkOf(1, 0, "abcd"), false);
    drain();
    ASSERT_TRUE(ending.valid());
    ending.get();
    EXPECT_EQ(contents("a"), "abcd");
    EXPECT_EQ(told.calls, (std::vector<std::string>{"written 4", "failed 40957"}));
}

// The end is told after the writer took the chunk up but before it wrote
// it: the chunk is not written.
TEST_F(EndWhileWritingTest, AChunkNotWrittenBeforeTheEndIsNotWrittenAtAll) {
    wireHooked();
    hooked.onStarted = [this] { endTheTransfer(); };
    receiver.notifyDataChunk(chunkOf(1, 0, "abcd"), false);
    drain();
    EXPECT_EQ(contents("a"), "");
    EXPECT_EQ(told.calls, (std::vector<std::string>{"failed 40957"}));
}

// Once the receiver has finished, the writer drains what is queued, then
// ends with 127.
TEST_F(WriterTest, FinishesAfterTheReceiverOnceTheQueueIsEmpty) {
    wire();
    accept(1, 2, "a");
    receiver.notifyDataChunk(finOf(chunkOf(1, 0, "ab"), 2), false);
    receiver.notifyFin();
    EXPECT_EQ(writer.perform(), 0);
    EXPECT_EQ(writer.perform(), 127);
    EXPECT_TRUE(writer.getState().isFinished());
    EXPECT_EQ(contents("a"), "ab");
}

}  // namespace zyrdtr_data_chunk_writer_test
