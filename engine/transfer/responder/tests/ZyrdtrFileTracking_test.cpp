// The receiving manager's file tracking: a file's road from its offer to
// its end as the output listener sees it, the counters, the byte bound of
// the working map and the end-of-transfer report of the files left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/mirroring/ZyrdtrSyncFile.h"
#include "engine/transfer/responder/mirroring/ZyrdtrSyncFileEvent.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "engine/transfer/responder/tests/ResponderOutputRecorder.h"

namespace zyrdtr_file_tracking_test {

using _zyr::driver::transfer::responder::ZyrdtrFile;
using _zyr::driver::transfer::responder::ZyrdtrFileRef;
using _zyr::driver::transfer::responder::ZyrdtrSyncFile;
using _zyr::driver::transfer::responder::ZyrdtrSyncFileEvent;

constexpr uint8_t STATE_COMPLETED = 0x7F;

class FileTrackingTest : public transfertest::ResponderManagerRig {
protected:
    void SetUp() override {
        ResponderManagerRig::SetUp();
        setUpManager();
        manager.setOutputListener(&output);
    }

    // A regular file offered under the sequence, bound to its destination.
    ZyrdtrFileRef offer(uint32_t sequence, uint64_t size = 10) {
        const std::string name = "f" + std::to_string(sequence);
        ZyrdtrFileRef file = manager.ensureFile(name, sequence, 0, size, false, false);
        if (file)
            file->setPath(tmp.file(name), "", true, 0, true, 0, false, false, false, false, "",
                          manager.getDestination());
        return file;
    }
    ZyrdtrFileRef accepted(uint32_t sequence) {
        ZyrdtrFileRef file = offer(sequence);
        manager.notifyFileAccepted(file.get());
        output.reports.clear();
        return file;
    }
    uint16_t unload(uint16_t reason = 0) {
        if (reason != 0) manager.notifyFailure(reason);
        manager.notifyLoading();
        manager.notifyLoaded();
        manager.notifyUnloading();
        manager.notifyUnloaded();
        return manager.getReason();
    }

    transfertest::ResponderOutputRecorder output;
};

// Whichever of FIN received and write finished comes second completes the
// file, once, with the write-finished reason; the file leaves the maps.
TEST_F(FileTrackingTest, FinAndWriteFinishedCompleteTheFileOnce) {
    for (const bool finFirst : {true, false}) {
        SCOPED_TRACE(finFirst ? "FIN first" : "write finished first");
        const uint32_t sequence = finFirst ? 1 : 2;
        ZyrdtrFileRef file = accepted(sequence);
        std::ofstream(tmp.file("f" + std::to_string(sequence)));  // what the writer committed
        manager.notifyFileWriteStarted(file.get());
        if (finFirst) manager.notifyFileFinReceived(file.get());
        manager.notifyFileWriteFinished(file.get(), 0, nullptr, nullptr);
        if (!finFirst) manager.notifyFileFinReceived(file.get());
        EXPECT_EQ(output.calls(), (std::vector<std::string>{"writeStarted", "writeFinished", "completed"}));
        EXPECT_EQ(output.reports.back().status, "OK");
        EXPECT_EQ(file->getState(), STATE_COMPLETED);
        EXPECT_FALSE(manager.queryFile(sequence));
    }
    EXPECT_EQ(manager.getNumberOfFilesCompleted(), 2u);
    EXPECT_EQ(manager.getNumberOfFilesFinReceived(), 2u);
    EXPECT_EQ(manager.getNumberOfFilesWriteFinished(), 2u);
}

// A folder's enter marker completes with what making the folder came to,
// whether its FIN came before or after: one that was there already
// (0x2C0E) is not counted as made, one made here is. The writer often
// finishes a folder before its FIN is heard.
TEST_F(FileTrackingTest, AFolderEnteredCompletesWithItsWriteFinishedReasonInEitherOrder) {
    struct Case {
        bool finFirst;
        uint16_t reason;
    };
    uint32_t sequence = 0;
    for (const Case c : {Case{true, 0x2C0E}, Case{false, 0x2C0E}, Case{true, 0}, Case{false, 0}}) {
        SCOPED_TRACE(std::string(c.finFirst ? "FIN first, " : "write finished first, ") + std::to_string(c.reason));
        const std::string name = "d" + std::to_string(++sequence);
        ZyrdtrFileRef folder = manager.ensureFile(name, sequence, 0, 0, true, false);
        ASSERT_TRUE(folder);
        folder->setPath(tmp.file(name), "", true, 0, true, 0, true, false, false, false, "", manager.getDestination());
        manager.notifyFileAccepted(folder.get());
        ASSERT_EQ(::mkdir(tmp.file(name).c_str(), 0755), 0);
        output.reports.clear();
        if (c.finFirst) manager.notifyFileFinReceived(folder.get());
        manager.notifyFileWriteFinished(folder.get(), c.reason, nullptr, nullptr);
        if (!c.finFirst) manager.notifyFileFinReceived(folder.get());
        ASSERT_FALSE(output.reports.empty());
        EXPECT_EQ(output.reports.back().call, "completed");
        EXPECT_EQ(output.reports.back().reason, c.reason);
        EXPECT_EQ(folder->getState(), STATE_COMPLETED);
    }
    EXPECT_EQ(manager.getNumberOfDirectoriesMade(), 2u);
    EXPECT_EQ(manager.getNumberOfFilesCompleted(), 0u) << "an enter marker is no entry of its own";
}

// The client counts a file done when it hears it written, and a run killed
// right after resumes from the record: the record says done by then.
TEST_F(FileTrackingTest, AFileIsRecordedDoneBeforeItsWriteFinishedIsHeard) {
    struct StatusWhenHeard : transfertest::RecordingTransferEvents {
        const transfertest::ResponderOutputRecorder* output = nullptr;
        std::vector<std::string> statuses;
        void fileOnWriteFinished(const _zyr::driver::transfer::responder::ZyrdtrFileEvent&) override {
            statuses.push_back(output->reports.empty() ? "none" : output->reports.back().status);
        }
    } heard;
    heard.output = &output;
    manager.setEventListener(&heard);
    ZyrdtrFileRef file = accepted(1);
    std::ofstream(tmp.file("f1"));
    manager.notifyFileWriteStarted(file.get());
    manager.notifyFileFinReceived(file.get());
    manager.notifyFileWriteFinished(file.get(), 0, nullptr, nullptr);
    EXPECT_EQ(heard.statuses, std::vector<std::string>{"OK"});
    EXPECT_EQ(manager.getNumberOfFilesCompleted(), 1u);
    EXPECT_FALSE(manager.queryFile(1));
    manager.setEventListener(&events);
}

// A file's events name it as the sending side did (its source path) and
// where it is written (its destination path); the client shows the first
// as the source of a download.
TEST_F(FileTrackingTest, AFilesEventsNameItsSourceAsSentAndItsDestinationAsHeld) {
    struct Accepted : transfertest::RecordingTransferEvents {
        std::string source, destination;
        void fileOnAccepted(const _zyr::driver::transfer::responder::ZyrdtrFileEvent& e) override {
            source = e.getSourcePath();
            destination = e.getDestinationPath();
        }
    } heard;
    manager.setEventListener(&heard);
    accepted(1);
    EXPECT_EQ(heard.source, "f1");
    EXPECT_EQ(heard.destination, tmp.file("f1"));
    manager.setEventListener(&events);
}

// Write finished gives the entry its attributes first: when that fails
// (here the entry is gone from the disk) the failure reaches the writer and
// the file is neither write finished nor completed.
TEST_F(FileTrackingTest, AnAttributeFailureLeavesTheFileUnfinished) {
    ZyrdtrFileRef file = accepted(1);
    manager.notifyFileWriteStarted(file.get());
    manager.notifyFileFinReceived(file.get());
    EXPECT_THROW(manager.notifyFileWriteFinished(file.get(), 0, nullptr, nullptr), _zyr::driver::VuriException);
    EXPECT_NE(file->getState(), STATE_COMPLETED);
    EXPECT_EQ(manager.getNumberOfFilesWriteFinished(), 0u);
    EXPECT_TRUE(manager.queryFile(1));
}

// A rejection's status follows the reason's top bit; a file outside the
// document roots leaves no record but still counts.
TEST_F(FileTrackingTest, RejectionRecordsFollowTheReason) {
    const struct {
        uint16_t reason;
        const char* status;  // null: no record
    } cases[] = {{0x2C01, "OK"}, {0xA003, "NG"}, {0xAFFE, nullptr}};
    uint32_t sequence = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        output.reports.clear();
        ZyrdtrFileRef file = offer(++sequence);
        manager.notifyFileRejected(file.get(), c.reason);
        if (c.status == nullptr) {
            EXPECT_TRUE(output.reports.empty());
        } else {
            ASSERT_EQ(output.calls(), std::vector<std::string>{"rejected"});
            EXPECT_EQ(output.reports[0].status, c.status);
            EXPECT_EQ(output.reports[0].reason, c.reason);
        }
        EXPECT_FALSE(manager.queryFile(sequence));
    }
    EXPECT_EQ(manager.getNumberOfFilesRejected(), 3u);
}

// An error kept for the writer's later chunks is reported once; the file
// stays until an error without keep lets it go.
TEST_F(FileTrackingTest, AKeptErrorIsReportedOnce) {
    ZyrdtrFileRef file = accepted(3);
    manager.notifyFileError(file.get(), 0xA004, true);
    manager.notifyFileError(file.get(), 0xA004, true);
    ASSERT_EQ(output.calls(), std::vector<std::string>{"error"});
    EXPECT_EQ(output.reports[0].status, "NG");
    EXPECT_EQ(manager.getNumberOfFilesError(), 1u);
    EXPECT_TRUE(manager.queryFile(3));
    manager.notifyFileError(file.get(), 0xA005, false);
    EXPECT_FALSE(manager.queryFile(3));
}

// The working map admits a file while its announced-but-unreceived bytes
// are below the buffer plus 1 GiB, whatever the file's size; received
// bytes make room again.
TEST_F(FileTrackingTest, TheWorkingMapBoundsTheBytesNotYetReceived) {
    const uint64_t capacity = manager.getDataBufferCapacity() + (uint64_t{1} << 30);
    ASSERT_TRUE(offer(1, capacity - 1));
    ASSERT_TRUE(offer(2, capacity * 4));
    EXPECT_FALSE(offer(3));
    EXPECT_TRUE(offer(2)) << "a file already held is answered";
    manager.removeFileAmount(capacity * 5);
    EXPECT_TRUE(offer(3));
}

TEST_F(FileTrackingTest, TheEndReportListsTheFilesLeftAndFindsAnUnexpectedEnd) {
    offer(1);                                  // never accepted: no record
    ZyrdtrFileRef acknowledged = accepted(2);  // acknowledged in part
    acknowledged->setAcknowledgeSequence(5);
    accepted(3);
    EXPECT_EQ(unload(), 0x9FFC);
    ASSERT_EQ(output.calls(), (std::vector<std::string>{"waiting", "waiting"}));
    EXPECT_EQ(output.reports[0].status, "ST");
    EXPECT_EQ(output.reports[1].status, "SW");
    EXPECT_EQ(containing("Unexpected termination was found (seq=1, state=0).").size(), 1u);
}

TEST_F(FileTrackingTest, AnAbortedEndKeepsItsReason) {
    accepted(1);
    EXPECT_EQ(unload(0x9FFD), 0x9FFD);
    EXPECT_TRUE(containing("Unexpected termination").empty());
}

// Beyond 1,000 unacknowledged files the rest are counted, once.
TEST_F(FileTrackingTest, TheEndReportOmitsWaitingFilesBeyondAThousand) {
    for (uint32_t sequence = 1; sequence <= 1001; ++sequence) manager.notifyFileAccepted(offer(sequence, 0).get());
    output.reports.clear();
    unload();
    ASSERT_EQ(output.reports.size(), 1001u);
    EXPECT_EQ(output.reports[999].status, "SW");
    EXPECT_EQ(output.reports[1000].call, "omitted");
    EXPECT_EQ(output.reports[1000].count, 1u);
}

// Each completed record of the end report carries its own file's mode and
// time, zero for a file whose attributes were never read.
TEST_F(FileTrackingTest, EndReportRecordsCarryOnlyTheirOwnAttributes) {
    tmp.write("f1", "x");
    ZyrdtrFileRef read = accepted(1);
    read->readFileAttributes(0);
    read->updateState(STATE_COMPLETED);
    ZyrdtrFileRef unread = accepted(2);
    unread->updateState(STATE_COMPLETED);
    EXPECT_EQ(unload(), 0);
    ASSERT_EQ(output.calls(), (std::vector<std::string>{"completed", "completed"}));
    EXPECT_NE(output.reports[0].mode, 0);
    EXPECT_NE(output.reports[0].modificationTime, 0);
    EXPECT_EQ(output.reports[1].mode, 0);
    EXPECT_EQ(output.reports[1].modificationTime, 0);
    EXPECT_FALSE(output.reports[1].itemChanges);
}

// An entry deleted to make way is told with its reason; each destination
// entry met by mirroring leaves one record as it ends, its status from its
// outcome and its reason kept, and leaves the map first.
TEST_F(FileTrackingTest, DeletionsAndMirroredEntriesAreReported) {
    manager.notifyFileDeleting(offer(9).get(), 0x2FFC);
    ASSERT_EQ(output.calls(), std::vector<std::string>{"deleting"});
    EXPECT_EQ(output.reports[0].reason, 0x2FFC);
    output.reports.clear();

    const auto put = [&](uint32_t sequence) {
        ZyrdtrSyncFile* file = ZyrdtrSyncFile::createInstance(_zyr::_rt::ZyrFile(tmp.file("gone")), sequence, "./gone");
        manager.putSyncFile(file);
        return file;
    };
    manager.notifySyncFileCompleted(put(1), true, 0x2C0C);
    manager.notifySyncFileRejected(put(2), 0x2FFF);
    manager.notifySyncFileRejected(put(3), 0xA00C);
    manager.notifySyncFileError(put(4), 0xA018);
    const std::string path = " " + tmp.file("gone");
    ASSERT_EQ(output.calls(), (std::vector<std::string>{"syncCompleted", "syncRejected", "syncRejected", "syncError"}));
    const std::vector<std::string> statuses = {"OK" + path, "OK" + path, "NG" + path, "NG" + path};
    const std::vector<uint16_t> reasons = {0x2C0C, 0x2FFF, 0xA00C, 0xA018};
    for (size_t i = 0; i < statuses.size(); ++i) {
        EXPECT_EQ(output.reports[i].status, statuses[i]);
        EXPECT_EQ(output.reports[i].reason, reasons[i]);
    }
    EXPECT_EQ(output.reports[0].count, 1u) << "the deletion is told";
    EXPECT_EQ(manager.getSizeOfSyncFiles(), 0u);
}

// A mirrored entry's steps before its outcome reach only a listener that
// reads steps (the default one does while it logs at debug level); the
// entry takes each step's state and reason either way, and its outcome is
// told to both.
TEST_F(FileTrackingTest, AMirroredEntrysStepsReachOnlyAListenerThatReadsThem) {
    struct Heard : _zyr::driver::transfer::responder::ZyrdtrEventListenerImpl {
        explicit Heard(bool steps) : steps(steps) {}
        bool readsFileSteps() const override { return steps; }
        void syncFileOnWaiting(const ZyrdtrSyncFileEvent& e) override { add("waiting", e); }
        void syncFileOnConfirming(const ZyrdtrSyncFileEvent& e) override { add("confirming", e); }
        void syncFileOnAccepted(const ZyrdtrSyncFileEvent& e) override { add("accepted", e); }
        void syncFileOnSyncing(const ZyrdtrSyncFileEvent& e) override { add("syncing", e); }
        void syncFileOnCompleted(const ZyrdtrSyncFileEvent& e) override { add("completed", e); }
        void add(const char* name, const ZyrdtrSyncFileEvent& e) {
            calls.push_back(std::string(name) + " " + std::to_string(e.getReason()));
        }
        bool steps;
        std::vector<std::string> calls;
    };
    const struct {
        bool steps;
        std::vector<std::string> heard;
    } cases[] = {
        {true, {"waiting 0", "confirming 0", "accepted 11273", "syncing 0", "completed 0"}},
        {false, {"completed 0"}},
    };
    for (const auto& c : cases) {
        Heard listener(c.steps);
        manager.setEventListener(&listener);
        ZyrdtrSyncFile* entry = ZyrdtrSyncFile::createInstance(_zyr::_rt::ZyrFile(tmp.file("e")), 1, "./e");
        ASSERT_TRUE(manager.putSyncFile(entry));
        manager.notifySyncFileWaiting(entry);
        manager.notifySyncFileConfirming(entry);
        EXPECT_EQ(entry->getState(), ZyrdtrSyncFile::STATE_CONFIRMING_);
        manager.notifySyncFileAccepted(entry, 0x2C09);
        EXPECT_EQ(entry->getState(), ZyrdtrSyncFile::STATE_ACCEPTED_);
        EXPECT_EQ(entry->getReason(), 0x2C09);
        manager.notifySyncFileSyncing(entry);
        EXPECT_EQ(entry->getReason(), 0x2C09) << "a later step without a reason kept it";
        manager.notifySyncFileCompleted(entry, false, 0);
        EXPECT_EQ(listener.calls, c.heard) << c.steps;
        manager.setEventListener(nullptr);
    }
}

// The destination holding a first part of a file with more to come
// records the file as in transfer, once, a resumed file's first part
// counted; a file written whole at once, and any file of a local copy
// (whose sending side records it), only by its outcome.
TEST_F(FileTrackingTest, AFileIsRecordedInTransferOnceWhileMoreIsToCome) {
    const auto inTransfer = [this] {
        std::vector<uint32_t> sequences;
        for (const auto& r : output.reports) {
            if (r.call == "transfer" && r.status == "ST") sequences.push_back(r.sequence);
        }
        return sequences;
    };
    ZyrdtrFileRef big = offer(1), whole = offer(2), resumedToTheEnd = offer(3), resumed = offer(4);
    resumedToTheEnd->setResume(6, true);
    resumed->setResume(2, true);
    manager.notifyFileWritten(big.get(), 4);
    manager.notifyFileWritten(big.get(), 4);
    manager.notifyFileWritten(whole.get(), 10);
    manager.notifyFileWritten(resumedToTheEnd.get(), 4);
    manager.notifyFileWritten(resumed.get(), 4);
    EXPECT_EQ(inTransfer(), (std::vector<uint32_t>{1, 4}));

    _zyr::driver::transfer::responder::ZyrdtrManager local;
    setUp(local, false, true);
    local.setOutputListener(&output);
    const ZyrdtrFileRef copied = local.ensureFile("copied", 5, 0, 10, false, false);
    copied->setPath(tmp.file("copied"), "", true, 0, true, 0, false, false, false, false, "", local.getDestination());
    output.reports.clear();
    local.notifyFileWritten(copied.get(), 4);
    EXPECT_TRUE(inTransfer().empty());
}

// A local copy's sending side reports the mirrored entries and the entries
// deleted to make way, on the same output; the receiving side adds no second
// record or line.
TEST_F(FileTrackingTest, ALocalCopyLeavesItsDeletionsToTheSendingSide) {
    _zyr::driver::transfer::responder::ZyrdtrManager local;
    setUp(local, false, true);
    local.setOutputListener(&output);
    ZyrdtrSyncFile* file = ZyrdtrSyncFile::createInstance(_zyr::_rt::ZyrFile(tmp.file("gone")), 1, "./gone");
    local.putSyncFile(file);
    local.notifySyncFileCompleted(file, true, 0x2C0C);
    const ZyrdtrFileRef excluded = local.ensureFile("excluded", 2, 0, 10, false, false);
    local.notifyFileDeleting(excluded.get(), 0x2C0C);
    EXPECT_TRUE(output.reports.empty());
    EXPECT_EQ(local.getSizeOfSyncFiles(), 0u);
}

}  // namespace zyrdtr_file_tracking_test
