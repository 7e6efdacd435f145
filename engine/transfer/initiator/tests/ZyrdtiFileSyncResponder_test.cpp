#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileSyncResponder.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFile.h"
#include "engine/transfer/initiator/tests/ManagerRig.h"
#include "testsupport/ThreadFutexCalls.h"

using _zyr::driver::VuriException;
using _zyr::driver::VuriModuleState;
using _zyr::driver::transfer::ZyrdtModuleState;
using _zyr::driver::transfer::initiator::ZyrdtiFileSyncResponder;
using _zyr::driver::transfer::initiator::ZyrdtiManager;
using _zyr::driver::transfer::initiator::ZyrdtiSyncFile;
using _zyr::proto::msg::ZyrpReasonCodes;

namespace zyrdti_file_sync_responder_test {

using Answer = std::pair<uint32_t, uint16_t>;

// A source directory src with a file a, a directory sub, a regular file x,
// a dangling link dead and a link escape to a folder outside it that holds
// secret.
class SyncResponder : public transfertest::ManagerRig {
protected:
    void SetUp() override {
        ManagerRig::SetUp();
        v.bufferSize = 1 << 20;
        v.isSyncEx = true;
        v.getSyncExNumberOfMaximumDeletion = -1;
        ::mkdir(tmp.file("src").c_str(), 0700);
        ::mkdir(tmp.file("src/sub").c_str(), 0700);
        ::mkdir(tmp.file("outside").c_str(), 0700);
        tmp.write("src/a", "a");
        tmp.write("src/x", "x");
        tmp.write("outside/secret", "s");
        EXPECT_EQ(::symlink("nowhere", tmp.file("src/dead").c_str()), 0);
        EXPECT_EQ(::symlink("../outside", tmp.file("src/escape").c_str()), 0);
        v.sources = {tmp.file("src")};
        v.getNumberOfSources = 1;
        v.isSourceSupplyFinished = true;
    }

    void start(_zyr::driver::VuriDocumentRoots* roots = nullptr) {
        setUpManager(newest(), true, roots);
        for (ZyrdtModuleState* state : {&finder, &requester, &generator, &supplier}) {
            state->notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
            state->notifyState(VuriModuleState::MODULE_STATE_FINISHED_);
        }
        manager.setFileFinderState(&finder);
        manager.setFileRequesterState(&requester);
        manager.setDataChunkGeneratorState(&generator);
        manager.setDataChunkSupplierState(&supplier);
        manager.setFileSyncResponderState(&responder.getState());
        responder.setSessionInitiator(&initiator);
        responder.setManager(&manager);
        responder.setup();
        manager.notifyLoading();
        manager.notifyLoaded();
    }
    void ask(uint32_t sequence, const std::string& specifier, uint16_t reason = 0) {
        ZyrdtiSyncFile* file = manager.ensureSyncFile(specifier, sequence);
        ASSERT_NE(file, nullptr);
        responder.notifyFileSync(file, reason, false);
    }
    // The answer to one query.
    uint16_t answerTo(const std::string& specifier, uint16_t reason = 0) {
        const uint32_t sequence = ++_lastSequence;
        ask(sequence, specifier, reason);
        responder.perform();
        for (const Answer& a : initiator.syncResponses)
            if (a.first == sequence) return a.second;
        ADD_FAILURE() << "no answer to " << specifier;
        return 0xFFFF;
    }
    std::vector<std::string> outcomes() const {
        std::vector<std::string> seen;
        for (const std::string& call : output.calls)
            if (call.rfind("sync-", 0) == 0) seen.push_back(call.substr(0, call.find(" [")));
        return seen;
    }

    ZyrdtModuleState finder, requester, generator, supplier;
    ZyrdtiFileSyncResponder responder;

private:
    uint32_t _lastSequence = 0;
};

// Each query is answered from what the sources hold: what exists is kept
// (a dangling link, and a file asked for as a directory, too), what is
// missing is deleted, what lies outside every directory source is kept; a
// query's own reason keeps the entry.
TEST_F(SyncResponder, AnswersEachQueryFromTheSources) {
    start();
    const struct {
        const char* specifier;
        uint16_t reason;
        uint16_t answer;
    } cases[] = {
        {"./src/a", 0, 0},
        {"./src/dead", 0, 0},
        {"./src/x/", 0, 0},
        {"./src/sub", 0, 0},
        {"./src/missing", 0, 0xA001},
        {"./other/y", 0, 0},
        {"./src/gone", 0x2C0A, 0x2C0A},
    };
    for (const auto& c : cases) EXPECT_EQ(answerTo(c.specifier, c.reason), c.answer) << c.specifier;
    EXPECT_EQ(outcomes(),
              (std::vector<std::string>{"sync-completed 1 OK 0", "sync-completed 2 OK 0", "sync-completed 3 OK 0",
                                        "sync-completed 4 OK 0", "sync-completed 5 OK 40961", "sync-completed 6 OK 0",
                                        "sync-rejected 7 OK 11274"}));
}

// A query that comes before the last source is known waits for it, and is
// answered from every source once the last one is: the end of the sources
// wakes the wait, which looked again every 16 ms, and the asking thread
// makes no sleep by the clock.
TEST_F(SyncResponder, AQueryBeforeTheLastSourceWaitsForItWithoutSleepingInSteps) {
    v.isSourceSupplyFinished = false;
    start();
    zyrtest::SleepCalls sleeps;
    if (!sleeps.available()) GTEST_SKIP() << sleeps.reason();
    uint16_t answer = 0xFFFF;
    std::thread asker([&] { answer = answerTo("./src/missing"); });
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock<std::mutex> held(lock);
    never.wait_for(held, std::chrono::milliseconds(100));
    EXPECT_EQ(answer, 0xFFFF) << "answered before the sources were known";
    responder.notifySourceFinished();
    asker.join();
    EXPECT_EQ(answer, 0xA001);
    EXPECT_EQ(sleeps.calls(), 0);
}

// A specifier that climbs above its source or is absolute is refused before
// anything is looked up, so its answer tells nothing about what lies there;
// with document roots, a path that leads outside them through a link is
// refused as well.
TEST_F(SyncResponder, RefusesPathsOutsideTheSourceAndTheDocumentRoots) {
    _zyr::driver::VuriDocumentRoots roots;
    _zyr::driver::VuriDocumentRoot root("src", tmp.file("src"), false);
    root.setAccessPermission(true, false, false, false);
    roots.addDocumentRoot(root);
    start(&roots);
    EXPECT_EQ(answerTo("./src/../outside/secret"), 0xAFFE);
    EXPECT_EQ(answerTo("./src/sub/../../outside/secret"), 0xAFFE);
    EXPECT_EQ(answerTo("./src/.."), 0xAFFE);
    EXPECT_EQ(answerTo("/etc/passwd"), 0xAFFE);
    EXPECT_EQ(answerTo("./src/escape/secret"), 0xAFFE);
    EXPECT_EQ(answerTo("./src/a"), 0);
    EXPECT_EQ(answerTo("./src/..x"), 0xA001) << "a name that only begins with dots is a name";
}

// Once a look has gone through a folder, its listing answers the queries
// beneath it: an entry the source removes after that is kept, as the
// listing saw it (rsync judges by the list it made), and one the listing
// lacks is looked at, so that one made since is kept and one never there is
// deleted. A folder reached as a link is not listed: each entry beneath it
// is looked at, and one gone from where the link leads is deleted.
TEST_F(SyncResponder, AFoldersListingAnswersTheQueriesBeneathIt) {
    tmp.write("src/sub/p", "p");
    tmp.write("src/sub/q", "q");
    start();
    EXPECT_EQ(answerTo("./src/sub/p"), 0);
    ASSERT_EQ(::unlink(tmp.file("src/sub/q").c_str()), 0);
    tmp.write("src/sub/new", "n");
    EXPECT_EQ(answerTo("./src/sub/q"), 0) << "removed after the listing";
    EXPECT_EQ(answerTo("./src/sub/new"), 0) << "made after the listing";
    EXPECT_EQ(answerTo("./src/sub/never"), 0xA001);

    EXPECT_EQ(answerTo("./src/escape/secret"), 0);
    ASSERT_EQ(::unlink(tmp.file("outside/secret").c_str()), 0);
    EXPECT_EQ(answerTo("./src/escape/secret"), 0xA001) << "answered from a listing through the link";
}

// Missing entries are deleted up to the limit, then kept; without a limit
// every one is deleted.
TEST_F(SyncResponder, TheDeletionLimitKeepsTheEntriesBeyondIt) {
    v.getSyncExNumberOfMaximumDeletion = 2;
    start();
    EXPECT_EQ(answerTo("./src/m1"), 0xA001);
    EXPECT_EQ(answerTo("./src/m2"), 0xA001);
    EXPECT_EQ(answerTo("./src/m3"), 0x2FFE);
    EXPECT_EQ(outcomes().back(), "sync-rejected 3 OK 12286");
}

TEST_F(SyncResponder, WithoutALimitEveryMissingEntryIsDeleted) {
    start();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(answerTo("./src/m" + std::to_string(i)), 0xA001);
}

// An excluded entry is protected from deletion unless excluded entries are
// deleted too.
class ExcludedEntries : public SyncResponder, public ::testing::WithParamInterface<bool> {};

TEST_P(ExcludedEntries, AreKeptUnlessExcludedOnesAreDeleted) {
    v.getSyncExFileFilterList.add("- *.keep");
    v.getSyncExFileFilterList.fix();
    v.isSyncExDeleteExcluded = GetParam();
    start();
    EXPECT_EQ(answerTo("./src/old.keep"), GetParam() ? 0xA001 : 0x2FFF);
    EXPECT_EQ(outcomes().back(), GetParam() ? "sync-completed 1 OK 40961" : "sync-completed 1 OK 12287");
    EXPECT_EQ(answerTo("./src/old.txt"), 0xA001);
}

INSTANTIATE_TEST_SUITE_P(SyncResponder, ExcludedEntries, ::testing::Bool());

// Kept in one file system, a missing entry whose nearest existing ancestor
// lies on another device (here /proc, reached through a followed link) is
// outside the transfer and kept; otherwise it is deleted.
class OneFileSystem : public SyncResponder, public ::testing::WithParamInterface<bool> {};

TEST_P(OneFileSystem, KeepsAnEntryBeyondTheSourcesDevice) {
    EXPECT_EQ(::symlink("/proc", tmp.file("src/mounted").c_str()), 0);
    v.isFollowSymbolicLink = true;
    v.getSyncExOneFileSystem = GetParam() ? 1 : 0;
    start();
    EXPECT_EQ(answerTo("./src/mounted/no-such-entry/below"), GetParam() ? 0 : 0xA001);
    EXPECT_EQ(answerTo("./src/sub/missing"), 0xA001) << "an ancestor on the source's device";
}

INSTANTIATE_TEST_SUITE_P(SyncResponder, OneFileSystem, ::testing::Bool());

// With rsync compatibility a deletion answer leaves the sync file open until
// the peer's result closes it with the peer's reason; the module ends once
// the peer's requester and deleter have both finished and nothing is left.
TEST_F(SyncResponder, ThePeersResultClosesADeletionAndTheEndsEndTheModule) {
    v.isSyncExRsyncCompatible = true;
    start();
    ask(1, "./src/missing");
    EXPECT_EQ(responder.perform(), 0) << "a step that answered a query";
    EXPECT_EQ(responder.perform(), ZyrdtiFileSyncResponder::STEP_IDLE_);
    EXPECT_EQ(initiator.syncResponses, (std::vector<Answer>{{1, 0xA001}}));
    EXPECT_TRUE(outcomes().empty());
    responder.notifyFin();
    EXPECT_EQ(responder.perform(), ZyrdtiFileSyncResponder::STEP_IDLE_) << "the deleter has not finished";
    responder.notifyFileSync(manager.querySyncFile(1), 0x2C09, true);
    EXPECT_EQ(responder.perform(), 0);
    EXPECT_EQ(outcomes(), std::vector<std::string>{"sync-completed 1 OK 11273"});
    responder.notifySyncDeleterFin();
    EXPECT_EQ(responder.perform(), 127);
    EXPECT_TRUE(responder.getState().isFinished());
}

// A query that arrives before the sources are complete is answered once they
// are; a source named after that is refused.
TEST_F(SyncResponder, AQueryWaitsForTheSourcesToBeComplete) {
    v.isSourceSupplyFinished = false;
    v.sources.clear();
    v.getNumberOfSources = 0;
    start();
    ask(1, "./src/a");
    responder.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_TRUE(initiator.syncResponses.empty()) << "answered before the sources were known";
    responder.notifySource(tmp.file("src"));
    responder.notifySourceFinished();
    EXPECT_THROW(responder.notifySource(tmp.file("other")), VuriException);
    responder.notifyFin();
    for (int i = 0; i < 200 && !responder.isFinished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(responder.isFinished());
    EXPECT_EQ(initiator.syncResponses, (std::vector<Answer>{{1, 0}}));
}

// Queries asked together are answered one step after another without a
// pause between them (a step that answered returns progress, so the run
// loop does not sleep), and the answers are flushed to the session once,
// when the queries have run out: a mirror asks about every file it holds.
TEST_F(SyncResponder, QueriesAskedTogetherAreAnsweredWithoutAPauseAndFlushedOnce) {
    start();
    for (uint32_t sequence = 1; sequence <= 3; ++sequence) ask(sequence, "./src/a");
    const int flushesBefore = initiator.syncFlushes;
    for (int step = 0; step < 3; ++step) EXPECT_EQ(responder.perform(), 0) << "step " << step;
    EXPECT_EQ(initiator.syncFlushes, flushesBefore) << "flushed while queries were waiting";
    EXPECT_EQ(responder.perform(), ZyrdtiFileSyncResponder::STEP_IDLE_);
    EXPECT_EQ(initiator.syncFlushes, flushesBefore + 1);
    EXPECT_EQ(initiator.syncResponses, (std::vector<Answer>{{1, 0}, {2, 0}, {3, 0}}));
}

// Answers queued while the session's queue is full still reach the peer.
TEST_F(SyncResponder, AnAnswerWaitsForRoomInTheSession) {
    start();
    initiator.refuseSyncResponses = 3;
    EXPECT_EQ(answerTo("./src/a"), 0);
    initiator.refuseSyncResponses = 3;
    EXPECT_EQ(answerTo("./src/missing"), 0xA001);
}

// The peer counts a query as done once it has the answer and may ask its
// next one at once: by then the sync file must have left the map, whatever
// the answer, or a map the peer keeps full overflows by the one still being
// closed.
TEST_F(SyncResponder, AQuerysSyncFileLeavesTheMapBeforeItsAnswerGoesOut) {
    start();
    std::vector<std::string> heldAtAnswer;
    initiator.onSyncResponse = [&](uint32_t sequence, uint16_t) {
        if (manager.querySyncFile(sequence) != nullptr) heldAtAnswer.push_back(std::to_string(sequence));
    };
    EXPECT_EQ(answerTo("./src/a"), 0);
    EXPECT_EQ(answerTo("./other/y"), 0);
    EXPECT_EQ(answerTo("./src/missing"), 0xA001);
    EXPECT_EQ(answerTo("./src/gone", 0x2C0A), 0x2C0A);
    EXPECT_EQ(answerTo("../outside/secret"), ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT);
    EXPECT_TRUE(heldAtAnswer.empty()) << "still held when answered: " << ::testing::PrintToString(heldAtAnswer);
}

// With rsync compatibility a deletion's sync file stays until the peer's
// result is closed here, while the peer has let it go and asks on: a query
// that finds the map full of results still to close waits for the worker to
// close one. A map full of deletions the peer has not reported on yet means
// the peer asked beyond the bound: the query is refused and the transfer
// aborted as a protocol error.
class FullSyncFileMap : public SyncResponder {
protected:
    void fillWithDeletions() {
        v.isSyncExRsyncCompatible = true;
        start();
        for (uint32_t sequence = 1; sequence <= ZyrdtiManager::SYNC_FILE_CAPACITY_; ++sequence) {
            responder.notifyFileSync(responder.ensureSyncFile("./src/missing", sequence), 0, false);
            ASSERT_EQ(responder.perform(), 0);
        }
        ASSERT_EQ(manager.ensureSyncFile("./x", NEXT_), nullptr) << "the map has room";
        ASSERT_EQ(initiator.syncResponses.size(), ZyrdtiManager::SYNC_FILE_CAPACITY_);
    }
    static constexpr uint32_t NEXT_ = ZyrdtiManager::SYNC_FILE_CAPACITY_ + 1;
};

TEST_F(FullSyncFileMap, AQueryWaitsForTheResultsAheadOfItToBeClosed) {
    fillWithDeletions();
    for (uint32_t sequence = 1; sequence <= ZyrdtiManager::SYNC_FILE_CAPACITY_; ++sequence)
        responder.notifyFileSync(responder.ensureSyncFile("", sequence), 0x2C09, true);
    std::atomic<ZyrdtiSyncFile*> taken{nullptr};
    std::thread session([&] { taken = responder.ensureSyncFile("./src/a", NEXT_); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(taken.load(), nullptr) << "taken up while the map was full";
    EXPECT_EQ(responder.perform(), 0) << "a step that closed a result";
    session.join();
    ASSERT_NE(taken.load(), nullptr);
    EXPECT_EQ(taken.load()->getSequence(), NEXT_);
    EXPECT_FALSE(_zyr::driver::VuriRunner::hasAbort(&manager));
}

TEST_F(FullSyncFileMap, AQueryBeyondWhatThePeerHoldsIsRefused) {
    fillWithDeletions();
    EXPECT_THROW(responder.ensureSyncFile("./src/a", NEXT_), VuriException);
    EXPECT_EQ(manager.getReasonAborting(), ZyrpReasonCodes::REASON_PROTO_ERROR);
    EXPECT_EQ(containing("The peer asked about more entries at once than can be held").size(), 1u);
}

}  // namespace zyrdti_file_sync_responder_test
