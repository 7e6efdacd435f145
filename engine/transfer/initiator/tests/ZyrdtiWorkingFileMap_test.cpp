/*
 * Checks the map of files being sent, which limits how much is under way and reports at the end
 * what is left. put counts a file's bytes into a total and refuses once the capacity is reached;
 * removeAmount takes off what has been sent, and remove takes off what the file still had to send.
 * The total is unsigned, so it must stop at zero and not wrap. At the end dumpFilesRemaining goes
 * through the files in order of sequence, tells a listener or the log about each by its state, and
 * answers with the reason for the end.
 */
#include "engine/transfer/initiator/ZyrdtiWorkingFileMap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/initiator/tests/RecordingOutputListener.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "engine/transfer/tests/TransferTestFile.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/TempDir.h"

using _zyr::_rt::ZyrFile;
using _zyr::driver::transfer::ZyrdtFileRef;
using _zyr::driver::transfer::initiator::ZyrdtiFile;
using _zyr::driver::transfer::initiator::ZyrdtiFileRef;
using _zyr::driver::transfer::initiator::ZyrdtiWorkingFileMap;
using transfertest::OutputReport;
using transfertest::RecordingOutputListener;

namespace zyrdti_working_file_map_test {

class WorkingFileMap : public transfertest::TransferLogCapture {
protected:
    // A regular file of the given size, as the walk would list it.
    ZyrdtiFileRef regular(uint32_t sequence, size_t size) {
        // Written to disk for real, so that the size is that of an existing file.
        const ZyrFile file(tmp.write("f" + std::to_string(sequence), std::string(size, 'x')));
        return ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&file), sequence, "./f" + std::to_string(sequence), "",
                                          true, true, false, false, false, false, 0, false, false, false);
    }
    // Puts a file of one byte; answers whether the map took it.
    bool admitsOneMore(ZyrdtiWorkingFileMap& map) {
        // Starts at 1000, above the sequences that the tests calling this choose themselves, so it
        // never replaces one of their files.
        const uint32_t sequence = next++;
        // The reference made here is gone after this statement; the file lives on only through the
        // one the map holds.
        return map.put(sequence, regular(sequence, 1).get());
    }
    zyrtest::TempDir tmp;
    uint32_t next = 1000;
};

TEST_F(WorkingFileMap, TotalCountsBytesStillToSendAndNeverWraps) {
    ZyrdtiWorkingFileMap map;
    map.setCapacity(10000);

    // A resumed file whose amount is not reduced: the resume position is
    // taken off when the resume is accepted and is still part of what the
    // file has left to send when it is removed.
    ZyrdtiFileRef resumed = regular(1, 5000);
    // 5,000 go in, then 1,000 for the resume and 4,000 sent bring the total to 0. The file itself
    // still counts 5,000 - 4,000 = 1,000 as left, which remove must not take below 0: a wrapped
    // total would be huge and the next put would be refused.
    resumed->setResume(1000, false);
    ASSERT_TRUE(map.put(1, resumed.get()));
    map.removeAmount(1000);
    map.removeAmount(resumed->addAmountSentInFileSize(4000));
    EXPECT_EQ(map.remove(1), resumed);
    EXPECT_TRUE(admitsOneMore(map));

    // More than the total of 1 is asked for: the call is logged and skipped, and the total stays
    // as it was.
    map.removeAmount(UINT64_MAX);
    EXPECT_EQ(
        containing("remove_amount skipped [cur_amount_under_given] (current=1, removing=18446744073709551615).").size(),
        1u);
    EXPECT_TRUE(admitsOneMore(map));

    // Removing a file that sent everything takes nothing off the others.
    ZyrdtiWorkingFileMap full;
    full.setCapacity(10000);
    ZyrdtiFileRef sent = regular(2, 6000);
    ASSERT_TRUE(full.put(2, sent.get()));
    // The total is back at 0 while file 2 is still in the map.
    full.removeAmount(sent->addAmountSentInFileSize(6000));
    ASSERT_TRUE(full.put(3, regular(3, 9000).get()));
    // File 2 has nothing left, so the 9,000 of file 3 must stay. Had its full 6,000 been taken
    // off, the total would be 3,000 and the last put below would be admitted.
    EXPECT_EQ(full.remove(2), sent);
    ASSERT_TRUE(full.put(4, regular(4, 1000).get()));
    EXPECT_FALSE(admitsOneMore(full));  // 9,000 + 1,000 reached the capacity
    // A sequence not in the map gives null.
    EXPECT_EQ(full.remove(77), nullptr);
}

TEST_F(WorkingFileMap, ConcurrentWorkersLeaveAnEmptyTotal) {
    ZyrdtiWorkingFileMap map;
    // No put may be refused for lack of room here, whatever the order of the threads.
    map.setCapacity(UINT64_MAX);
    std::vector<std::thread> workers;
    for (uint32_t w = 0; w < 4; ++w) {
        std::vector<ZyrdtiFileRef> files;
        // Created on this thread before the worker starts, with sequences that no other worker
        // uses, so that the map is all the workers share.
        for (uint32_t i = 0; i < 50; ++i) files.push_back(regular(w * 100 + i, 10 + i));
        workers.emplace_back([&map, files] {
            for (const ZyrdtiFileRef& f : files) {
                ASSERT_TRUE(map.put(f->getSequence(), f.get()));
                // Sends 5 bytes of a file of 10 to 59, so remove always has a remainder to take
                // off as well.
                map.removeAmount(f->addAmountSentInFileSize(5));
                map.remove(f->getSequence());
            }
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(map.size(), 0u);
    // With a capacity of 1, a single byte left over in the total, or a wrapped one, would refuse
    // the next file. This shows that the total is 0, which size does not.
    map.setCapacity(1);
    EXPECT_TRUE(admitsOneMore(map));
}

TEST_F(WorkingFileMap, HoldsOnlySendingSideFiles) {
    ZyrdtiWorkingFileMap map;
    map.setCapacity(100);
    EXPECT_THROW(map.put(1, nullptr), sefo::_rt::SefoNullPointerException);
    // A transfer file of another class: the map checks the type at run time and stays empty.
    ZyrdtFileRef other = transfertest::TestFile::make(1);
    EXPECT_THROW(map.put(1, other.get()), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(map.size(), 0u);
}

TEST_F(WorkingFileMap, EndDumpReportsWhatGotPastItsConfirmation) {
    ZyrdtiWorkingFileMap map;
    map.setCapacity(UINT64_MAX);
    RecordingOutputListener listener;
    // With no files the given reason comes back unchanged.
    EXPECT_EQ(map.dumpFilesRemaining(0x1234, &listener), 0x1234);
    // The listener is required even when there would be nothing to report.
    EXPECT_THROW(map.dumpFilesRemaining(0, nullptr), sefo::_rt::SefoNullPointerException);

    ZyrdtiFileRef completed = regular(3, 10);
    completed->updateState(ZyrdtiFile::STATE_COMPLETED_);
    ZyrdtiFileRef rejected = regular(1, 10);
    rejected->updateState(ZyrdtiFile::STATE_REJECTED_, 0x2FFF);
    ZyrdtiFileRef confirming = regular(2, 10);
    confirming->updateState(ZyrdtiFile::STATE_CONFIRMING_);
    // Put in the order 3, 1, 2, while the reports below come in the order of the sequences.
    for (const ZyrdtiFileRef& f : {completed, rejected, confirming}) ASSERT_TRUE(map.put(f->getSequence(), f.get()));

    // The reason passed is 0, but file 2 was still being confirmed, so the dump answers with its
    // own reason. That file appears in the log and not among the two reports.
    EXPECT_EQ(map.dumpFilesRemaining(0, &listener), ZyrdtiWorkingFileMap::REASON_UNEXPECTED_TERMINATION_);
    ASSERT_EQ(listener.reports.size(), 2u);
    EXPECT_EQ(listener.reports[0].call, "rejected");
    EXPECT_EQ(listener.reports[0].sequence, 1u);
    EXPECT_EQ(listener.reports[0].status, "OK");
    EXPECT_EQ(listener.reports[0].reason, 0x2FFF);
    EXPECT_EQ(listener.reports[1].call, "completed");
    EXPECT_EQ(listener.reports[1].status, "OK");
    EXPECT_EQ(listener.reports[1].path, completed->getPath());
    EXPECT_EQ(listener.reports[1].specifier, "./f3");
    EXPECT_EQ(containing("Unexpected termination was found (seq=2, state=17).").size(), 1u);

    // With a reason of its own the dump keeps it and blames no file.
    const size_t lines = containing("Unexpected termination").size();
    EXPECT_EQ(map.dumpFilesRemaining(0xA001, &listener), 0xA001);
    EXPECT_EQ(containing("Unexpected termination").size(), lines);

    // Removing takes a file out of the dump.
    map.remove(2);
    // Drops the reports of both earlier dumps, so the count below is that of the last dump alone.
    listener.reports.clear();
    // File 2 was the one that caused the unexpected termination; without it the 0 comes back.
    EXPECT_EQ(map.dumpFilesRemaining(0, &listener), 0);
    EXPECT_EQ(listener.reports.size(), 2u);
}

TEST_F(WorkingFileMap, EndDumpStatusesAndNames) {
    const std::string target = tmp.write("target", "t");
    ASSERT_EQ(symlink(target.c_str(), tmp.file("link").c_str()), 0);
    ASSERT_EQ(mkdir(tmp.file("dir").c_str(), 0755), 0);
    const ZyrFile link(tmp.file("link"));
    // The slash at the end is there to be removed again in the normalized path checked below.
    const ZyrFile directory(tmp.file("dir") + "/");

    ZyrdtiWorkingFileMap map;
    map.setCapacity(UINT64_MAX);
    ZyrdtiFileRef asLink = ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&link), 1, "./link", target, true, true, false,
                                                      true, false, false, 0, false, false, false);
    asLink->updateState(ZyrdtiFile::STATE_ERROR_, 0xB802);
    ZyrdtiFileRef enter = ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&directory), 2, "./dir", "", true, true, true,
                                                     false, false, false, 1, true, false, false);
    enter->readFileAttributes(0);
    enter->updateState(ZyrdtiFile::STATE_COMPLETED_);
    ZyrdtiFileRef denied = regular(3, 1);
    denied->updateState(ZyrdtiFile::STATE_REJECTED_, 0x8001);
    ZyrdtiFileRef acknowledged = regular(4, 100);
    acknowledged->updateState(ZyrdtiFile::STATE_TRANSFER_);
    // 40 of 100 bytes are acknowledged, so the file can be continued and is reported as ST; file
    // 5, with nothing acknowledged, is reported as SW.
    acknowledged->setAcknowledgeSequence(40);
    ZyrdtiFileRef unacknowledged = regular(5, 100);
    unacknowledged->updateState(ZyrdtiFile::STATE_WFIN_RECEIVED_);
    // Resumed at 60 and ended before the peer acknowledged more: the next
    // run resumes it again.
    ZyrdtiFileRef resumed = regular(6, 100);
    resumed->setResume(60, true);
    resumed->updateState(ZyrdtiFile::STATE_TRANSFER_);
    for (const ZyrdtiFileRef& f : {asLink, enter, denied, acknowledged, unacknowledged, resumed}) {
        ASSERT_TRUE(map.put(f->getSequence(), f.get()));
    }
    // A file put again under its sequence replaces the one reported.
    ZyrdtiFileRef again = regular(3, 1);
    again->updateState(ZyrdtiFile::STATE_COMPLETED_);
    ZyrdtFileRef replaced;
    // The map already holds a file 3, which comes back through the third argument.
    ASSERT_TRUE(map.put(3, again.get(), &replaced));
    EXPECT_EQ(replaced, denied);
    // Gives up both references the test has to the old file, so the dump below must manage with
    // the new one alone.
    replaced.reset();
    denied.reset();

    RecordingOutputListener listener;
    EXPECT_EQ(map.dumpFilesRemaining(0, &listener), ZyrdtiWorkingFileMap::REASON_UNEXPECTED_TERMINATION_);
    EXPECT_EQ(containing("Unexpected termination was found (seq=1, state=255).").size(), 1u);
    // Just the file in the error state is blamed. The three waiting files are left over too, but
    // they are reported to the listener and not logged as unexpected.
    EXPECT_EQ(containing("Unexpected termination").size(), 1u);
    struct Expected {
        const char* call;
        const char* status;
        uint16_t reason;
        std::string linkTarget;
    } expected[] = {
        {"error", "NG", 0xB802, target}, {"completed", "OK", 0, ""}, {"completed", "OK", 0, ""},
        {"waiting", "ST", 0, ""},        {"waiting", "SW", 0, ""},   {"waiting", "ST", 0, ""},
    };
    // Stops the test on a wrong count, since the loop indexes both arrays by the same i.
    ASSERT_EQ(listener.reports.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listener.reports[i].sequence, i + 1);
        EXPECT_EQ(listener.reports[i].call, expected[i].call);
        EXPECT_EQ(listener.reports[i].status, expected[i].status);
        EXPECT_EQ(listener.reports[i].reason, expected[i].reason);
        EXPECT_EQ(listener.reports[i].linkTarget, expected[i].linkTarget);
    }
    const OutputReport& dir = listener.reports[1];
    EXPECT_EQ(dir.sourceIndex, 1u);
    EXPECT_EQ(dir.normalizedPath.back(), 'r');  // the trailing separator is dropped
    EXPECT_TRUE(S_ISDIR(dir.mode));
}

TEST_F(WorkingFileMap, EndDumpListsAThousandWaitingFilesAndCountsTheRest) {
    ZyrdtiWorkingFileMap map;
    map.setCapacity(UINT64_MAX);
    std::vector<ZyrdtiFileRef> files;
    for (uint32_t sequence = 1; sequence <= 1200; ++sequence) {
        // Empty files are enough, as the dump's limit is on the number of files and not on their
        // bytes.
        files.push_back(regular(sequence, 0));
        files.back()->updateState(ZyrdtiFile::STATE_ACCEPTED_);
        ASSERT_TRUE(map.put(sequence, files.back().get()));
    }
    RecordingOutputListener listener;
    map.dumpFilesRemaining(0, &listener);
    // 1,000 files one by one, then a single report for the other 1,200 - 1,000 = 200.
    ASSERT_EQ(listener.reports.size(), 1001u);
    EXPECT_EQ(listener.reports[999].status, "SW");
    // Index 999 holds sequence 1000, so the files listed are the lowest sequences and the highest
    // are the ones merely counted.
    EXPECT_EQ(listener.reports[999].sequence, 1000u);
    EXPECT_EQ(listener.reports[1000].call, "omitted");
    EXPECT_EQ(listener.reports[1000].count, 200u);
}

}  // namespace zyrdti_working_file_map_test
