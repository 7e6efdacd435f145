/*
 * Exercises the record kept for one file being sent, and the event that reports a file, by direct
 * calls without a manager or a peer. One helper builds the plain records; the tests then drive a
 * record's state, resume position, reader or reading count and compare what it tells. The state
 * merges notices from two threads, the reader starts at the resume position, and the reading count
 * lets a thread wait until the readers are gone. The event derives its codes from flags and
 * escapes its paths.
 */
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/reading/ZyrdtFileReader.h"
#include "engine/transfer/initiator/output/ZyrdtiFileEvent.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/StagedAllocationFailure.h"
#include "testsupport/TempDir.h"

using _zyr::_rt::ZyrFile;
using _zyr::driver::VuriException;
using _zyr::driver::transfer::ZyrdtFileNames;
using _zyr::driver::transfer::ZyrdtFileReader;
using _zyr::driver::transfer::initiator::ZyrdtiDirectory;
using _zyr::driver::transfer::initiator::ZyrdtiFile;
using _zyr::driver::transfer::initiator::ZyrdtiFileEvent;
using _zyr::driver::transfer::initiator::ZyrdtiFileRef;

namespace zyrdti_file_test {

// Nothing has to exist at the path: a record for a missing file can be made, and the failure shows
// when its reader is asked for.
ZyrdtiFileRef sendingFile(const std::string& path, uint32_t sequence = 1) {
    const ZyrFile file(path);
    return ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&file), sequence, "./name", "", true, true, false, false,
                                      false, false, 0, false, false, false);
}

// One read, cut to the count returned, so asking beyond the end gives a shorter string: 100 asked
// with six bytes left gives six characters.
std::string readSome(ZyrdtFileReader& reader, size_t length) {
    std::string out(length, '\0');
    out.resize(reader._read(out.data(), length));
    return out;
}

// A file's path and the names each report of it carries are read, not
// made: every step reported copied the path and normalized it again, some
// fifteen allocations a file.
TEST(ZyrdtiFile, ItsPathAndReportNamesAreReadWithoutAnAllocation) {
    if (!zyrtest::canStageAllocationFailure()) GTEST_SKIP() << "the sanitizer owns the allocator";
    zyrtest::TempDir dir;
    // The ".." makes the given path differ from the normalized one. The folder before it is not
    // created, so the normalized name comes from the text alone.
    const std::string path = dir.path() + "/a-folder-with-a-long-name/../file.txt";
    const ZyrdtiFileRef file = sendingFile(path);
    zyrtest::failNextAllocation();
    const std::string& read = file->getPath();
    const ZyrdtFileNames& names = file->getNames();
    // True means the staged failure is still unused, so neither read allocated. It is taken back
    // before the comparisons, whose string building allocates; normalizedPath is asked for after
    // that, so the test says nothing of its allocations.
    EXPECT_TRUE(zyrtest::takeBackAllocationFailure());
    EXPECT_EQ(read, path);
    EXPECT_EQ(names.path, path);
    EXPECT_EQ(names.normalizedPath(), dir.path() + "/file.txt");
}

// A link replaced after the walk read it, by another link or by a folder:
// its report tells the target its offer carried.
TEST(ZyrdtiFile, ALinksReportTellsTheTargetItsOfferCarried) {
    const zyrtest::TempDir dir;
    const std::string link = dir.path() + "/l";
    ASSERT_EQ(::symlink("offered", link.c_str()), 0);
    const ZyrFile file(link);
    // Built without the helper because the target is handed in as text. Once the link on disk is
    // replaced, "offered" can only come from that text: reading the disk would give "another".
    const ZyrdtiFileRef record = ZyrdtiFile::createInstance(ZyrFile(&file), 1, "./l", "offered", true, true, false,
                                                            true, false, false, 0, false, false, false);
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::symlink("another", link.c_str()), 0);
    EXPECT_EQ(record->getReportedLinkTarget(), "offered");
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::mkdir(link.c_str(), 0755), 0);
    EXPECT_EQ(record->getReportedLinkTarget(), "offered");
    EXPECT_EQ(sendingFile(dir.path() + "/l")->getReportedLinkTarget(), "");
}

// updateState merges a notice with the stored state instead of overwriting it. The two ends give
// the completed state in either order, a late data notice leaves an end in place, and an error
// replaces an end. For example, a transfer notice after supply finished leaves supply finished.
TEST(ZyrdtiFile, DataAndEndNoticesKeepTheirOrder) {
    zyrtest::TempDir dir;
    struct Case {
        uint8_t current;
        uint8_t state;
        uint8_t stored;
    } cases[] = {
        {ZyrdtiFile::STATE_WFIN_RECEIVED_, ZyrdtiFile::STATE_SUPPLY_FINISHED_, ZyrdtiFile::STATE_COMPLETED_},
        {ZyrdtiFile::STATE_SUPPLY_FINISHED_, ZyrdtiFile::STATE_WFIN_RECEIVED_, ZyrdtiFile::STATE_COMPLETED_},
        {ZyrdtiFile::STATE_TRANSFER_, ZyrdtiFile::STATE_SUPPLY_FINISHED_, ZyrdtiFile::STATE_SUPPLY_FINISHED_},
        {ZyrdtiFile::STATE_READ_FINISHED_, ZyrdtiFile::STATE_TRANSFER_, ZyrdtiFile::STATE_READ_FINISHED_},
        {ZyrdtiFile::STATE_SUPPLY_FINISHED_, ZyrdtiFile::STATE_TRANSFER_, ZyrdtiFile::STATE_SUPPLY_FINISHED_},
        {ZyrdtiFile::STATE_WFIN_RECEIVED_, ZyrdtiFile::STATE_TRANSFER_, ZyrdtiFile::STATE_WFIN_RECEIVED_},
        {ZyrdtiFile::STATE_WFIN_RECEIVED_, ZyrdtiFile::STATE_READ_FINISHED_, ZyrdtiFile::STATE_WFIN_RECEIVED_},
        {ZyrdtiFile::STATE_SUPPLY_FINISHED_, ZyrdtiFile::STATE_READ_FINISHED_, ZyrdtiFile::STATE_SUPPLY_FINISHED_},
        {ZyrdtiFile::STATE_TRANSFER_, ZyrdtiFile::STATE_READ_FINISHED_, ZyrdtiFile::STATE_READ_FINISHED_},
        {ZyrdtiFile::STATE_ACCEPTED_, ZyrdtiFile::STATE_TRANSFER_, ZyrdtiFile::STATE_TRANSFER_},
        {ZyrdtiFile::STATE_WFIN_RECEIVED_, ZyrdtiFile::STATE_ERROR_, ZyrdtiFile::STATE_ERROR_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " then " + std::to_string(c.state));
        ZyrdtiFileRef file = sendingFile(dir.path());
        file->updateState(c.current);
        uint8_t previous = 0;
        // Returns the state now stored, which may differ from the one asked for, and hands out the
        // state before the call even when the notice changed nothing.
        EXPECT_EQ(file->updateState(c.state, &previous), c.stored);
        EXPECT_EQ(previous, c.current);
        EXPECT_EQ(file->getState(), c.stored);
    }
}

// The two ends come from different threads, so reading the old state and storing the new one must
// be one atomic step. Were they separate, both threads could store their own end and neither would
// see the completion.
TEST(ZyrdtiFile, ExactlyOneOfTwoRacingEndNoticesCompletes) {
    zyrtest::TempDir dir;
    for (int round = 0; round < 500; ++round) {
        ZyrdtiFileRef file = sendingFile(dir.path());
        std::atomic<int> completions{0};
        auto notice = [&](uint8_t state) {
            uint8_t previous = 0;
            // The previous state tells the call that made the change from one that found the file
            // completed already.
            if (file->updateState(state, &previous) == ZyrdtiFile::STATE_COMPLETED_ &&
                previous != ZyrdtiFile::STATE_COMPLETED_) {
                ++completions;
            }
        };
        std::thread supply(notice, ZyrdtiFile::STATE_SUPPLY_FINISHED_);
        std::thread writing(notice, ZyrdtiFile::STATE_WFIN_RECEIVED_);
        supply.join();
        writing.join();
        ASSERT_EQ(completions.load(), 1);
        ASSERT_EQ(file->getState(), ZyrdtiFile::STATE_COMPLETED_);
    }
}

TEST(ZyrdtiFile, ResumeAndSentAmountsStayWithinTheFile) {
    zyrtest::TempDir dir;
    const std::string path = dir.write("data", std::string(5000, 'x'));

    ZyrdtiFileRef whole = sendingFile(path);
    whole->setResume(5000, true);
    EXPECT_EQ(whole->getActualAmountToSend(), 0u);
    EXPECT_EQ(whole->addAmountSentInFileSize(10), 0u);
    // One byte past the end is refused, and the refusal leaves the earlier position and amount as
    // they were.
    EXPECT_THROW(whole->setResume(5001, false), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(whole->getResumePosition(), 5000u);
    EXPECT_EQ(whole->getActualAmountToSend(), 0u);

    struct Case {
        bool reducesAmount;
        // first and second are what two reports of 3000 bytes add. With the resume at 1000 taken
        // off, 4000 are to be sent: 3000 count, then the 1000 left. Otherwise the amount stays
        // 5000: 3000 count, then 2000. What goes beyond the amount is cut off.
        uint64_t first, second, remaining;
    } cases[] = {{true, 3000, 1000, 0}, {false, 3000, 2000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reducesAmount);
        ZyrdtiFileRef file = sendingFile(path);
        file->setResume(1000, c.reducesAmount);
        EXPECT_TRUE(file->hasResumePosition());
        EXPECT_EQ(file->addAmountSentInFileSize(3000), c.first);
        EXPECT_EQ(file->addAmountSentInFileSize(3000), c.second);
        EXPECT_EQ(file->getAmountSentRemaining(), c.remaining);
        EXPECT_EQ(file->addAmountSentInFileSize(1), 0u);
    }
}

TEST(ZyrdtiFile, ReaderIsMadeOnceAndStartsAtTheResumePosition) {
    zyrtest::TempDir dir;
    const std::string path = dir.write("data", "0123456789");
    ZyrdtiFileRef file = sendingFile(path);
    file->setResume(4, true);

    bool made = false;
    ZyrdtFileReader* reader = file->getReaderPtr({}, nullptr, true, &made);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(made);
    // Cleared by hand, so the check holds whether a call that makes no reader writes false or
    // leaves the flag alone.
    made = false;
    EXPECT_EQ(file->getReaderPtr({}, nullptr, true, &made), reader);
    EXPECT_FALSE(made);
    EXPECT_EQ(readSome(*reader, 100), "456789");

    bool abort = false;
    file->checkAbortReading(abort);
    EXPECT_FALSE(abort);
    // An error state with a reader still held raises the flag; the check before this shows that a
    // held reader alone does not.
    file->updateState(ZyrdtiFile::STATE_ERROR_, 0xA001);
    file->checkAbortReading(abort);
    EXPECT_TRUE(abort);

    // Without a reader nothing reads the file, so nothing is to be aborted.
    file->closeReader();
    // The record is still in its error state, so the closed reader is what makes the difference.
    abort = false;
    file->checkAbortReading(abort);
    EXPECT_FALSE(abort);

    // A reader that cannot be made leaves none behind.
    ZyrdtiFileRef gone = sendingFile(dir.file("gone"));
    EXPECT_THROW(gone->getReaderPtr({}, nullptr, false), sefo::io::SefoFileNotFoundException);
    // Asked again because a reader left over from the failed call would be returned here in place
    // of the exception.
    EXPECT_THROW(gone->getReaderPtr({}, nullptr, false), sefo::io::SefoFileNotFoundException);
}

class ZyrdtiFileReading : public transfertest::TransferLogCapture {};

TEST_F(ZyrdtiFileReading, EndedFilesRefuseReadersAndTheLastReaderWakesTheWaiter) {
    zyrtest::TempDir dir;
    ZyrdtiFileRef file = sendingFile(dir.path());
    file->readingStarted();
    file->readingStarted();
    std::atomic<int> ended{0};
    std::atomic<bool> waited{false};
    std::thread waiter([&] {
        file->waitForNoReadingReference();
        waited = ended.load() == 2;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    // Raised before readingEnded, so that the waiter woken by the second end is sure to read 2.
    // Raised after it, the waiter could wake and still read 1.
    ++ended;
    file->readingEnded();
    ++ended;
    file->readingEnded();
    waiter.join();
    EXPECT_TRUE(waited);
    ASSERT_EQ(containing("readingCount++ : 2").size(), 1u);
    EXPECT_TRUE(containing("readingCount++ : 2")[0].verbose);
    EXPECT_EQ(containing("readingCount wait : 0").size(), 1u);

    // A refused readingStarted has to leave the count at zero, or the wait that closes this loop
    // would block for good. The exception carries reason 0, not the record's 0x8001.
    for (uint8_t state : {ZyrdtiFile::STATE_REJECTED_, ZyrdtiFile::STATE_ERROR_}) {
        ZyrdtiFileRef failed = sendingFile(dir.path());
        failed->updateState(state, 0x8001);
        try {
            failed->readingStarted();
            ADD_FAILURE() << "a failed file took a reader";
        } catch (const VuriException& e) {
            EXPECT_EQ(e.getReason(), 0);
        }
        failed->waitForNoReadingReference();  // no reader was counted
    }
}

TEST(ZyrdtiFile, DigestAndDirectoriesAreBounded) {
    zyrtest::TempDir dir;
    ZyrdtiFileRef file = sendingFile(dir.path());
    // Longer than both lengths tried, so neither call can read past it: 257 is over the bound and
    // leaves the record without a digest, 256 fits and fills index 255.
    const std::vector<uint8_t> digest(300, 0xAB);
    EXPECT_THROW(file->setDigest(digest.data(), 257, 7), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_FALSE(file->hasDigest());
    file->setDigest(digest.data(), 256, 7);
    EXPECT_TRUE(file->hasDigest());
    EXPECT_EQ(file->getDigestPtr()[255], 0xAB);
    EXPECT_EQ(file->getDigestAlgorithm(), 7);

    file->addDirectory(ZyrdtiDirectory::createInstance(dir.path(), "./a", false));
    file->addDirectory(ZyrdtiDirectory::createInstance(dir.path(), "./a/b", false));
    EXPECT_EQ(file->getNumberOfDirectories(), 2u);
    EXPECT_EQ(file->getDirectory(1).getRelative(), "./a/b");
    EXPECT_THROW(file->getDirectory(2), std::out_of_range);
}

TEST(ZyrdtiFileEvent, CodesAreDerivedAndPathsEscaped) {
    struct Case {
        bool enter, exit, directory, device, special;
        // The enter and exit flags choose the operation, and without them it is the plain file
        // one. The referent is the first one set of device, special and directory: device with
        // special gives device, special with directory gives special.
        uint8_t operation, referent;
    } cases[] = {
        {false, false, false, false, false, ZyrdtiFileEvent::OPERATION_FILE_, ZyrdtiFileEvent::REFERENT_FILE_},
        {true, false, true, false, false, ZyrdtiFileEvent::OPERATION_DIRECTORY_ENTER_,
         ZyrdtiFileEvent::REFERENT_DIRECTORY_},
        {false, true, true, false, false, ZyrdtiFileEvent::OPERATION_DIRECTORY_EXIT_,
         ZyrdtiFileEvent::REFERENT_DIRECTORY_},
        {false, false, true, true, false, ZyrdtiFileEvent::OPERATION_FILE_, ZyrdtiFileEvent::REFERENT_DEVICE_},
        {false, false, false, true, true, ZyrdtiFileEvent::OPERATION_FILE_, ZyrdtiFileEvent::REFERENT_DEVICE_},
        {false, false, true, false, true, ZyrdtiFileEvent::OPERATION_FILE_, ZyrdtiFileEvent::REFERENT_SPECIAL_},
    };
    for (const Case& c : cases) {
        ZyrdtiFileEvent event;
        event.setValues(1, 2, c.enter, c.exit, true, c.directory, c.device, c.special, "p", "s", "d", 3, 4, 5, 6);
        EXPECT_EQ(event.getOperationType(), c.operation);
        EXPECT_EQ(event.getFileReferentType(), c.referent);
    }
    ZyrdtiFileEvent event;
    // A control character becomes a backslash, # and its code as three octal digits: newline is
    // 10, so 012, and escape is 27, so 033. Left as it is, the newline would break the path into
    // two lines, the second reading like a record.
    event.setValues(1, 2, false, false, false, false, false, false, "a\nOK 0000 FT 00000001 b", "/src/\033[2J", "dst\r",
                    0x2C0C, 10, 4, 2);
    EXPECT_EQ(event.getPath(), "a\\#012OK 0000 FT 00000001 b");
    EXPECT_EQ(event.getSourcePath(), "/src/\\#033[2J");
    EXPECT_EQ(event.getDestinationPath(), "dst\\#015");
    EXPECT_EQ(event.getReason(), 0x2C0C);
    EXPECT_EQ(event.getSizeReadOrWrittenReceived(), 4);
}

// The paths are escaped when read, from the texts the event was given; a
// copy (read or not) holds its own, and outlives those texts.
TEST(ZyrdtiFileEvent, ACopyKeepsThePathsAfterTheGivenTextsAreGone) {
    std::optional<ZyrdtiFileEvent> copy, readCopy, assigned;
    {
        auto path = std::make_unique<std::string>("dir/a\nb, long enough not to fit in a short string");
        auto source = std::make_unique<std::string>("/src/\033x");
        auto destination = std::make_unique<std::string>("dst");
        ZyrdtiFileEvent event;
        event.setValues(1, 2, false, false, false, false, false, false, *path, *source, *destination, 0, 0, 0, 0);
        copy.emplace(event);
        EXPECT_EQ(event.getSourcePath(), "/src/\\#033x");
        readCopy.emplace(event);
        // Made empty first, so that the next step tests assignment and not the copy constructor.
        // The texts are then replaced by question marks and freed, so a copy must hold its own
        // characters to give the expected paths.
        assigned.emplace();
        *assigned = event;
        *path = std::string(path->size(), '?');
        *source = std::string(source->size(), '?');
    }
    for (const ZyrdtiFileEvent* e : {&*copy, &*readCopy, &*assigned}) {
        EXPECT_EQ(e->getPath(), "dir/a\\#012b, long enough not to fit in a short string");
        EXPECT_EQ(e->getSourcePath(), "/src/\\#033x");
        EXPECT_EQ(e->getDestinationPath(), "dst");
    }
}

}  // namespace zyrdti_file_test
