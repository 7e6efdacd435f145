// The data-chunk receiver on the session thread: binding chunks to their
// files, queueing them without a copy, FIN, and the end of the peer's chunks.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/transfer/responder/tests/ChunkPathRig.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace zyrdtr_data_chunk_receiver_test {

using _zyr::driver::transfer::ZyrdtDataChunk;

class ReceiverTest : public transfertest::ChunkPathRig {};

// The chunk the writer takes is the one handed in, over the block the
// message layer filled: no byte is copied on the way.
TEST_F(ReceiverTest, QueuesTheChunkItselfAndCountsItsBytes) {
    wire();
    ZyrdtrFileRef file = accept(1, 9, "a");
    ZyrdtrDataChunk* chunk = chunkOf(1, 0, "abcd");
    const uint8_t* data = chunk->getDataPtr();
    receiver.notifyDataChunk(chunk, false);
    std::unique_ptr<ZyrdtDataChunk> queued = receiver.getDataChunkQueue().poll();
    ASSERT_EQ(queued.get(), chunk);
    EXPECT_EQ(queued->getDataPtr(), data);
    EXPECT_EQ(file->getAmountReceivedRemaining(), 5u);
    EXPECT_EQ(manager.getNumberOfPayloadBytes(), 4u);
    _zyr::driver::transfer::responder::ZyrdtrDataChunkReceiverStatistics statistics;
    receiver.query(statistics);
    EXPECT_EQ(statistics.getNumberOfChunks(), 1u);
    EXPECT_EQ(statistics.getAmountOfData(), 4u);
}

// A sequence nobody offered: one write-finished answer 0x9005 without an
// acknowledged size, the chunk dropped, and the next chunk goes on.
TEST_F(ReceiverTest, AnswersAChunkOfAnUnknownFileAndGoesOn) {
    wire();
    accept(1, 4, "a");
    receiver.notifyDataChunk(chunkOf(7, 0, "zz"), false);
    ASSERT_EQ(session.answers.size(), 1u);
    EXPECT_EQ(session.answers[0].sequence, 7u);
    EXPECT_EQ(session.answers[0].reason, 0x9005);
    EXPECT_EQ(session.answers[0].acknowledged, UINT64_MAX);
    EXPECT_TRUE(session.answers[0].finished);
    EXPECT_EQ(containing("A file bound to a file sequence was not found (7).").size(), 1u);
    receiver.notifyDataChunk(chunkOf(1, 0, "abcd"), false);
    EXPECT_EQ(receiver.getDataChunkQueue().size(), 1u);
    EXPECT_EQ(manager.getNumberOfPayloadBytes(), 4u);
}

// An empty FIN chunk is queued like any other and sets the final size.
TEST_F(ReceiverTest, AnEmptyFinChunkSetsTheFinalSizeAndReportsFin) {
    wire();
    ZyrdtrFileRef file = accept(1, 10, "a");
    receiver.notifyDataChunk(finOf(chunkOf(1, 0, ""), 3), false);
    EXPECT_EQ(receiver.getDataChunkQueue().size(), 1u);
    EXPECT_EQ(file->getFileSize(), 3u);
    EXPECT_EQ(file->getState(), _zyr::driver::transfer::responder::ZyrdtrFile::STATE_FIN_RECEIVED);
    EXPECT_EQ(manager.getNumberOfFilesFinReceived(), 1u);
}

// The peer's module end and its final REQUEST both say no more chunks come;
// the module ends once and the final-writing pause is asked for once.
TEST_F(ReceiverTest, TheEndOfChunksIsReportedOnce) {
    wire();
    receiver.notifyFin();
    receiver.notifyFin();
    EXPECT_TRUE(receiver.getState().isFinished());
    EXPECT_EQ(session.pauses, std::vector<bool>{true});
}

TEST_F(ReceiverTest, StartsPausedForARsyncCompatibleDeletionFirstAndStillQueues) {
    v.isSyncExRsyncCompatible = true;
    v.isSyncExDeleteExtraneousFromDestination = true;
    v.isSyncExDeleteBefore = true;
    wire();
    EXPECT_TRUE(receiver.getState().isPaused());
    accept(1, 4, "a");
    receiver.notifyDataChunk(chunkOf(1, 0, "abcd"), false);
    EXPECT_EQ(receiver.getDataChunkQueue().size(), 1u);
}

// A full queue holds the session thread only until the operation aborts
// (here on another thread while it waits); the chunk is then dropped
// without a failure, which would end the whole session: it is released (the
// sanitizer build sees a leak otherwise) and not counted.
TEST_F(ReceiverTest, AnAbortEndsTheWaitForAFullQueueAndDropsTheChunk) {
    wire();
    accept(1, 100, "a");
    receiver.getDataChunkQueue().setCapacity(1);
    receiver.notifyDataChunk(chunkOf(1, 0, "ab"), false);
    std::thread aborting([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        manager.abort(0x9FFD);
    });
    EXPECT_NO_THROW(receiver.notifyDataChunk(chunkOf(1, 2, "cd"), false));
    aborting.join();
    EXPECT_EQ(receiver.getDataChunkQueue().size(), 1u);
    EXPECT_EQ(manager.getNumberOfPayloadBytes(), 2u);
}

// What arrives for an aborted transfer is dropped before anything else,
// with room in the queue or not: it is neither queued for a writer that
// writes nothing more nor counted as received, and a full queue is not
// waited on for it. A peer that sent tens of megabytes before it was lost
// so costs the session's thread no wait per chunk.
TEST_F(ReceiverTest, AChunkForAnAbortedTransferIsDroppedAtOnceUncounted) {
    wire();
    ZyrdtrFileRef file = accept(1, 9, "a");
    manager.abort(0x9FFD);
    receiver.notifyDataChunk(finOf(chunkOf(1, 0, "abcd"), 4), false);
    EXPECT_EQ(receiver.getDataChunkQueue().size(), 0u);
    EXPECT_EQ(file->getAmountReceivedRemaining(), 9u);
    EXPECT_EQ(file->getFileSize(), 9u);
    EXPECT_EQ(manager.getNumberOfPayloadBytes(), 0u);
    EXPECT_EQ(manager.getNumberOfFilesFinReceived(), 0u);
    EXPECT_TRUE(session.answers.empty());
}

TEST_F(ReceiverTest, RefusesANullChunkAndAMissingManager) {
    EXPECT_THROW(receiver.notifyDataChunk(nullptr, false), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(receiver.notifyDataChunk(chunkOf(1, 0, "a"), false), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(receiver.setup(), sefo::_rt::SefoIllegalStateException);
}

TEST_F(ReceiverTest, PrintsZerosBeforeAnyChunk) {
    testing::internal::CaptureStdout();
    _zyr::driver::transfer::responder::ZyrdtrDataChunkReceiverStatistics().printToStd();
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_NE(line.find(" usec, 0 bytes/0 chunks, notify-chunk 0 bytes/0 usec(0.000000 bps)\n"), std::string::npos)
        << line;
}

}  // namespace zyrdtr_data_chunk_receiver_test
