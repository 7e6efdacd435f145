#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkSupplier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/transfer/reading/ZyrdtDataChunkQueue.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/initiator/tests/ChunkModuleRig.h"
#include "testsupport/ProcessCpu.h"

using _zyr::driver::transfer::ZyrdtDataChunkQueue;
using _zyr::driver::transfer::initiator::ZyrdtiDataChunk;

namespace zyrdti_data_chunk_supplier_test {

class Supplier : public transfertest::ChunkModuleRig {
protected:
    Supplier() { v.isSkipSupplier = false; }

    // A supplier of its own over a queue the test fills, behind a generator
    // that has finished: fill puts the files and chunks in place before the
    // supplier starts, which would otherwise find the queue empty and end.
    void startAlone(const std::function<void()>& fill, uint8_t version = newest()) {
        setUpManager(version);
        manager.setDataChunkGeneratorState(&doneGenerator);
        manager.setDataChunkSupplierState(&supplier.getState());
        manager.setFileRequesterState(&requester);
        manager.setFileFinderState(&finder);
        for (auto* state : {&doneGenerator, &requester, &finder}) {
            state->notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
            state->notifyState(VuriModuleState::MODULE_STATE_FINISHED_);
        }
        supplier.setSessionInitiator(&initiator);
        supplier.setManager(&manager);
        supplier.setDataChunkQueueOnPrevisouStage(&queue, &doneGenerator);
        supplier.setup();
        manager.notifyLoading();
        manager.notifyLoaded();
        fill();
        supplier.start();
    }
    void offer(uint32_t sequence, size_t size, bool fin) {
        auto chunk = std::make_unique<ZyrdtiDataChunk>();
        chunk->setFileSequence(sequence);
        if (size > 0) {
            auto* data = static_cast<uint8_t*>(_zyr::_rt::ZyrSystem::acquirePayloadBuffer(size));
            std::fill(data, data + size, 'd');
            chunk->setData(data, size);
        }
        if (fin) chunk->setFin(size);
        ASSERT_TRUE(queue.offer(chunk.get()));
        chunk.release();
    }

    ZyrdtDataChunkQueue queue;
    _zyr::driver::transfer::ZyrdtModuleState doneGenerator;
};

class SupplierPeers : public Supplier, public ::testing::WithParamInterface<bool> {};

// Chunks reach the session in the generator's order, each file's supply
// ends with its fin chunk, and at its end the supplier sends the last
// bundle and, where the peer hears of module ends, closes the session's
// chunk queue and waits for it to drain; otherwise it tells the session
// itself that no further requests follow.
TEST_P(SupplierPeers, HandsChunksOverInOrderAndClosesTheSessionQueue) {
    const bool newer = GetParam();
    startModules(newer ? newest() : oldest());
    accept(file(1, BLOCK + 5));
    accept(file(2, 0));
    requesterFinished();
    joinModules();
    const std::string B = std::to_string(BLOCK);
    EXPECT_EQ(layout(1), (std::vector<std::string>{"0 " + B, B + " 5",
                                                   std::to_string(BLOCK + 5) + " 0 fin=" + std::to_string(BLOCK + 5)}));
    EXPECT_EQ(layout(2), (std::vector<std::string>{"0 0 fin=0"}));
    ASSERT_EQ(initiator.chunks.size(), 4u);
    EXPECT_EQ(initiator.chunks[2].sequence, 1u);
    EXPECT_EQ(initiator.chunks[3].sequence, 2u);
    EXPECT_EQ(bytesOf(1), std::string(BLOCK + 5, 'x'));
    for (uint32_t sequence : {1u, 2u}) {
        const std::vector<std::string> seen = eventsOf(sequence);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "supply-finished"), 1) << sequence;
    }
    EXPECT_GE(initiator.flushes, 1);
    EXPECT_EQ(initiator.shutdowns, newer ? std::vector<bool>{true} : std::vector<bool>{});
    EXPECT_EQ(initiator.noFurtherRequestsCalls, 1);
    EXPECT_TRUE(supplier.getState().isFinished());
    _zyr::driver::transfer::initiator::ZyrdtiDataChunkSupplierStatistics statistics;
    supplier.query(statistics);
    EXPECT_EQ(statistics.getNumberOfChunks(), 4u);
    EXPECT_EQ(statistics.getAmountOfData(), BLOCK + 5u);
}

INSTANTIATE_TEST_SUITE_P(ModuleControl, SupplierPeers, ::testing::Bool());

// A chunk of a file the manager no longer knows is dropped, fin or not,
// without ending the transfer; a chunk beyond what is left to send of its
// file counts only that rest.
TEST_F(Supplier, ChunksOfFilesNoLongerKnownAreDroppedAndTheRestIsCounted) {
    ZyrdtiFileRef known = file(1, 10);
    startAlone([&] {
        ASSERT_TRUE(manager.putFile(known.get()));
        offer(99, 100, true);
        offer(1, 25, true);
    });
    supplier.join();
    ASSERT_EQ(initiator.chunks.size(), 1u);
    EXPECT_EQ(initiator.chunks[0].sequence, 1u);
    EXPECT_EQ(known->getAmountSentRemaining(), 0u);
    EXPECT_EQ(containing("validate_dchunk skipped [fentry_not_found] (file=99).").size(), 1u);
    EXPECT_EQ(manager.getReason(), 0);
    EXPECT_EQ(eventsOf(99), std::vector<std::string>{});
}

// Measuring without session I/O: every chunk is counted, none is handed on.
TEST_F(Supplier, WithoutSessionIOChunksAreCountedButKept) {
    v.isNoSessionIO = true;
    ZyrdtiFileRef known = file(1, 10);
    startAlone([&] {
        ASSERT_TRUE(manager.putFile(known.get()));
        offer(1, 10, true);
    });
    supplier.join();
    EXPECT_TRUE(initiator.chunks.empty());
    _zyr::driver::transfer::initiator::ZyrdtiDataChunkSupplierStatistics statistics;
    supplier.query(statistics);
    EXPECT_EQ(statistics.getAmountOfData(), 10u);
    EXPECT_EQ(eventsOf(1), std::vector<std::string>{"supply-finished"});
}

// A session that stays full holds the supplier in bounded waits only: an
// abort ends it, reported as module 2 aborted, and the chunks not handed
// over stay with the generator's queue.
TEST_F(Supplier, AnAbortEndsTheWaitForAFullSession) {
    initiator.refuseChunks = 1 << 30;
    ZyrdtiFileRef known = file(1, 10);
    startAlone([&] {
        ASSERT_TRUE(manager.putFile(known.get()));
        offer(1, 5, false);
        offer(1, 5, true);
    });
    initiator.waitForChunkWaits(3);
    manager.abort(0xA00E);
    supplier.join();
    EXPECT_TRUE(supplier.isFinished());
    EXPECT_TRUE(initiator.chunks.empty());
    EXPECT_EQ(queue.size(), 1u);
}

// Generator and supplier with nothing to do sleep on their queues: a
// second of idling costs a few hundredths of a core at most.
TEST_F(Supplier, IdleModulesCostUnderAFewPercentOfACore) {
    startModules();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LT(zyrtest::cpuShareWhileSleeping(std::chrono::seconds(1)), zyrtest::idleShareBound());
    requesterFinished();
    joinModules();
}

}  // namespace zyrdti_data_chunk_supplier_test
