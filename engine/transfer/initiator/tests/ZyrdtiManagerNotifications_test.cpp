/*
 * Calls a manager's notifications for files and mirrored entries directly and compares what comes
 * out: the records the output listener gets, the steps the event listener hears, the counters, and
 * the map of what is in work. Options go into v before setUpManager; a file is then put into the
 * map and moved through its steps until an outcome is reported, which usually counts it and takes
 * it out of the map. Supply finished and write finished are two ends that may come in either order
 * or at the same time, and the second completes the file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFile.h"
#include "engine/transfer/initiator/tests/ManagerRig.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::transfer::ZyrdtOutputRecord;
using _zyr::driver::transfer::initiator::ZyrdtiSource;
using _zyr::driver::transfer::initiator::ZyrdtiSyncFile;
using sefo::_rt::SefoNullPointerException;
using transfertest::OutputReport;

namespace zyrdti_manager_notifications_test {

class Notifications : public transfertest::ManagerRig {
protected:
    void SetUp() override {
        ManagerRig::SetUp();
        v.bufferSize = 1 << 20;
    }
    // A file put into work and accepted by the peer.
    ZyrdtiFileRef accepted(uint32_t sequence, size_t size = 10) {
        // The returned reference keeps the record alive after the manager has let it go, so a test
        // can still read its state. The put is checked with EXPECT because ASSERT returns without
        // a value and cannot be used in a function that has a result.
        ZyrdtiFileRef f = file(sequence, size);
        EXPECT_TRUE(manager.putFile(f.get()));
        manager.notifyFileAccepted(f.get());
        return f;
    }
    // A file put into work through the steps before the peer accepts it.
    void confirming(const ZyrdtiFileRef& f) {
        ASSERT_TRUE(manager.putFile(f.get()));
        manager.notifyFileWaiting(f.get());
        manager.notifyFilePreConfirming(f.get());
        manager.notifyFilePreConfirmed(f.get());
        manager.notifyFileConfirming(f.get());
    }
    // Writes the reports in the order they came, as call, sequence, status word and reason in
    // decimal: file 1 completed with 0x2C0E reads "completed 1 OK 11278". Transfer records are
    // listed as well as outcomes.
    std::vector<std::string> outcomes() const {
        std::vector<std::string> seen;
        for (const OutputReport& r : output.reports) {
            seen.push_back(r.call + " " + std::to_string(r.sequence) + " " + r.status + " " + std::to_string(r.reason));
        }
        return seen;
    }
};

// Supply finished and the peer's write-finished notice complete a file
// whichever comes second, with the notice's reason either way: a file the
// peer had already (0x2C0E) is no plain completion, however the two race.
TEST_F(Notifications, AFileCompletesOnTheSecondOfItsTwoEnds) {
    setUpManager();
    ZyrdtiFileRef wfinFirst = accepted(1);
    // This notice carries the reason, while supply finished has no argument for one. The manager
    // has to keep 0x2C0E from here until the second end, or file 1 would be recorded with 0.
    manager.notifyFileWFinReceived(wfinFirst.get(), 0x2C0E);
    EXPECT_EQ(wfinFirst->getState(), ZyrdtiFile::STATE_WFIN_RECEIVED_);
    EXPECT_TRUE(output.reports.empty());
    manager.notifyFileSupplyFinished(wfinFirst.get());

    ZyrdtiFileRef plain = accepted(3);
    manager.notifyFileWFinReceived(plain.get(), 0);
    manager.notifyFileSupplyFinished(plain.get());

    ZyrdtiFileRef supplyFirst = accepted(2);
    manager.notifyFileSupplyFinished(supplyFirst.get());
    EXPECT_EQ(supplyFirst->getState(), ZyrdtiFile::STATE_SUPPLY_FINISHED_);
    manager.notifyFileWFinReceived(supplyFirst.get(), 0x2C0E);

    EXPECT_EQ(outcomes(),
              (std::vector<std::string>{"completed 1 OK 11278", "completed 3 OK 0", "completed 2 OK 11278"}));
    EXPECT_EQ(manager.queryFile(1, true), nullptr);
    EXPECT_EQ(manager.queryFile(2, true), nullptr);
    EXPECT_EQ(manager.getNumberOfFilesCompleted(), 1u) << "a remark is no plain completion";
    // File 2 was driven last, so the last three calls are its own. Its completed event carries
    // reason 0 although its record carries 11278: the event does not pass on the peer's remark.
    const std::vector<std::string> calls = events.calls();
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"supply-finished 2 0 0", "wfin 2 0 0", "completed 2 0 0"}));
}

// A file that is longer at its end than it was listed with grew while it
// was sent, whenever it grew after its listing: before its reading ended or
// after, until the peer finished writing it. Its end warns once, whichever
// of its two ends comes second, and its completed event carries the remark
// that the client is told (its record stays a plain "OK"); a file as long
// as listed, or shorter, and a directory give no warning.
TEST_F(Notifications, AFileLongerAtItsEndThanListedWarnsOnce) {
    setUpManager();
    const std::string says = "changed while it was sent: it grew, and the 10 bytes it was listed with were sent.";
    ZyrdtiFileRef grownLate = accepted(1);
    // The files are listed with 10 bytes. File 1 grows to 14 between its ends, file 2 to 11 before
    // both, file 3 stays and file 4 shrinks to 5, so two warnings are due. File 1 is caught only
    // if its length is looked at after supply finished.
    manager.notifyFileSupplyFinished(grownLate.get());
    tmp.write("f1", std::string(14, 'x'));  // after the reading, before the peer's notice
    manager.notifyFileWFinReceived(grownLate.get(), 0);
    ZyrdtiFileRef grownEarly = accepted(2);
    tmp.write("f2", std::string(11, 'x'));
    manager.notifyFileWFinReceived(grownEarly.get(), 0);
    manager.notifyFileSupplyFinished(grownEarly.get());
    ZyrdtiFileRef asListed = accepted(3);
    manager.notifyFileSupplyFinished(asListed.get());
    manager.notifyFileWFinReceived(asListed.get(), 0);
    ZyrdtiFileRef shrunk = accepted(4);
    tmp.write("f4", "short");
    manager.notifyFileSupplyFinished(shrunk.get());
    manager.notifyFileWFinReceived(shrunk.get(), 0);
    const auto warned = containing(says);
    ASSERT_EQ(warned.size(), 2u);
    // The trailing space ends the name, so the search cannot match a longer one such as "./f10".
    EXPECT_NE(warned[0].text.find("./f1 "), std::string::npos) << warned[0].text;
    EXPECT_NE(warned[1].text.find("./f2 "), std::string::npos) << warned[1].text;
    EXPECT_EQ(manager.getNumberOfFilesCompleted(), 4u) << "a grown file is completed all the same";
    std::vector<std::string> completed;
    for (const std::string& call : events.calls()) {
        if (call.rfind("completed ", 0) == 0) completed.push_back(call);
    }
    // This remark goes to the event and not to the record, which keeps reason 0. Unlike the peer's
    // 0x2C0E, it does not keep the file from being counted as completed.
    const std::string grown = std::to_string(ZyrdtiManager::REASON_GROWN_WHILE_SENT_);
    EXPECT_EQ(completed, (std::vector<std::string>{"completed 1 " + grown + " 0", "completed 2 " + grown + " 0",
                                                   "completed 3 0 0", "completed 4 0 0"}));
    EXPECT_EQ(outcomes(), (std::vector<std::string>{"completed 1 OK 0", "completed 2 OK 0", "completed 3 OK 0",
                                                    "completed 4 OK 0"}));
}

// The client counts a file done when it hears it written, and a run killed
// right after resumes from the record: the record says done by then.
TEST_F(Notifications, AFileIsRecordedDoneBeforeItsWriteFinishedIsHeard) {
    // Notes, at the moment the event is heard, the status of the last record written, or "none" if
    // there is none yet. Comparing the two listeners' lists afterwards could not show which of
    // them was told first.
    struct StatusWhenHeard : transfertest::RecordingEvents {
        const transfertest::ManagerOutput* output = nullptr;
        std::vector<std::string> statuses;
        void fileOnWFinReceived(const FileEvent& e) override {
            statuses.push_back(output->reports.empty() ? "none" : output->reports.back().status);
            RecordingEvents::fileOnWFinReceived(e);
        }
    } heard;
    heard.output = &output;
    setUpManager();
    manager.setEventListener(&heard);
    ZyrdtiFileRef f = accepted(1);
    manager.notifyFileSupplyFinished(f.get());
    manager.notifyFileWFinReceived(f.get(), 0);
    EXPECT_EQ(heard.statuses, std::vector<std::string>{"OK"});
    const std::vector<std::string> calls = heard.calls();
    // The record is written ahead, yet the events keep their order: write finished, then
    // completed.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"wfin 1 0 0", "completed 1 0 0"}));
    EXPECT_EQ(manager.getNumberOfFilesCompleted(), 1u);
    EXPECT_EQ(manager.queryFile(1, true), nullptr);
    // The other listener is a local of this test, so the manager gets the fixture's one back
    // before that local is gone.
    manager.setEventListener(&events);
}

TEST_F(Notifications, RacingEndsCompleteEveryFileExactlyOnce) {
    setUpManager();
    constexpr uint32_t kFiles = 200;
    // Holds a reference to each record until both threads are joined. The thread that comes second
    // completes a file and has it taken out of the map, while the other may still be inside its
    // own notification for that file.
    std::vector<ZyrdtiFileRef> files;
    for (uint32_t s = 1; s <= kFiles; ++s) files.push_back(accepted(s));
    // Holds both threads back until both have been made. They then walk the files in the same
    // order at about the same time, which makes them likely to meet on the same record.
    std::atomic<bool> go{false};
    std::thread supplier([&] {
        while (!go) std::this_thread::yield();
        for (auto& f : files) manager.notifyFileSupplyFinished(f.get());
    });
    std::thread session([&] {
        while (!go) std::this_thread::yield();
        for (auto& f : files) manager.notifyFileWFinReceived(f.get(), 0);
    });
    go = true;
    supplier.join();
    session.join();
    // A completion told twice would give more than 200 reports, and one missed by both threads
    // fewer.
    EXPECT_EQ(output.reports.size(), kFiles);
    EXPECT_EQ(manager.getNumberOfFilesCompleted(), kFiles);
}

// The outcome word and the counters of each end.
TEST_F(Notifications, OutcomeWordsAndCounters) {
    setUpManager();
    manager.notifyFileCompleted(accepted(1).get(), 0);
    manager.notifyFileCompleted(accepted(2).get(), 0x0001);
    ZyrdtiFileRef enter = file(3, 0, true, false, true);
    manager.notifyFileCompleted(enter.get(), 0);
    ZyrdtiFileRef directory = file(4, 0, false, false, true);
    manager.notifyFileCompleted(directory.get(), 0);
    // The word follows the reason and not the call: a rejection with 0x8001 is recorded as NG, one
    // with 0x0001 as OK, both under "rejected".
    manager.notifyFileRejected(accepted(5).get(), 0x8001);
    manager.notifyFileRejected(accepted(6).get(), 0x0001);
    manager.notifyFileRejected(file(7, 0, false, true, true).get(), 0x8001);
    manager.notifyFileError(accepted(8).get(), 0x9006, false, false);
    manager.notifyFileError(file(9, 0, true, false, true).get(), 0x9006, true, false);

    EXPECT_EQ(outcomes(), (std::vector<std::string>{"completed 1 OK 0", "completed 2 OK 1", "completed 3 OK 0",
                                                    "completed 4 OK 0", "rejected 5 NG 32769", "rejected 6 OK 1",
                                                    "rejected 7 NG 32769", "error 8 NG 36870", "error 9 NG 36870"}));
    // Not each report is counted: four completions give 2, with a directory count of 1, three
    // rejections give 2 and two errors give 1.
    EXPECT_EQ(manager.getNumberOfFilesCompleted(), 2u);
    EXPECT_EQ(manager.getNumberOfDirectoriesInFilesCompleted(), 1u);
    EXPECT_EQ(manager.getNumberOfFilesRejected(), 2u);
    EXPECT_EQ(manager.getNumberOfFilesError(), 1u);
    EXPECT_EQ(manager.getNumberOfPayloadBytes(), 0u);
    manager.updateNumberOfPayloadBytes(4096);
    EXPECT_EQ(manager.getNumberOfPayloadBytes(), 4096u);
    // Files 7 and 9 are left out because they were not put into the map; their notifications are
    // reported all the same.
    for (uint32_t s : {5u, 6u, 8u}) EXPECT_EQ(manager.queryFile(s, true), nullptr);
}

TEST_F(Notifications, ARetainedFileReportsItsErrorOnce) {
    setUpManager();
    ZyrdtiFileRef f = accepted(1);
    // The last argument keeps the file in the map. The second error is then neither recorded nor
    // counted, though its reason differs: the one record shows 0x9006, which is 36870.
    manager.notifyFileError(f.get(), 0x9006, false, true);
    manager.notifyFileError(f.get(), 0x9007, false, true);
    EXPECT_EQ(outcomes(), (std::vector<std::string>{"error 1 NG 36870"}));
    EXPECT_EQ(manager.getNumberOfFilesError(), 1u);
    EXPECT_EQ(manager.queryFile(1, true), f) << "the caller goes on with it";
    EXPECT_EQ(events.calls().back(), "error 1 36870 0");
}

TEST_F(Notifications, WithoutContentTheCompletedSizeIsThePayload) {
    v.getNoContentTransmission = true;
    setUpManager();
    manager.notifyFileCompleted(accepted(1, 1000).get(), 0);
    manager.notifyFileCompleted(accepted(2, 500).get(), 0x0001);
    // With no content sent, a completion adds the file's whole size. The first adds 1000 and the
    // second, which has reason 0x0001, adds nothing, so the sum is not 1500.
    EXPECT_EQ(manager.getNumberOfPayloadBytes(), 1000u);
}

TEST_F(Notifications, AFileDoneInAnEarlierRunIsReportedByItsRecord) {
    setUpManager();
    ZyrdtiFileRef f = file(1);
    ASSERT_TRUE(manager.putFile(f.get()));
    const auto record = ZyrdtOutputRecord::createInstance("ok", 0, "FT", 9, 0, "/earlier/path");
    manager.notifyFileCompleted(f.get(), 0x0001, record.get());
    ASSERT_EQ(output.reports.size(), 1u);
    const OutputReport& r = output.reports[0];
    // The path comes from the earlier record and not from the file, and the other names are left
    // empty. Joining the three strings checks them at once, as the result is empty only if each of
    // them is.
    EXPECT_EQ(r.path, "/earlier/path");
    EXPECT_EQ(r.normalizedPath + r.specifier + r.linkTarget, "");
    EXPECT_EQ(manager.queryFile(1, true), f) << "neither removed";
    EXPECT_EQ(manager.getNumberOfFilesCompleted(), 0u) << "nor counted";
}

TEST_F(Notifications, WritingIsReportedForRegularFilesOnly) {
    setUpManager();
    ZyrdtiFileRef regular = accepted(1, 100);
    // A written record gives the amount and then the running position: 60 at 60, then 40 at 60 +
    // 40 = 100.
    manager.notifyFileWrittenReceived(regular.get(), 60);
    manager.notifyFileWrittenReceived(regular.get(), 40);
    ZyrdtiFileRef enter = file(2, 0, true, false, true);
    manager.notifyFileWrittenReceived(enter.get(), 60);
    EXPECT_EQ(regular->getWrittenPosition(), 100);
    EXPECT_EQ(enter->getWrittenPosition(), 0);
    EXPECT_EQ(output.calls, (std::vector<std::string>{"accepted 1 100 0", "written 1 60 60", "written 1 40 100"}));
    EXPECT_EQ(events.calls().back(), "written 2 0 60") << "the event listener hears of every file";
}

// The peer's first acknowledgement of a file with more to come records the
// file as in transfer, once, and so does a resume from a position agreed
// before any; a file acknowledged whole at once is recorded only by its
// outcome.
TEST_F(Notifications, AFileIsRecordedInTransferOnceWhileMoreIsToCome) {
    setUpManager();
    ZyrdtiFileRef big = accepted(1, 100);
    manager.notifyFileInTransfer(big.get());  // nothing acknowledged yet
    // Both 60 and 90 lie below the size of 100, so more is to come each time; the first writes the
    // transfer record and the second adds none.
    for (const uint64_t acknowledged : {60u, 90u}) {
        big->setAcknowledgeSequence(acknowledged);
        manager.notifyFileInTransfer(big.get());
    }
    ZyrdtiFileRef whole = accepted(2, 100);
    // 100 of 100 leaves nothing to come, so no transfer record is due. As this file is not given
    // an outcome either, it does not appear in the list at all.
    whole->setAcknowledgeSequence(100);
    manager.notifyFileInTransfer(whole.get());
    ZyrdtiFileRef resumed = file(3, 100);
    // The position is set before the file is put and accepted. Acceptance then writes the transfer
    // record by itself, without an acknowledgement or a call to notifyFileInTransfer.
    resumed->setResume(40, true);
    ASSERT_TRUE(manager.putFile(resumed.get()));
    manager.notifyFileAccepted(resumed.get());
    manager.notifyFileCompleted(big.get(), 0);
    EXPECT_EQ(outcomes(), (std::vector<std::string>{"transfer 1 ST 0", "transfer 3 ST 0", "completed 1 OK 0"}));
}

TEST_F(Notifications, EachStepTellsTheEventListenerInOrder) {
    setUpManager();
    ZyrdtiFileRef f = file(1, 10);
    confirming(f);
    manager.notifyFileAccepted(f.get());
    manager.notifyFileReadStarted(f.get());
    manager.notifyFileRead(f.get(), 10);
    manager.notifyFileReadFinished(f.get());
    manager.notifyFileWStartReceived(f.get());
    manager.notifyFileSupplyFinished(f.get());
    manager.notifyFileWFinReceived(f.get(), 0);
    // The numbers after a call are the sequence, the reason and an amount, so "read 1 0 10" is ten
    // bytes read of file 1. Read started is heard as "transfer", and the last notification brings
    // two calls, since as the second end it also completes the file.
    EXPECT_EQ(events.calls(), (std::vector<std::string>{"waiting 1 0 0", "pre-confirming 1 0 0", "pre-confirmed 1 0 0",
                                                        "confirming 1 0 0", "accepted 1 0 0", "transfer 1 0 0",
                                                        "read 1 0 10", "read-finished 1 0 0", "wstart 1 0 0",
                                                        "supply-finished 1 0 0", "wfin 1 0 0", "completed 1 0 0"}));
    EXPECT_THROW(manager.notifyFileWaiting(nullptr), SefoNullPointerException);
    try {
        manager.notifyFileError(nullptr, 1, false, false);
    } catch (const SefoNullPointerException& e) {
        EXPECT_NE(std::string(e.what()).find("The given input transfer file is null."), std::string::npos);
    }
}

// A listener hears only the steps it reads: one that reads none of those
// before the outcome hears the data's, one that reads none of the data's
// hears those before it. The file takes each step's state either way, and
// its outcome, completed or rejected, is told.
TEST_F(Notifications, AListenerHearsOnlyTheStepsItReads) {
    struct StepsUnread : transfertest::RecordingEvents {
        bool readsFileSteps() const override { return false; }
    } stepsUnread;
    // Acceptance belongs to the data steps: this listener hears nothing between "confirming" and
    // the outcome.
    struct DataUnread : transfertest::RecordingEvents {
        bool readsFileDataSteps() const override { return false; }
    } dataUnread;
    using Calls = std::vector<std::string>;
    const struct {
        const char* name;
        transfertest::RecordingEvents* listener;
        // The cases share one manager, so their sequences must not meet: the first uses 1 and 2,
        // the second 3 and 4.
        uint32_t sequence;  // of the file completed; the rejected one's follows
        Calls completed;
        Calls rejected;
    } cases[] = {
        {"no steps before the outcome",
         &stepsUnread,
         1,
         {"accepted 1 0 0", "transfer 1 0 0", "read 1 0 10", "read-finished 1 0 0", "wstart 1 0 0",
          "supply-finished 1 0 0", "wfin 1 0 0", "completed 1 0 0"},
         {"accepted 2 0 0", "rejected 2 11272 0"}},
        {"no data steps",
         &dataUnread,
         3,
         {"waiting 3 0 0", "pre-confirming 3 0 0", "pre-confirmed 3 0 0", "confirming 3 0 0", "completed 3 0 0"},
         {"waiting 4 0 0", "pre-confirming 4 0 0", "pre-confirmed 4 0 0", "confirming 4 0 0", "rejected 4 11272 0"}},
    };
    setUpManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager.setEventListener(c.listener);
        ZyrdtiFileRef f = file(c.sequence, 10);
        confirming(f);
        EXPECT_EQ(f->getState(), ZyrdtiFile::STATE_CONFIRMING_);
        manager.notifyFileAccepted(f.get());
        manager.notifyFileReadStarted(f.get());
        EXPECT_EQ(f->getState(), ZyrdtiFile::STATE_TRANSFER_);
        manager.notifyFileRead(f.get(), 10);
        manager.notifyFileReadFinished(f.get());
        manager.notifyFileWStartReceived(f.get());
        manager.notifyFileSupplyFinished(f.get());
        manager.notifyFileWFinReceived(f.get(), 0);
        EXPECT_EQ(f->getState(), ZyrdtiFile::STATE_COMPLETED_);
        EXPECT_EQ(c.listener->calls(), c.completed);
        ZyrdtiFileRef rejected = file(c.sequence + 1, 10);
        confirming(rejected);
        manager.notifyFileAccepted(rejected.get());
        manager.notifyFileRejected(rejected.get(), 0x2C08);
        // The listener goes on adding to one list, so the completed file's calls are stepped over:
        // 8 in the first case, 5 in the second. What follows belongs to the rejected file.
        const Calls heard = c.listener->calls();
        EXPECT_EQ(Calls(heard.begin() + static_cast<std::ptrdiff_t>(c.completed.size()), heard.end()), c.rejected);
    }
}

// The map may hold the only hold of a file; the notification that takes it
// out still finishes with it (AddressSanitizer sees the difference).
TEST_F(Notifications, AFileOutlivesItsRemovalDuringTheNotification) {
    // Makes the completion add the file's size to the payload, so the notification has to read the
    // record itself; the 700 at the end shows that it did.
    v.getNoContentTransmission = true;
    setUpManager();
    // A bare pointer, because a second reference would keep the record alive and the test would
    // show nothing. f ends with the block and leaves the map's hold, so the manager needs one of
    // its own while it takes the file out.
    ZyrdtiFile* onlyInTheMap = nullptr;
    {
        ZyrdtiFileRef f = file(1, 700);
        ASSERT_TRUE(manager.putFile(f.get()));
        onlyInTheMap = f.get();
    }
    manager.notifyFileCompleted(onlyInTheMap, 0);
    EXPECT_EQ(manager.getNumberOfPayloadBytes(), 700u);
}

TEST_F(Notifications, SyncFilesReportTheirOutcomeAndLeaveTheMap) {
    setUpManager();
    std::unique_ptr<ZyrdtiSource> source(ZyrdtiSource::createInstance(tmp.file(""), "", 0));
    ZyrdtiSyncFile* mapped = manager.ensureSyncFile("a/b", 1);
    // Being mapped and having its index fixed is what gives this entry a path and the word "fixed"
    // in its report. The entries below skip both and are reported with empty brackets and "free".
    ASSERT_TRUE(mapped->setSource(*source, true));
    mapped->fixSourceIndex();
    manager.notifySyncFileConfirming(mapped);
    manager.notifySyncFileAccepted(mapped);
    manager.notifySyncFileSyncing(mapped);
    manager.notifySyncFileCompleted(mapped, 0);
    // Never mapped onto a source: no path to report, whatever the outcome.
    manager.notifySyncFileCompleted(manager.ensureSyncFile("./x", 2), 0);
    // As with files, the reason chooses the word of a rejection: 0x2FFE is recorded as OK, 0xA003
    // as NG.
    manager.notifySyncFileRejected(manager.ensureSyncFile("./y", 3), 0x2FFE);
    manager.notifySyncFileRejected(manager.ensureSyncFile("./z", 4), 0xA003);
    manager.notifySyncFileError(manager.ensureSyncFile("./w", 5), 0xA003);

    const std::string root = tmp.file("");
    // The source's path ends in a slash, which is cut off before "/a/b" is added: the reported
    // path has to join the two with a single slash.
    const std::string mappedPath = root.substr(0, root.size() - 1) + "/a/b";
    EXPECT_EQ(output.calls, (std::vector<std::string>{
                                "sync-completed 1 OK 0 [" + mappedPath + "] a/b fixed 0",
                                "sync-completed 2 OK 0 [] ./x free 0", "sync-rejected 3 OK 12286 [] ./y free 0",
                                "sync-rejected 4 NG 40963 [] ./z free 0", "sync-error 5 NG 40963 [] ./w free 0"}));
    EXPECT_EQ(events.calls(),
              (std::vector<std::string>{"sync-confirming 1 0", "sync-confirmed 1 0", "sync-syncing 1 0",
                                        "sync-completed 1 0", "sync-completed 2 0", "sync-rejected 3 12286",
                                        "sync-rejected 4 40963", "sync-error 5 40963"}));
    for (uint32_t s = 1; s <= 5; ++s) EXPECT_EQ(manager.querySyncFile(s), nullptr);
    EXPECT_THROW(manager.notifySyncFileCompleted(nullptr, 0), SefoNullPointerException);
}

// A mirrored entry's steps before its outcome reach only a listener that
// reads steps; the entry takes each step's state either way, and its outcome
// is told to both.
TEST_F(Notifications, AMirroredEntrysStepsReachOnlyAListenerThatReadsThem) {
    struct StepsUnread : transfertest::RecordingEvents {
        bool readsFileSteps() const override { return false; }
    } stepsUnread;
    transfertest::RecordingEvents stepsRead;
    using Calls = std::vector<std::string>;
    const struct {
        transfertest::RecordingEvents* listener;
        Calls heard;
    } cases[] = {
        {&stepsRead, {"sync-confirming 1 0", "sync-confirmed 1 0", "sync-syncing 1 0", "sync-completed 1 0"}},
        {&stepsUnread, {"sync-completed 1 0"}},
    };
    setUpManager();
    for (const auto& c : cases) {
        manager.setEventListener(c.listener);
        // Both rounds can use sequence 1 because the outcome that ends the first takes its entry
        // out of the map. The pointer is therefore not to be used after the completion.
        ZyrdtiSyncFile* entry = manager.ensureSyncFile("./a", 1);
        manager.notifySyncFileConfirming(entry);
        EXPECT_EQ(entry->getState(), ZyrdtiSyncFile::STATE_CONFIRMING_);
        manager.notifySyncFileAccepted(entry);
        EXPECT_EQ(entry->getState(), ZyrdtiSyncFile::STATE_CONFIRMED_);
        manager.notifySyncFileSyncing(entry);
        EXPECT_EQ(entry->getState(), ZyrdtiSyncFile::STATE_SYNCING_);
        manager.notifySyncFileCompleted(entry, 0);
        EXPECT_EQ(c.listener->calls(), c.heard);
    }
}

TEST_F(Notifications, UnloadingReportsEveryFileStillInWork) {
    for (const bool noSessionIO : {false, true}) {
        SCOPED_TRACE(noSessionIO);
        // Each round has a manager and an output of its own, apart from the fixture's, so that the
        // unloaded state, reports and reason of one round cannot reach the next.
        ZyrdtiManager m;
        transfertest::ManagerOutput out;
        // Set before the driver is made, and the driver is made anew in each round, so the manager
        // is set up with this round's value.
        v.isNoSessionIO = noSessionIO;
        parts.session.setNegotiatedProtocolVersion(newest());
        driver = parts.makeDriver();
        m.setup(driver.get(), node, nullptr);
        m.setOutputListener(&out);
        ZyrdtiFileRef f = file(1);
        ASSERT_TRUE(m.putFile(f.get()));
        m.notifyFileAccepted(f.get());
        m.notifyLoading();
        m.notifyLoaded();
        // The file was accepted but got no end, so it is still in work here. With a session it is
        // now reported as "waiting" with the word SW, and the manager ends with reason 0x9FFC.
        m.notifyUnloading();
        m.notifyUnloaded();
        EXPECT_TRUE(m.isUnloaded());
        // Without session input and output the same unfinished file leaves neither a report nor a
        // reason.
        if (noSessionIO) {
            EXPECT_TRUE(out.reports.empty());
            EXPECT_EQ(m.getReason(), 0);
        } else {
            ASSERT_EQ(out.reports.size(), 1u);
            EXPECT_EQ(out.reports[0].call, "waiting");
            EXPECT_EQ(out.reports[0].status, "SW");
            EXPECT_EQ(m.getReason(), 0x9FFC) << "an unfinished file is no success";
        }
    }
}

}  // namespace zyrdti_manager_notifications_test
