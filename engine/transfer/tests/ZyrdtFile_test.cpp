/*
 * Checks the record a transfer keeps for one file, on the sending side against real files and
 * links and on the receiving side with a size given up front. Sending records must read their
 * attributes before the mode can be asked for, and what the peer reported about its copy likewise
 * has to be set before it is queried. Records are held through counted references, and the last
 * one to go deletes the record. Two shorter tests cover the file hash and end mark of a data chunk
 * and the cloning of a directory entry.
 */
#include "engine/transfer/files/ZyrdtFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/reading/ZyrdtDataChunk.h"
#include "engine/transfer/files/ZyrdtDirectory.h"
#include "engine/transfer/tests/TransferTestFile.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/TempDir.h"

using _zyr::_rt::ZyrFile;
using _zyr::driver::VuriException;
using _zyr::driver::transfer::ZyrdtDataChunk;
using _zyr::driver::transfer::ZyrdtDirectory;
using _zyr::driver::transfer::ZyrdtFile;
using _zyr::driver::transfer::ZyrdtFileRef;
using sefo::io::SefoFileAttributes;
using transfertest::TestFile;

namespace zyrdt_file_test {

// Builds a sending record with sequence 7 and source index 2, which the tests read back.
// symlinkAsLink decides whether a link is sent as itself or as the file it points to.
ZyrdtFileRef sending(const std::string& path, bool symlinkAsLink) {
    ZyrFile file(path);
    ZyrdtFileRef record(new TestFile("spec", std::move(file), 7, 2, symlinkAsLink, false, false, false), false);
    // The record took the given file's inner file over.
    EXPECT_FALSE(file.isSubstantial());
    // The path is asked of the record because the local file object was emptied by the move.
    EXPECT_EQ(record->getPath(), path);
    return record;
}

TEST(ZyrdtFile, SendingSideSizeAndAttributesFollowTheLinkRule) {
    zyrtest::TempDir dir;
    const std::string target = dir.write("target", std::string(1234, 'x'));
    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

    ZyrdtFileRef asLink = sending(link, true);
    // A link sent as itself has no content to send, so its size is 0, not the 1,234 bytes of the
    // target.
    EXPECT_EQ(asLink->getFileSize(), 0u);
    EXPECT_FALSE(asLink->isDereferenceSymlink());
    // The size above needed no attributes, but getMode() throws until they have been read.
    asLink->readFileAttributes(0);
    EXPECT_EQ(asLink->getFileAttributesType(), SefoFileAttributes::TYPE_LSTAT);
    EXPECT_TRUE(S_ISLNK(asLink->getMode()));

    ZyrdtFileRef asTarget = sending(link, false);
    // The same link, now followed, takes its size and mode from the target.
    EXPECT_EQ(asTarget->getFileSize(), 1234u);
    asTarget->readFileAttributes(0);
    EXPECT_TRUE(S_ISREG(asTarget->getMode()));
    EXPECT_EQ(asTarget->getSequence(), 7u);
    EXPECT_EQ(asTarget->getSourceIndex(), 2u);

    EXPECT_EQ(sending(dir.path(), false)->getFileSize(), 0u);  // a directory has no bytes to send
    ZyrFile none;
    // A file object with nothing inside is refused by the constructor, so a record cannot exist
    // without a file.
    EXPECT_THROW(new TestFile("spec", std::move(none), 1, 0, false, false, false, false),
                 sefo::_rt::SefoIllegalArgumentException);
}

TEST(ZyrdtFile, DanglingLinkIsReadAsItselfFromThenOn) {
    zyrtest::TempDir dir;
    const std::string link = dir.file("dangling");
    // The target's name is never created, so the link exists while following it fails.
    ASSERT_EQ(symlink(dir.file("gone").c_str(), link.c_str()), 0);

    ZyrdtFileRef file = sending(link, false);
    ASSERT_TRUE(file->isDereferenceSymlink());
    // Following the link finds no target, so the attributes fall back to the link's own, and the
    // record stops dereferencing so that later calls treat it as a link too.
    file->readFileAttributes(0);
    EXPECT_TRUE(S_ISLNK(file->getMode()));
    EXPECT_FALSE(file->isDereferenceSymlink());

    // A path that is missing altogether is no dangling link.
    ZyrdtFileRef missing = sending(dir.file("gone"), false);
    EXPECT_THROW(missing->readFileAttributes(0), sefo::io::SefoFileNotFoundException);
    try {
        // The failed read left no attributes behind, and the getter reports that by throwing
        // instead of answering a mode of 0.
        missing->getMode();
        ADD_FAILURE() << "no attributes were read";
    } catch (const VuriException& e) {
        EXPECT_EQ(e.getReason(), 0);
    }
}

TEST(ZyrdtFile, ReceivingSideLengthIsTheSizeGiven) {
    ZyrdtFileRef file = TestFile::make(4096);
    EXPECT_EQ(file->length(), 4096u);
}

TEST(ZyrdtFile, WrittenPositionSaturatesAndRefusesNegatives) {
    ZyrdtFileRef file = TestFile::make(1);
    file->setWrittenPosition(ZyrdtFile::MAXIMUM_WRITTEN_POSITION_ - 10);
    // Counting from the maximum M: M - 10 plus 4 is M - 6, which still fits; 100 more would pass
    // M, so the position stays at M.
    file->addWrittenPosition(4);
    EXPECT_EQ(file->getWrittenPosition(), ZyrdtFile::MAXIMUM_WRITTEN_POSITION_ - 6);
    file->addWrittenPosition(100);
    EXPECT_EQ(file->getWrittenPosition(), ZyrdtFile::MAXIMUM_WRITTEN_POSITION_);
    file->addWrittenPosition(ZyrdtFile::MAXIMUM_WRITTEN_POSITION_);
    EXPECT_EQ(file->getWrittenPosition(), ZyrdtFile::MAXIMUM_WRITTEN_POSITION_);

    // Both refusals must come before the position is touched, as the unchanged value below shows.
    EXPECT_THROW(file->addWrittenPosition(-1), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(file->setWrittenPosition(-1), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(file->getWrittenPosition(), ZyrdtFile::MAXIMUM_WRITTEN_POSITION_);
}

TEST(ZyrdtFile, CounterRecordsAreAbsentUntilSetAndReplacedWhole) {
    ZyrdtFileRef file = TestFile::make(1);
    // Asking for the peer's values before they were set is an error of state, so a caller cannot
    // mistake an absent record for zeros.
    EXPECT_THROW(file->getCounterFileMode(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(file->getCounterFileAnalysisInformationChecksumLength(), sefo::_rt::SefoIllegalStateException);

    // Packs only a mode and an owner, as the mask says; the remaining arguments are fillers.
    const auto packed = [](uint16_t mode, uint32_t uid) {
        return std::unique_ptr<SefoFileAttributes>(SefoFileAttributes::createByLoadAttributes(
            SefoFileAttributes::ATTR_MODE | SefoFileAttributes::ATTR_UID, mode, uid, 0, nullptr, nullptr, nullptr, 0, 0,
            false, nullptr, 0, nullptr, 0));
    };
    const auto first = packed(0100644, 11), second = packed(0100600, 22);
    // The second call replaces the first record entirely, so both the mode and the owner read
    // afterwards are the second's.
    file->setCounterFileAttributes(first->getType(), static_cast<uint16_t>(first->getLength()), first->getBufferPtr());
    file->setCounterFileAttributes(second->getType(), static_cast<uint16_t>(second->getLength()),
                                   second->getBufferPtr());
    EXPECT_EQ(file->getCounterFileMode(), 0100600);
    EXPECT_EQ(file->getCounterFileUID(), 22u);

    const uint8_t analysis[] = {0x00, 0xFF, 0x00, 0x10, 0x40, 0, 0, 0, 0x80, 0x00, 0x1F, 0x2F, 0xFF, 0xFF, 0xF0, 0};
    file->setCounterFileAnalysisInformation(0xFF, sizeof analysis, analysis);
    // The query takes no length, so the caller must provide room for the twelve items.
    uint8_t changes[12];
    file->queryCounterFileAnalysisInformationItemChanges(changes);
    EXPECT_EQ(std::vector<uint8_t>(changes, changes + 12),
              (std::vector<uint8_t>{0x80, 0, 0, 1, 15, 2, 15, 15, 15, 15, 15, 15}));
    // Now that the information is set, the getter that threw at the start answers 0 for a record
    // without a checksum.
    EXPECT_EQ(file->getCounterFileAnalysisInformationChecksumLength(), 0);

    file->setCounterFileStat("/peer/copy", 99, 12345);
    EXPECT_TRUE(file->hasCounterFileStat());
    EXPECT_EQ(file->getCounterPath(), "/peer/copy");
}

TEST(ZyrdtFile, IOFlagsTestEveryGivenBit) {
    ZyrdtFileRef file = TestFile::make(1);
    file->addIOFlags(0x1);
    // Every bit asked for must be set: with only 0x1 present, 0x3 is not satisfied although the
    // two overlap.
    EXPECT_FALSE(file->hasIOFlags(0x3));
    file->addIOFlags(0x2);
    EXPECT_TRUE(file->hasIOFlags(0x3));
    file->clearIOFlags(0x1);
    EXPECT_EQ(file->getIOFlags(), 0x2u);
}

TEST(ZyrdtFile, LastHoldDeletesTheRecord) {
    // The counter runs on across tests, so only the difference from this starting value means
    // anything.
    const int before = transfertest::filesDeleted();
    ZyrdtFileRef file = TestFile::make(1);
    // Copying the reference adds a hold on the same record, which therefore survives the reset of
    // the first one.
    ZyrdtFileRef second = file;
    file.reset();
    EXPECT_EQ(transfertest::filesDeleted(), before);
    second.reset();
    EXPECT_EQ(transfertest::filesDeleted(), before + 1);
}

TEST(ZyrdtDataChunk, FileHashIsCopiedAndBounded) {
    ZyrdtDataChunk chunk;
    EXPECT_EQ(chunk.getFileHashSize(), 0u);
    const uint8_t digest[32] = {1, 2, 3};
    chunk.setFileHash(7, digest, sizeof digest);
    // An ignored call must leave the algorithm alone as well: the 9 passed here and in the next
    // call is not taken over, and 7 stays with its digest.
    chunk.setFileHash(9, digest, 0);  // an empty digest keeps the one before
    chunk.setFileHash(9, nullptr, 5);
    EXPECT_EQ(chunk.getFileHashAlgorithm(), 7);
    ASSERT_EQ(chunk.getFileHashSize(), 32u);
    EXPECT_EQ(chunk.getFileHashPtr()[2], 3);

    // One byte over the capacity is refused before anything is copied, so the earlier 32-byte
    // digest remains.
    const std::vector<uint8_t> tooLong(ZyrdtDataChunk::FILE_HASH_CAPACITY_ + 1, 0xAA);
    EXPECT_THROW(chunk.setFileHash(7, tooLong.data(), tooLong.size()), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(chunk.getFileHashSize(), 32u);

    chunk.setFin(500);
    // Clearing resets the size along with the mark, so the 500 cannot be taken for a later end.
    chunk.clearFin();
    EXPECT_FALSE(chunk.hasFin());
    EXPECT_EQ(chunk.getFinFileSize(), 0u);
}

TEST(ZyrdtDirectory, CloneIsADeepCopy) {
    std::unique_ptr<ZyrdtDirectory> original(new ZyrdtDirectory(std::string("/a/b")));
    std::unique_ptr<ZyrdtDirectory> copy(original->createClone());
    // The original is destroyed before the copy is read, so a copy that shared its path would not
    // survive this.
    original.reset();
    EXPECT_EQ(copy->getPath(), "/a/b");
}

}  // namespace zyrdt_file_test
