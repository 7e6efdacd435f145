#include "engine/transfer/responder/offers/ZyrdtrFileResponder.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include "engine/transfer/responder/destination/ZyrdtrFileSequenceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/transfer/interaction/VuriTransferFileFilterEventHandler.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventHandler.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/offers/ZyrdtrFileResponderRecords.h"
#include "engine/transfer/responder/tests/FileValidationFakes.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "engine/transfer/responder/tests/ResponderOutputRecorder.h"
#include "engine/transfer/tests/TransferTestFile.h"
#include "sefo/io/SefoFileAttributes.h"
#include "testsupport/RunCommand.h"

namespace zyrdtr_file_responder_test {

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::ZyrdtFile;
using _zyr::driver::transfer::ZyrdtFileRef;
using _zyr::driver::transfer::responder::ZyrdtrFileOffer;
using _zyr::driver::transfer::responder::ZyrdtrFileResponder;
using _zyr::driver::transfer::responder::ZyrdtrFileResponderFiles;
using _zyr::driver::transfer::responder::ZyrdtrFileValidationSite;
using validationtest::FakeOffer;
using validationtest::FakeSite;

// The records' side: one offer per file and what the manager heard, as
// "name sequence reason".
class FakeFiles : public ZyrdtrFileResponderFiles {
public:
    FakeSite site;
    std::map<const ZyrdtFile*, FakeOffer> offers;
    std::vector<std::string> notices;
    uint64_t removedAmount = 0;
    // When set, each notice also says how many answers were queued by then.
    std::function<size_t()> answersQueued;

    // The record keeps the abort reason the responder stores.
    ZyrdtrFileOffer& offerOf(ZyrdtFile& file) override {
        FakeOffer& offer = offers[&file];
        offer.abortReason = file.getAbortReason();
        return offer;
    }
    ZyrdtrFileValidationSite& validationSite() override { return site; }
    bool hasDigest(ZyrdtFile& file) override { return offers[&file].digest; }
    uint16_t takeDeletingResultReason(ZyrdtFile& file) override {
        const uint16_t reason = offers[&file].deletingReason;
        offers[&file].deletingReason = 0;
        return reason;
    }
    std::unique_ptr<sefo::io::SefoFileAttributes> destinationAttributes(ZyrdtFile&) override { return nullptr; }
    void notifyFilePreConfirming(ZyrdtFile& f) override { note("pre-confirming", f); }
    void notifyFilePreConfirmed(ZyrdtFile& f) override {
        note("pre-confirmed", f);
        if (whenPreConfirmed) whenPreConfirmed(f);
    }
    void notifyFileConfirming(ZyrdtFile& f) override { note("confirming", f); }
    void notifyFileAccepted(ZyrdtFile& f) override { note("accepted", f); }
    void admitData(ZyrdtFile&) override {}
    void notifyFileCompleted(ZyrdtFile& f, uint16_t reason) override { note("completed", f, reason); }
    void notifyFileRejected(ZyrdtFile& f, uint16_t reason) override { note("rejected", f, reason); }
    void removeFileAmount(uint64_t amount) override { removedAmount += amount; }
    void lookAhead(const std::vector<ZyrdtFileRef>& run) override {
        for (const ZyrdtFileRef& f : run) note("looked", *f);
        std::lock_guard<std::mutex> guard(lock);
        lookers.insert(lookers.end(), run.size(), std::this_thread::get_id());
        looked.notify_all();
    }
    // Until count files were looked at ahead, or the bound passed.
    bool waitForLooks(size_t count) {
        std::unique_lock<std::mutex> guard(lock);
        return looked.wait_for(guard, std::chrono::seconds(10), [&] { return lookers.size() >= count; });
    }

    // The looking-ahead thread notes beside the worker.
    std::mutex lock;
    std::condition_variable looked;
    std::vector<std::thread::id> lookers;
    std::function<void(ZyrdtFile&)> whenPreConfirmed;

private:
    void note(const char* name, const ZyrdtFile& f, int reason = -1) {
        std::string line = std::string(name) + " " + std::to_string(f.getSequence());
        if (reason >= 0) line += " " + std::to_string(reason);
        if (answersQueued) line += " after " + std::to_string(answersQueued()) + " answers";
        std::lock_guard<std::mutex> guard(lock);
        notices.push_back(line);
    }
};

// The responder set up over the given records, once the manager is.
class RunningResponderRig : public transfertest::ResponderManagerRig {
protected:
    void startResponder(ZyrdtrFileResponderFiles* records) {
        manager.setDataChunkReceiverState(&m.receiver);
        manager.setDataChunkWriterState(&m.writer);
        manager.setFileResponderState(&responder.getState());
        manager.notifyLoading();
        manager.notifyLoaded();
        responder.setManager(&manager);
        responder.setSessionResponder(&session);
        responder.setFiles(records);
        responder.setup();
    }

    ZyrdtrFileResponder responder;
};

class ResponderTest : public RunningResponderRig {
protected:
    void setUpResponder() {
        setUpManager();
        startResponder(&files);
    }
    // Starts the responder's thread, told when it has finished.
    void startWatched() {
        responder.getState().addOnFinished([this] {
            std::lock_guard<std::mutex> guard(finishLock);
            finished.notify_all();
        });
        responder.start();
    }
    // Until the responder started by startWatched has finished, or the
    // bound passed.
    bool waitUntilFinished() {
        std::unique_lock<std::mutex> guard(finishLock);
        return finished.wait_for(guard, std::chrono::seconds(10), [this] { return responder.getState().isFinished(); });
    }
    // A file offered with the given destination (none when not given).
    ZyrdtFile* file(uint32_t sequence,
                    std::optional<_zyr::driver::transfer::responder::ZyrdtrDestinationKind> dest = std::nullopt) {
        held.push_back(transfertest::TestFile::make(5000, sequence));
        ZyrdtFile* f = held.back().get();
        FakeOffer& offer = files.offers[f];
        offer.sequence = sequence;
        offer.path = "/d/f" + std::to_string(sequence);
        if (dest) files.site.disk[offer.path] = *dest;
        return f;
    }
    std::vector<std::string> answers() const {
        std::vector<std::string> out;
        for (const auto& a : session.answers)
            out.push_back(std::string(1, a.phase) + " " + std::to_string(a.sequence) + " " + std::to_string(a.reason) +
                          " " + std::to_string(a.acknowledged));
        return out;
    }

    FakeFiles files;
    std::vector<ZyrdtFileRef> held;
    std::mutex finishLock;
    std::condition_variable finished;
};

TEST_F(ResponderTest, AnswersBothOffersThenEndsAfterTheFin) {
    setUpResponder();
    ZyrdtFile* f = file(1);
    responder.notifyPreConfirming(f, 0);
    EXPECT_EQ(responder.perform(), 0);
    responder.notifyConfirming(f);
    EXPECT_EQ(responder.perform(), 0);
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 0 0", "c 1 0 0"}));
    EXPECT_EQ(files.notices,
              (std::vector<std::string>{"pre-confirming 1", "pre-confirmed 1", "confirming 1", "accepted 1"}));
    // Nothing left and no end yet: the worker waits and flushes.
    EXPECT_EQ(responder.perform(), ZyrdtrFileResponder::STEP_IDLE_);
    const int flushes = session.flushes;
    EXPECT_GE(flushes, 1);
    responder.notifyFin();
    EXPECT_EQ(responder.perform(), 127);
    EXPECT_EQ(session.flushes, flushes + 1);
    EXPECT_TRUE(responder.getState().isFinished());
    ASSERT_FALSE(events.calls.empty());
    EXPECT_EQ(events.calls.back(), "listed 0");
}

// The records keep where a file lies for the checks of its one judgement
// and are told to let go at its start and end: kept, the place checked for
// one file stood for the next one whose record took the first one's freed
// memory, however its directory had changed in between.
TEST_F(ResponderTest, EachJudgementLetsGoOfWhereItsFileLay) {
    setUpResponder();
    for (uint32_t sequence : {1u, 2u}) {
        const int before = files.site.checkedPlacesForgotten;
        responder.notifyPreConfirming(file(sequence), 0);
        responder.perform();
        EXPECT_EQ(files.site.checkedPlacesForgotten, before + 2) << sequence;
    }
}

// The records settled at their first offer are let go by the thread that
// offers, a run at a time, and those left by the judgement's end: none is
// freed on the judgement's thread on the way, none outlives the end. One
// that goes on to its confirmation is let go of by the judgement at once,
// as its writer and locks may go with it.
TEST_F(ResponderTest, RecordsSettledAtTheirFirstOfferAreLetGoByTheOffersAndTheEnd) {
    setUpResponder();
    const int before = transfertest::filesDeleted();
    for (uint32_t sequence = 1; sequence <= 64; ++sequence) responder.notifyPreConfirming(file(sequence), 0x9006);
    held.clear();
    EXPECT_EQ(responder.perform(), 0);
    EXPECT_EQ(session.answers.size(), 64u);
    EXPECT_EQ(transfertest::filesDeleted() - before, 0);
    responder.notifyPreConfirming(file(65), 0);
    EXPECT_EQ(transfertest::filesDeleted() - before, 64);
    held.clear();
    EXPECT_EQ(responder.perform(), 0);
    EXPECT_EQ(transfertest::filesDeleted() - before, 65);
    responder.notifyPreConfirming(file(66), 0x9006);
    held.clear();
    responder.notifyFin();
    uint8_t step = 0;
    for (int i = 0; i < 10 && step != 127; ++i) step = responder.perform();
    EXPECT_EQ(step, 127);
    EXPECT_EQ(transfertest::filesDeleted() - before, 66);
}

TEST_F(ResponderTest, AnOffersAbortReasonIsItsAnswer) {
    setUpResponder();
    ZyrdtFile* f = file(3);
    responder.notifyPreConfirming(f, 0x9006);
    responder.perform();
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 3 36870 0"}));
    EXPECT_EQ(files.notices.back(), "rejected 3 36870");
}

TEST_F(ResponderTest, SkipsAndResumesReachTheManager) {
    v.isResuming = true;
    setUpResponder();
    ZyrdtFile* resumed = file(1, validationtest::regularFile(1000));
    files.offers[resumed].resumeRequested = true;
    ZyrdtFile* device = file(2);
    files.offers[device].device = true;
    for (ZyrdtFile* f : {resumed, device}) responder.notifyPreConfirming(f, 0);
    responder.perform();
    responder.perform();
    responder.notifyConfirming(resumed);
    responder.perform();
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 8195 1000", "p 2 12287 0", "c 1 9217 1000"}));
    EXPECT_EQ(files.removedAmount, 1000u);
    EXPECT_EQ(files.notices[3], "completed 2 12287");
}

// Each file is in the state its answer puts it in (ended when skipped or
// refused, pre-confirmed, accepted) before the answer is queued: the peer's
// next step may come at once (its confirmation, its chunks, or the end of
// the session once it has every answer), and must find the file so.
TEST_F(ResponderTest, AFileIsInItsAnswersStateBeforeTheAnswerIsQueued) {
    setUpResponder();
    files.answersQueued = [this] { return session.answers.size(); };
    ZyrdtFile* device = file(1);
    files.offers[device].device = true;
    ZyrdtFile* refused = file(2);
    ZyrdtFile* taken = file(3);
    responder.notifyPreConfirming(device, 0);
    responder.notifyPreConfirming(refused, 0x9006);
    responder.notifyPreConfirming(taken, 0);
    for (int i = 0; i < 3; ++i) responder.perform();
    responder.notifyConfirming(taken);
    responder.perform();
    EXPECT_EQ(files.notices,
              (std::vector<std::string>{"pre-confirming 1 after 0 answers", "pre-confirming 2 after 0 answers",
                                        "pre-confirming 3 after 0 answers", "completed 1 12287 after 0 answers",
                                        "rejected 2 36870 after 1 answers", "pre-confirmed 3 after 2 answers",
                                        "confirming 3 after 3 answers", "accepted 3 after 3 answers"}));
}

TEST_F(ResponderTest, AFullResponseQueueIsWaitedFor) {
    setUpResponder();
    session.refusals = 2;
    responder.notifyPreConfirming(file(1), 0);
    responder.perform();
    EXPECT_EQ(session.waits, 2);
    EXPECT_EQ(answers().size(), 1u);
}

TEST_F(ResponderTest, ConfirmWaitsForBothDigestsInEitherOrder) {
    v.getCopyModeEnum = ZyrdtCopyMode::DIFF_STRICT;
    setUpResponder();
    ASSERT_TRUE(responder.isLockMode());
    ZyrdtFile* early = file(1, validationtest::regularFile());
    ZyrdtFile* late = file(2, validationtest::regularFile());
    for (ZyrdtFile* f : {early, late}) {
        responder.notifyPreConfirming(f, 0);
        responder.perform();
    }
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 8193 0", "p 2 8193 0"}));

    // The peer's digest of the first comes before the destination's.
    files.offers[early].digest = true;
    responder.notifyConfirming(early);
    EXPECT_EQ(responder.perform(), ZyrdtrFileResponder::STEP_IDLE_);
    ZyrdtFileRef digesting = responder.getNextFileCalculatingDigest();
    ASSERT_EQ(digesting.get(), early);
    // One file at a time goes to the calculator.
    EXPECT_FALSE(responder.getNextFileCalculatingDigest());
    files.offers[early].digestCalculated = true;
    responder.notifyFileDigestCalculationFinished();
    EXPECT_EQ(responder.perform(), 0);

    // The destination's digest of the second comes first.
    ASSERT_EQ(responder.getNextFileCalculatingDigest().get(), late);
    responder.notifyFileDigestCalculationFinished();
    EXPECT_EQ(answers().size(), 3u);
    files.offers[late].digest = files.offers[late].digestCalculated = true;
    files.offers[late].digestsEqual = false;
    responder.notifyConfirming(late);
    EXPECT_EQ(responder.perform(), 0);
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 8193 0", "p 2 8193 0", "c 1 11266 0", "c 2 0 0"}));
}

TEST_F(ResponderTest, AChangedBlockSizeIsAnnouncedAfterTheNextAnswer) {
    setUpResponder();
    const uint32_t initial = manager.getInitialHeaderBlockSize();
    responder.notifyPreConfirming(file(1), 0);
    responder.perform();
    EXPECT_EQ(session.headerSizesUsed, (std::vector<uint32_t>{initial}));
    responder.notifyBlockSize(initial);
    responder.notifyBlockSize(initial + 512);
    EXPECT_EQ(session.headerSizesUsed.size(), 1u);
    responder.notifyPreConfirming(file(2), 0);
    responder.perform();
    EXPECT_EQ(session.headerSizesUsed, (std::vector<uint32_t>{initial, initial + 512}));
}

TEST_F(ResponderTest, DeleteBeforeHoldsEveryAnswer) {
    v.isSyncEx = v.isSyncExRsyncCompatible = v.isSyncExDeleteBefore = true;
    v.isSyncExDeleteExtraneousFromDestination = true;
    setUpResponder();
    responder.notifyPreConfirming(file(1), 0);
    EXPECT_EQ(responder.perform(), ZyrdtrFileResponder::STEP_WAIT_);
    EXPECT_TRUE(answers().empty());
}

TEST_F(ResponderTest, AnIdleWorkerSleepsUntilAnOfferComes) {
    setUpResponder();
    responder.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Stepping every 2 ms would have flushed about 150 times.
    EXPECT_LE(session.flushes, 30);
    responder.notifyPreConfirming(file(1), 0);
    for (int i = 0; i < 200 && session.answers.empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 0 0"}));
    responder.notifyFin();
    for (int i = 0; i < 200 && !responder.getState().isFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(responder.getState().isFinished());
}

// A running responder that falls behind the offers has their destinations
// looked at on a thread of its own, in the order the offers came and each
// before its judgement, and answers them in that order.
TEST_F(ResponderTest, AWorkerBehindHasTheOffersLookedAtAheadOnAThreadOfItsOwn) {
    setUpResponder();
    constexpr uint32_t OFFERS = 200;
    // The worker is held in its first judgement until every later offer
    // was looked at.
    bool held = false;
    files.whenPreConfirmed = [&](ZyrdtFile& f) {
        if (f.getSequence() == 1) held = files.waitForLooks(OFFERS - 1);
    };
    startWatched();
    for (uint32_t sequence = 1; sequence <= OFFERS; ++sequence) responder.notifyPreConfirming(file(sequence), 0);
    responder.notifyFin();
    ASSERT_TRUE(waitUntilFinished());
    std::vector<std::string> expected;
    for (uint32_t sequence = 1; sequence <= OFFERS; ++sequence)
        expected.push_back("p " + std::to_string(sequence) + " 0 0");
    EXPECT_EQ(answers(), expected);
    std::lock_guard<std::mutex> guard(files.lock);
    std::vector<uint32_t> looked;
    for (const std::string& notice : files.notices) {
        if (notice.rfind("looked ", 0) == 0) looked.push_back(static_cast<uint32_t>(std::stoul(notice.substr(7))));
        // Every offer behind the first judgement is looked at before it is
        // judged (the first may come to the worker unlooked).
        if (notice.rfind("pre-confirmed ", 0) == 0 && notice != "pre-confirmed 1") {
            const uint32_t judged = static_cast<uint32_t>(std::stoul(notice.substr(14)));
            EXPECT_NE(std::find(looked.begin(), looked.end(), judged), looked.end())
                << "judged before it was looked at: " << notice;
        }
    }
    EXPECT_TRUE(held) << "the offers behind the worker were not looked at ahead";
    ASSERT_GE(looked.size(), OFFERS - 1);
    // In the offers' order, each once.
    for (size_t i = 0; i < looked.size(); ++i) EXPECT_EQ(looked[i], OFFERS - looked.size() + 1 + i);
    for (const std::thread::id& looker : files.lookers) EXPECT_NE(looker, std::this_thread::get_id());
}

}  // namespace zyrdtr_file_responder_test

namespace zyrdtr_file_responder_test {

TEST(ZyrdtrFileSequenceGenerator, NumbersAboveEverySendingSideSequence) {
    _zyr::driver::transfer::responder::ZyrdtrFileSequenceGenerator sequences;
    EXPECT_EQ(sequences.next(), 0x80000001u);
    EXPECT_EQ(sequences.next(), 0x80000002u);
}

}  // namespace zyrdtr_file_responder_test

namespace zyrdtr_file_responder_test {

TEST_F(ResponderTest, CountsEachRoundAndPrintsItsLine) {
    setUpResponder();
    ZyrdtFile* taken = file(1);
    ZyrdtFile* refused = file(2);
    responder.notifyPreConfirming(taken, 0);
    responder.notifyPreConfirming(refused, 0x9006);
    responder.perform();
    responder.perform();
    responder.notifyConfirming(taken);
    responder.perform();
    _zyr::driver::transfer::responder::ZyrdtrFileResponderStatistics s;
    responder.query(s);
    EXPECT_EQ(s.getNumberOfFilesPreConfirming(), 2u);
    EXPECT_EQ(s.getNumberOfFilesPreConfirmed(), 1u);
    EXPECT_EQ(s.getNumberOfFilesErrorPreConfirming(), 1u);
    EXPECT_EQ(s.getNumberOfFilesAccepted(), 1u);
    EXPECT_EQ(s.getPerfPreConfirmSize(), 10000u);
    EXPECT_EQ(s.getPerfConfirmSize(), 5000u);
    testing::internal::CaptureStdout();
    s.printToStd();
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_NE(line.find("FileResponder "), std::string::npos);
    EXPECT_NE(line.find(" usec, 2/1(err 1), 1/1(err 0), sleep 0 usec/0 times, pre-conf 10000 bytes/"),
              std::string::npos)
        << line;
}

}  // namespace zyrdtr_file_responder_test

namespace zyrdtr_file_responder_test {

using _zyr::driver::transfer::responder::ZyrdtrFileRef;
using _zyr::driver::transfer::responder::ZyrdtrFileResponderRecords;

// The responder over the receiving side's own records and manager, on a
// real destination.
class BoundResponderTest : public RunningResponderRig {
protected:
    void start() {
        setUpManager();
        records = std::make_unique<ZyrdtrFileResponderRecords>(manager);
        startResponder(records.get());
    }
    // A regular file of 5 bytes (or a folder) offered, modified at the
    // given time.
    ZyrdtrFileRef offer(const std::string& name, uint32_t sequence, int64_t modified, bool folder = false) {
        ZyrdtrFileRef file = manager.ensureFile(name, sequence, 0, folder ? 0 : 5, folder, false);
        file->setPath(tmp.file(name), "", true, 0, true, 0, folder, false, false, false, "", manager.getDestination());
        file->setModificationRequirements(true, modified);
        return file;
    }
    // The update mode, overwriting without a question.
    void startUpdating() {
        v.getCopyModeEnum = ZyrdtCopyMode::UPDATE;
        v.getOverwriteModeEnum = _zyr::driver::transfer::ZyrdtOverwriteMode::FORCE;
        start();
    }
    // Two offers made in turn and judged one step each.
    void judge(const ZyrdtrFileRef& first, const ZyrdtrFileRef& second) {
        responder.notifyPreConfirming(first.get(), 0);
        responder.notifyPreConfirming(second.get(), 0);
        responder.perform();
        responder.perform();
    }
    std::vector<std::string> answers() const {
        std::vector<std::string> out;
        for (const auto& a : session.answers)
            out.push_back(std::string(1, a.phase) + " " + std::to_string(a.sequence) + " " + std::to_string(a.reason) +
                          " " + std::to_string(a.deleting));
        return out;
    }

    std::unique_ptr<ZyrdtrFileResponderRecords> records;
};

TEST_F(BoundResponderTest, UpdateModeTakesOnlyNewerSources) {
    startUpdating();
    tmp.write("kept", "12345");
    const struct timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimes(tmp.file("kept").c_str(), times), 0);
    ZyrdtrFileRef kept = offer("kept", 1, 1700000000);
    ZyrdtrFileRef fresh = offer("fresh", 2, 1700000000);
    judge(kept, fresh);
    responder.notifyConfirming(fresh.get());
    responder.perform();
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 11265 0", "p 2 0 0", "c 2 0 0"}));
    EXPECT_EQ(fresh->getState(), 0x12);
}

// The judgement takes the look made ahead of it, as its own first look, only
// while nothing beneath a destination was removed or renamed in this
// process since: a file removed through the destination after the look is
// judged as missing, as a file looked at again; one that another program
// removes is found as after any look.
TEST_F(BoundResponderTest, AJudgementTakesTheLookAheadUnlessTheTreeChangedSince) {
    startUpdating();
    const struct timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const char* name : {"removed", "unlinked"}) {
        tmp.write(name, "12345");
        ASSERT_EQ(::utimes(tmp.file(name).c_str(), times), 0);
    }
    ZyrdtrFileRef removed = offer("removed", 1, 1700000000);
    records->lookAhead({removed});
    const std::string root = manager.getDestination()->getBeneathRoot();
    ASSERT_EQ(_zyr::driver::transfer::responder::ZyrdtrBeneathDirectory::open(root, root)->remove("removed", false), 0);
    responder.notifyPreConfirming(removed.get(), 0);
    responder.perform();
    ZyrdtrFileRef unlinked = offer("unlinked", 2, 1700000000);
    records->lookAhead({unlinked});
    ASSERT_EQ(::unlink(tmp.file("unlinked").c_str()), 0);
    responder.notifyPreConfirming(unlinked.get(), 0);
    responder.perform();
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 0 0", "p 2 11265 0"}));
}

// A run of looks made ahead through a directory held from an earlier run is
// given to no judgement once that directory was moved away meanwhile and
// another made in its place: the watch read after the run tells of the
// move, and the judgement looks for itself (finding nothing, where the
// moved directory holds an up-to-date file of that name).
TEST_F(BoundResponderTest, ARunOfLooksAheadThroughADirectoryMovedSinceItWasHeldIsNotTaken) {
    startUpdating();
    ASSERT_EQ(::mkdir(tmp.file("d").c_str(), 0755), 0);
    const struct timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const char* name : {"d/first", "d/kept"}) {
        tmp.write(name, "12345");
        ASSERT_EQ(::utimes(tmp.file(name).c_str(), times), 0);
    }
    ZyrdtrFileRef first = offer("d/first", 1, 1700000000);
    ZyrdtrFileRef kept = offer("d/kept", 2, 1700000000);
    records->lookAhead({first});
    ASSERT_EQ(::rename(tmp.file("d").c_str(), tmp.file("moved").c_str()), 0);
    ASSERT_EQ(::mkdir(tmp.file("d").c_str(), 0755), 0);
    records->lookAhead({kept});
    responder.notifyPreConfirming(kept.get(), 0);
    responder.perform();
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 2 0 0"}));
}

// A judgement that takes the look made ahead at a folder learns from it what
// its own look would have told: a folder found missing is known missing to
// the files offered below it, which are judged without a call (each tried
// to open the folder, twice a file). What another program puts there after
// the looks is found when it is written, as after the judgement's own look:
// here it tells whether the files below looked again.
TEST_F(BoundResponderTest, AFolderALookAheadFoundMissingIsKnownMissingToTheFilesBelowIt) {
    startUpdating();
    ZyrdtrFileRef folder = offer("d", 1, 1700000000, true);
    ZyrdtrFileRef below = offer("d/f", 2, 1700000000);
    records->lookAhead({folder, below});
    ASSERT_EQ(::mkdir(tmp.file("d").c_str(), 0755), 0);
    tmp.write("d/f", "12345");
    const struct timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimes(tmp.file("d/f").c_str(), times), 0);
    judge(folder, below);
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 0 0", "p 2 0 0"}));
}

// Folders the worker's own looks found missing, one below the other, are
// known missing to the looks made ahead at the files below them (each tried
// to open the lower folder), and the files whose looks ahead the judgement
// takes keep the folder known missing to its own later looks below it:
// their notes, more than a look holds, had pushed the folder out, and each
// later look (a file's confirmation among them) opened it again. As above,
// what is put there after the looks tells whether a look was made.
TEST_F(BoundResponderTest, FoldersTheJudgementFoundMissingStayKnownMissingToEveryLookBelowThem) {
    startUpdating();
    constexpr uint32_t AHEAD = 20;
    ZyrdtrFileRef top = offer("top", 1, 1700000000, true);
    ZyrdtrFileRef folder = offer("top/d", 2, 1700000000, true);
    judge(top, folder);
    std::vector<ZyrdtFileRef> below;
    for (uint32_t i = 1; i <= AHEAD; ++i) below.push_back(offer("top/d/f" + std::to_string(i), 2 + i, 1700000000));
    ZyrdtrFileRef last = offer("top/d/last", 3 + AHEAD, 1700000000);
    ASSERT_EQ(::mkdir(tmp.file("top").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(tmp.file("top/d").c_str(), 0755), 0);
    const struct timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const char* name : {"top/d/f1", "top/d/last"}) {
        tmp.write(name, "12345");
        ASSERT_EQ(::utimes(tmp.file(name).c_str(), times), 0);
    }
    records->lookAhead(below);
    below.push_back(last);
    for (const ZyrdtFileRef& file : below) {
        responder.notifyPreConfirming(file.get(), 0);
        responder.perform();
    }
    std::vector<std::string> expected;
    for (uint32_t sequence = 1; sequence <= 3 + AHEAD; ++sequence)
        expected.push_back("p " + std::to_string(sequence) + " 0 0");
    EXPECT_EQ(answers(), expected);
}

// The runs the traced test below looks at ahead, each of FILES_A_RUN files
// in one directory.
constexpr size_t LOOK_AHEAD_RUNS = 4;
constexpr size_t FILES_A_RUN = 16;

TEST_F(BoundResponderTest, DISABLED_LooksAheadUnderTrace) {
    startUpdating();
    ASSERT_EQ(::mkdir(tmp.file("d").c_str(), 0755), 0);
    uint32_t sequence = 0;
    for (size_t run = 0; run < LOOK_AHEAD_RUNS; ++run) {
        std::vector<ZyrdtFileRef> files;
        for (size_t i = 0; i < FILES_A_RUN; ++i) {
            const std::string name = "d/f" + std::to_string(++sequence);
            tmp.write(name, "12345");
            files.push_back(offer(name, sequence, 1700000000));
        }
        records->lookAhead(files);
        for (const ZyrdtFileRef& file : files) {
            EXPECT_TRUE(static_cast<_zyr::driver::transfer::responder::ZyrdtrFile&>(*file).takeAheadLook());
        }
    }
}

// A run of offers looked at ahead of their judgement reads the watch of the
// directory they lie in once, after their looks, instead of once before
// each look: a mirror with nothing to do made as many watch reads as files.
TEST(ZyrdtrFileResponderLookAhead, ARunOfLooksReadsItsDirectorysWatchOnce) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const std::string trace = dir.file("calls");
    // LeakSanitizer cannot run under ptrace.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    const auto r = zyrtest::runCommand({"env", asanOptions, "strace", "-f", "-qq", "-e", "trace=ioctl", "-o", trace,
                                        self, "--gtest_also_run_disabled_tests",
                                        "--gtest_filter=BoundResponderTest.DISABLED_LooksAheadUnderTrace"});
    const std::string lines = zyrtest::readFile(trace);
    if (r.status != 0 && lines.find("PTRACE") != std::string::npos) GTEST_SKIP() << "ptrace is not allowed here";
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    size_t reads = 0;
    for (size_t at = lines.find("FIONREAD"); at != std::string::npos; at = lines.find("FIONREAD", at + 1)) ++reads;
    // One a run, and a few as the directory is first watched; a read before
    // each look would make one a file.
    EXPECT_LE(reads, LOOK_AHEAD_RUNS + 4) << lines;
    EXPECT_GE(reads, LOOK_AHEAD_RUNS) << lines;
}

namespace ia = _zyr::driver::transfer::interaction;

// Answers each question of its kind once it removed the file given, as a
// user who changes the destination while a question is open.
template <class Handler, class Event>
class RemovingBeforeAnswer : public Handler {
public:
    using Answer = std::function<sefo::util::interaction::SefoInteractiveEventResponse*()>;
    RemovingBeforeAnswer(std::string removed, Answer answer)
        : _removed(std::move(removed)), _answer(std::move(answer)) {}

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(const Event&) override {
        ::unlink(_removed.c_str());
        return _answer();
    }

private:
    std::string _removed;
    Answer _answer;
};

// A question the judgement asks drops the looks made ahead before its
// answer: what the user changed while it was open is looked at again.
TEST_F(BoundResponderTest, AQuestionDropsTheLooksMadeAheadBeforeItsAnswer) {
    startUpdating();
    const struct timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const char* name : {"asked", "overwrite", "filtered"}) {
        tmp.write(name, "12345");
        ASSERT_EQ(::utimes(tmp.file(name).c_str(), times), 0);
    }
    ZyrdtrFileRef asked = offer("asked", 1, 1700000000);
    ZyrdtrFileRef overwrite = offer("overwrite", 2, 1700000000);
    ZyrdtrFileRef filtered = offer("filtered", 3, 1700000000);
    RemovingBeforeAnswer<ia::ZyrdtOverwriteConfirmationEventHandler, ia::ZyrdtOverwriteConfirmationEvent> overwrites(
        tmp.file("overwrite"),
        [] { return ia::ZyrdtOverwriteConfirmationEventResponse::createInstance(false, false); });
    manager.setOverwriteConfirmationEventHandler(&overwrites);
    records->lookAhead({overwrite});
    records->requestConfirmUI(records->offerOf(*asked));
    responder.notifyPreConfirming(overwrite.get(), 0);
    responder.perform();
    RemovingBeforeAnswer<ia::VuriTransferFileFilterEventHandler, ia::VuriTransferFileFilterEvent> filters(
        tmp.file("filtered"), [] { return ia::VuriTransferFileFilterEventResponse::createInstance(true); });
    manager.setFileFilterEventHandler(&filters);
    records->lookAhead({filtered});
    records->requestConfirmFF(records->offerOf(*asked));
    // The judgement itself asks no question.
    manager.setFileFilterEventHandler(nullptr);
    responder.notifyPreConfirming(filtered.get(), 0);
    responder.perform();
    manager.setOverwriteConfirmationEventHandler(nullptr);
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 2 0 0", "p 3 0 0"}));
}

// The judgement answers from what lies beneath the destination: a file
// reached only through a directory link that leads out of it is not there,
// however new, and stays as it was; a file beneath it is judged from the
// judgement's own look.
TEST_F(BoundResponderTest, UpdateModeJudgesNoFileThroughADirectoryLinkOutOfTheDestination) {
    startUpdating();
    zyrtest::TempDir outside;
    outside.write("f", "12345");
    tmp.write("kept", "12345");
    const struct timeval newer[2] = {{1800000000, 0}, {1800000000, 0}};
    ASSERT_EQ(::utimes(outside.file("f").c_str(), newer), 0);
    ASSERT_EQ(::utimes(tmp.file("kept").c_str(), newer), 0);
    ASSERT_EQ(::symlink(outside.path().c_str(), tmp.file("d").c_str()), 0);
    ZyrdtrFileRef linked = offer("d/f", 1, 1700000000);
    ZyrdtrFileRef kept = offer("kept", 2, 1700000000);
    judge(linked, kept);
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 0 0", "p 2 11265 0"}));
    EXPECT_FALSE(linked->hasFileAttributes()) << "nothing was read through the link";
    EXPECT_TRUE(kept->hasFileAttributes());
    EXPECT_EQ(zyrtest::readFile(outside.file("f")), "12345");
}

// A peer that made "x" a link to a file outside the destination learns
// nothing of that file from the answers to a regular file "x": with resume
// no position, and with the overwrite question the link's own attributes.
class LinkedOfferTest : public BoundResponderTest {
protected:
    // A side that asks no local user: the question goes to the peer.
    void startAskingThePeer() {
        parts.session.setNegotiatedProtocolVersion(newest());
        driver = std::make_unique<_zyr::driver::transfer::session::ZyrdtSessionDriver>(
            &parts.intercepter, &parts.handler, nullptr, &parts.session, false, false, false, nullptr);
        manager.bind(&session);
        manager.setup(driver.get(), node, nullptr);
        manager.setEventListener(&events);
        records = std::make_unique<ZyrdtrFileResponderRecords>(manager);
        startResponder(records.get());
    }
    // A regular file of 5000 bytes offered at name and judged.
    void judgeOffer(const std::string& name, uint32_t sequence, bool resume = false) {
        ZyrdtrFileRef file = manager.ensureFile(name, sequence, 0, 5000, false, false);
        file->setPath(tmp.file(name), "", true, 0, true, 0, false, false, false, false, "", manager.getDestination());
        file->setResumeRequested(resume);
        responder.notifyPreConfirming(file.get(), 0);
        responder.perform();
    }
    void offerOverLink(bool resume) {
        outside.write("secret", std::string(4000, 's'));
        ASSERT_EQ(::symlink(outside.file("secret").c_str(), tmp.file("x").c_str()), 0);
        startAskingThePeer();
        judgeOffer("x", 1, resume);
        ASSERT_EQ(session.answers.size(), 1u);
    }
    zyrtest::TempDir outside;
};

TEST_F(LinkedOfferTest, NoResumePositionIsTakenThroughTheLink) {
    v.isResuming = true;
    v.getOverwriteModeEnum = _zyr::driver::transfer::ZyrdtOverwriteMode::FORCE;
    offerOverLink(true);
    EXPECT_NE(session.answers[0].reason, 0x2003);
    EXPECT_EQ(session.answers[0].acknowledged, 0u);
}

TEST_F(LinkedOfferTest, TheOverwriteQuestionGetsTheLinksOwnAttributes) {
    offerOverLink(false);
    EXPECT_EQ(session.answers[0].reason, 0x2002);
    EXPECT_TRUE(session.answers[0].attributes);
    EXPECT_EQ(session.answers[0].attributesSize, outside.file("secret").size());
}

// The attributes the overwrite question sends are those of the entry the
// look beneath the destination found, not of whatever a look by its path
// meets after it: with the folder on the way swapped for a link out
// meanwhile, that look told the peer of a file outside, or, where nothing
// was there, ended the whole transfer (0xFFFE) with a file not found.
TEST_F(LinkedOfferTest, TheOverwriteQuestionGetsTheAttributesOfTheEntryLookedAtBeneathTheDestination) {
    constexpr int FILES = 400;
    ASSERT_EQ(::mkdir(tmp.file("d").c_str(), 0755), 0);
    for (int i = 0; i < FILES; ++i) {
        tmp.write("d/x" + std::to_string(i), std::string(3000, 'x'));
        if (i % 2 == 0) outside.write("x" + std::to_string(i), std::string(4000, 's'));
    }
    startAskingThePeer();
    std::atomic<bool> stop{false};
    std::thread racer([&] {
        while (!stop) {
            if (::rename(tmp.file("d").c_str(), tmp.file("d.aside").c_str()) != 0) continue;
            (void)::symlink(outside.path().c_str(), tmp.file("d").c_str());
            std::this_thread::yield();
            (void)::unlink(tmp.file("d").c_str());
            (void)::rename(tmp.file("d.aside").c_str(), tmp.file("d").c_str());
        }
    });
    for (int i = 0; i < FILES; ++i) {
        try {
            judgeOffer("d/x" + std::to_string(i), static_cast<uint32_t>(i + 1));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "d/x" << i << ": " << e.what();
        }
    }
    stop = true;
    racer.join();
    for (const auto& answer : session.answers)
        if (answer.attributes) EXPECT_EQ(answer.attributesSize, 3000u) << answer.sequence;
}

TEST_F(BoundResponderTest, SyncModeGivesAConflictingDirectoryBeneathTheDestinationUpToTheFile) {
    v.getCopyModeEnum = ZyrdtCopyMode::SYNC;
    v.getOverwriteModeEnum = _zyr::driver::transfer::ZyrdtOverwriteMode::FORCE;
    v.isUseProperCopyAndSync = true;
    start();
    transfertest::ResponderOutputRecorder output;
    manager.setOutputListener(&output);
    ASSERT_EQ(::mkdir(tmp.file("d").c_str(), 0700), 0);
    tmp.write("d/inner", "x");
    ZyrdtrFileRef file = offer("d", 1, 1700000000);
    responder.notifyPreConfirming(file.get(), 0);
    responder.perform();
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 0 12284"}));
    // The file's commit replaces the directory: until then it stays whole.
    EXPECT_EQ(zyrtest::readFile(tmp.file("d/inner")), "x");
    // Each deleted entry reaches the output listener, whose server line
    // says "FileDeleted".
    int deleted = 0;
    for (const auto& r : output.reports) deleted += r.call == "conflictedDeleted" ? 1 : 0;
    EXPECT_EQ(deleted, 2) << "the directory and the file in it";
    manager.setOutputListener(nullptr);
}

// The names in a directory, sorted.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A directory offered where the destination holds a file takes the file's
// place at its acceptance, empty, with the same deletion told, in the copy
// mode that mirrors and in the rsync-compatible synchronisation with
// deletion alike: a transfer broken before anything is written into it (or,
// rsync-compatible, before its operation makes it) leaves the new
// directory, not an empty path.
class MirroringResponderTest : public BoundResponderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MirroringResponderTest, PutsADirectoryInTheConflictingFilesPlaceInOneStep) {
    if (GetParam()) {
        v.isSyncEx = v.isSyncExRsyncCompatible = v.isSyncExDeleteExtraneousFromDestination = true;
    } else {
        v.getCopyModeEnum = ZyrdtCopyMode::SYNC;
        v.getOverwriteModeEnum = _zyr::driver::transfer::ZyrdtOverwriteMode::FORCE;
    }
    v.isUseProperCopyAndSync = true;
    start();
    transfertest::ResponderOutputRecorder output;
    manager.setOutputListener(&output);
    tmp.write("d", "the old file");
    const std::vector<std::string> before = namesIn(tmp.path());
    ZyrdtrFileRef file = manager.ensureFile("d", 1, 0, 0, true, false);
    file->setPath(tmp.file("d"), "", true, 0, true, 0, false, false, false, false, "", manager.getDestination());
    responder.notifyPreConfirming(file.get(), 0);
    responder.perform();
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 0 12284"}));
    struct stat st {};
    ASSERT_EQ(::lstat(tmp.file("d").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(namesIn(tmp.file("d")).empty());
    EXPECT_EQ(namesIn(tmp.path()), before) << "nothing left beside it";
    int deleted = 0;
    for (const auto& r : output.reports) deleted += r.call == "conflictedDeleted" ? 1 : 0;
    EXPECT_EQ(deleted, 1);
    manager.setOutputListener(nullptr);
}

INSTANTIATE_TEST_SUITE_P(SyncModeOrRsyncCompatible, MirroringResponderTest, ::testing::Bool());

// What the mirror may delete beneath a destination directory is decided by
// the first judgement of an offer: a file accepted in a directory's place
// holds it for its commit, a directory offered as a directory, or anything
// offered beneath one, lets what lies beneath go; before that it waits.
TEST_F(BoundResponderTest, AJudgedOfferDecidesWhatTheMirrorMayDeleteBeneathIt) {
    using Above = _zyr::driver::transfer::responder::ZyrdtrReplacedDirectories::Above;
    v.getCopyModeEnum = ZyrdtCopyMode::SYNC;
    v.getOverwriteModeEnum = _zyr::driver::transfer::ZyrdtOverwriteMode::FORCE;
    v.isUseProperCopyAndSync = true;
    start();
    auto& directories = manager.getReplacedDirectories();
    directories.follow();
    for (const char* name : {"d", "e", "f", "f/g"}) ::mkdir(tmp.file(name).c_str(), 0700);
    for (const char* name : {"d/x", "e/x", "f/x"}) tmp.write(name, "x");
    const std::string root = manager.getDestination()->getBeneathRoot();
    for (const char* below : {"d/x", "e/x", "f/x", "f/g/x"})
        EXPECT_EQ(directories.above(root, below), Above::UNDECIDED);

    ZyrdtrFileRef file = offer("d", 1, 1700000000);
    ZyrdtrFileRef directory = manager.ensureFile("e", 2, 0, 0, true, false);
    directory->setPath(tmp.file("e"), "", true, 0, true, 0, false, false, false, false, "", manager.getDestination());
    ZyrdtrFileRef beneath = offer("f/g/new", 3, 1700000000);
    responder.notifyPreConfirming(file.get(), 0);
    responder.notifyPreConfirming(directory.get(), 0);
    responder.notifyPreConfirming(beneath.get(), 0);
    for (int i = 0; i < 3; ++i) responder.perform();
    EXPECT_EQ(answers(), (std::vector<std::string>{"p 1 0 12284", "p 2 0 0", "p 3 0 0"}));
    EXPECT_EQ(directories.above(root, "d/x"), Above::REPLACED);
    EXPECT_EQ(zyrtest::readFile(tmp.file("d/x")), "x");
    for (const char* below : {"e/x", "f/x", "f/g/x"}) EXPECT_EQ(directories.above(root, below), Above::NOTHING);
}

}  // namespace zyrdtr_file_responder_test
