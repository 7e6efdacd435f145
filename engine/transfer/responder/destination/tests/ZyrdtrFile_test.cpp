/*
 * Checks the record that a receiving transfer keeps for one file: its state order, its comparison
 * with the destination, resuming, writing, backups, attributes, reading and the reported item
 * changes. Records that only compare are bound to a destination at the root directory, while those
 * that touch files use a fixture whose manager owns a temporary folder as the destination. The
 * usual path is to create a record, bind it to a path, give it a look at what is there, and set
 * the source time. A writer is then taken from the record, written and closed, after which
 * attributes are applied or changes read. Most checks look at the real file system afterwards,
 * through content, mode, inode or the names left behind.
 */
#include "engine/transfer/responder/destination/ZyrdtrFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsHashManager.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/responder/offers/ZyrdtrAttributeChoice.h"
#include "sefo/io/SefoIOException.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrDirectoryModifier.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/RunCommand.h"
#include "testsupport/StagedAllocationFailure.h"

using _zyr::driver::VuriException;
using _zyr::driver::transfer::responder::ZyrdtrFile;
using _zyr::driver::transfer::responder::ZyrdtrFileRef;
using zyrtest::readFile;

namespace zyrdtr_file_test {

// The times that tests set explicitly are this value plus or minus a few seconds, so a comparison
// depends on the offset alone and not on when the test runs.
constexpr int64_t BASE_TIME = 1700000000;

// Sets access and modification time alike, with zero nanoseconds, so that exact comparisons in
// whole seconds hold. A link at the path would get the times itself, not its target. The assertion
// returns from this helper alone; the calling test goes on, though marked as failed.
void setTime(const std::string& path, int64_t seconds) {
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Uses lstat, so a link whose target is missing still counts as existing. Any failure of the call,
// not just a missing entry, reads as absent.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The whole file system as the transfer's destination, for records that
// only compare.
const _zyr::driver::transfer::responder::ZyrdtrDestination* everywhere() {
    // Records receive this as a raw pointer. The static owner keeps the single instance until the
    // process ends, so the pointer outlives each record bound to it.
    static const std::unique_ptr<_zyr::driver::transfer::responder::ZyrdtrDestination> root(
        _zyr::driver::transfer::responder::ZyrdtrDestination::createInstance("/"));
    return root.get();
}

// What the judgement's look at path gives the record: the entry's lstat,
// and whether a link there names something.
void lookAt(ZyrdtrFile& f, const std::string& path) {
    // Two results are needed because lstat describes the entry itself while stat follows a link. A
    // dangling link therefore gives the record an entry, but false for naming something. The
    // generation is read before the lstat: if the tree changes between the two, the look is noted
    // under the earlier generation and counts as outdated, not as fresh.
    struct stat entry {};
    struct stat named {};
    const uint64_t generation = _zyr::driver::transfer::responder::ZyrdtrBeneathDirectory::treeGeneration();
    const bool present = ::lstat(path.c_str(), &entry) == 0;
    f.takeLook(present ? &entry : nullptr, present && ::stat(path.c_str(), &named) == 0);
    f.noteLook(present ? &entry : nullptr, generation);
}

// A record for a regular file of the given size, bound to path and given
// what is there.
ZyrdtrFileRef offeredIn(const _zyr::driver::transfer::responder::ZyrdtrDestination* destination,
                        const std::string& path, uint64_t size, int64_t sourceTime = BASE_TIME,
                        const ZyrdtrFile::Backup& backup = {}, int32_t window = 0) {
    // The name is "f" whatever the path, so tests whose result depends on the relative name create
    // their record themselves. In setPath the empty second argument is the link target and the
    // empty eleventh the partial directory. The look comes after the binding and describes the
    // path at this moment; what a test changes on disk later is not in it.
    ZyrdtrFileRef f = ZyrdtrFile::createInstance("f", size, 1, backup, nullptr, 0, false, false, window);
    f->setPath(path, "", true, 0, true, 0, false, false, false, false, "", destination);
    lookAt(*f, path);
    f->setModificationRequirements(true, sourceTime);
    return f;
}
// Binds to the whole file system, which suits records that compare without writing. The writing
// fixture has a function of the same name that hides this one and binds to the manager's
// destination instead.
ZyrdtrFileRef offered(const std::string& path, uint64_t size, int64_t sourceTime = BASE_TIME,
                      const ZyrdtrFile::Backup& backup = {}, int32_t window = 0) {
    return offeredIn(everywhere(), path, size, sourceTime, backup, window);
}

// The content as the digest of a file: equal exactly when the bytes are.
void digestBoth(ZyrdtrFile& f, const std::string& source, const std::string& destination) {
    // The raw bytes stand in for a computed digest, both under algorithm 1, so the comparison is
    // decided by content alone. The length is narrowed to 16 bits, so contents must stay below
    // 65,536 bytes; the ones used here have at most five.
    f.setDigest(reinterpret_cast<const uint8_t*>(source.data()), static_cast<uint16_t>(source.size()), 1);
    f.setDigestCalculated(reinterpret_cast<const uint8_t*>(destination.data()),
                          static_cast<uint16_t>(destination.size()), 1);
}

// As the second loop names them, 0x7D is the FIN and 0x7E the finished write; whichever comes
// second brings the state to 0x7F. The rows that end in 0x21 after one of these show a late start
// being ignored, while 0x12 followed by 0x21 moves forward as usual.
TEST(ZyrdtrFileState, WriteEndAndFinCompleteInEitherOrderAndALateStartDoesNotMoveBack) {
    struct Row {
        std::vector<uint8_t> steps;
        uint8_t expected;
    };
    for (const Row& row : {Row{{0x21, 0x7D, 0x7E}, 0x7F}, Row{{0x21, 0x7E, 0x7D}, 0x7F}, Row{{0x7D, 0x21}, 0x7D},
                           Row{{0x7E, 0x21}, 0x7E}, Row{{0x12, 0x21}, 0x21}, Row{{0x7F, 0xFF}, 0xFF}}) {
        ZyrdtrFileRef f = ZyrdtrFile::createInstance("f", 1, 1, {}, nullptr, 0, false, false, 0);
        // The two start with different values, so an updateState that never filled in the previous
        // state would leave 0xAA here and fail the comparison below.
        uint8_t previous = 0xAA, before = 0;
        for (uint8_t s : row.steps) {
            // Read ahead of each step, so after the loop it holds the state before the last one.
            // For the steps 0x21, 0x7D, 0x7E that is 0x7D, which the last call must have reported
            // as previous.
            before = f->getState();
            f->updateState(s, &previous);
        }
        EXPECT_EQ(f->getState(), row.expected) << "after " << row.steps.size() << " steps";
        EXPECT_EQ(previous, before);
    }
    // The reason form keeps the same order, and the write-finished reason
    // stays the file's when the FIN completes it after.
    for (const bool finFirst : {true, false}) {
        SCOPED_TRACE(finFirst ? "FIN first" : "write finished first");
        ZyrdtrFileRef f = ZyrdtrFile::createInstance("f", 1, 1, {}, nullptr, 0, false, false, 0);
        if (finFirst) f->updateState(0x7D);
        // updateState returns the state it arrives at. With the FIN already in, this call
        // completes the file and gives 0x7F; without it the file waits at 0x7E until the FIN of
        // the next line, which carries no reason and must not clear the one given here.
        EXPECT_EQ(f->updateState(0x7E, 0x2C0E), finFirst ? 0x7F : 0x7E);
        if (!finFirst) EXPECT_EQ(f->updateState(0x7D), 0x7F);
        EXPECT_EQ(f->getReason(), 0x2C0E);
    }
}

// The copy-mode rules beside rsync's own decisions over the same pairs of
// files: one row per rule, naming the rsync command line it matches; the
// pairs on which the rule deliberately differs from rsync are listed.
TEST(ZyrdtrFileComparison, RulesAgreeWithRsyncWhereRsyncHasTheSameRule) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    zyrtest::TempDir tmp;
    const std::string src = tmp.file("src"), dst = tmp.file("dst");
    ::mkdir(src.c_str(), 0755);
    ::mkdir(dst.c_str(), 0755);
    // One file present on both sides under the same name. The contents double as the digests, and
    // the length of the source content is the size the record is offered with.
    struct Pair {
        const char* name;
        const char* source;
        const char* destination;
        int64_t delta;  // destination time less source time
    };
    // Each pair isolates one cause for copying. The two window pairs are two and three seconds
    // older, on either side of the limit of 2 used below. The samestat pair agrees in size and
    // time and differs in content, so just the checksum rule and the unconditional one copy it.
    const std::vector<Pair> pairs = {
        {"same", "abc", "abc", 0},           {"older", "abc", "abd", -10},  {"newer", "abc", "abd", 10},
        {"bigger", "abc", "abcd", 0},        {"window2", "abc", "abc", -2}, {"window3", "abc", "abc", -3},
        {"newerbigger", "abc", "abcde", 10}, {"samestat", "abc", "xyz", 0},
    };
    for (const Pair& p : pairs) {
        tmp.write(std::string("src/") + p.name, p.source);
        tmp.write(std::string("dst/") + p.name, p.destination);
        // Set after the writes, since writing a file gives it the current time. The pair "older",
        // for example, ends with its destination ten seconds before BASE_TIME.
        setTime(src + "/" + p.name, BASE_TIME);
        setTime(dst + "/" + p.name, BASE_TIME + p.delta);
    }

    using Rule = std::function<bool(ZyrdtrFile&)>;
    // Ties rsync options to the rule expected to make the same choice. The window goes into the
    // record, and the note appears in the failure trace.
    struct Row {
        std::vector<std::string> rsync;
        int32_t window;
        Rule copies;
        // Names of pairs where the two must disagree. They are checked for the opposite outcome,
        // not left out, so a rule that began to agree with rsync on them would fail too.
        std::set<std::string> differs;
        const char* note;
    };
    // The pair window2 is copied by the quick check with exact times, but not within a window of
    // 2, while window3 is copied by both. For UPDATE, the pair "bigger" has equal times, so
    // isModified is false although the sizes are 3 and 4. For DIFF, the pair "newer" has equal
    // sizes and a later destination, so isDifferent is false.
    const std::vector<Row> rows = {
        {{"--size-only"}, 0, [](ZyrdtrFile& f) { return f.isSyncExSourceSizeDifferent(); }, {}, "size rule"},
        {{"--ignore-times"}, 0, [](ZyrdtrFile&) { return true; }, {}, "ALLCOPY copies without comparing"},
        {{"--checksum"}, 0, [](ZyrdtrFile& f) { return f.isSyncExSourceDifferentByChecksum(); }, {}, "checksum rule"},
        {{},
         0,
         [](ZyrdtrFile& f) { return f.isSyncExSourceSizeDifferent() || !f.isSyncExSourceModifiedIdent(); },
         {},
         "quick check: size and exact time"},
        {{"--modify-window=2"},
         2,
         [](ZyrdtrFile& f) { return f.isSyncExSourceSizeDifferent() || !f.isSyncExSourceModifiedIdent(); },
         {},
         "quick check within a window"},
        {{"--update"},
         0,
         [](ZyrdtrFile& f) { return f.isModified(); },
         {"bigger"},
         "UPDATE copies only an older destination; rsync also copies one of the same time that differs"},
        {{},
         0,
         [](ZyrdtrFile& f) { return f.isDifferent(); },
         {"newer"},
         "DIFF ignores a newer destination of the same size; rsync copies on any time difference"},
    };
    for (const Row& row : rows) {
        // The dry run leaves the destination as it is, so each row judges the same pairs. The
        // itemized output is what the parsing below relies on.
        std::vector<std::string> argv = {"rsync", "-ai", "--dry-run"};
        argv.insert(argv.end(), row.rsync.begin(), row.rsync.end());
        // The trailing slash makes rsync compare the contents of the folder instead of the folder
        // itself, so the names it prints are the bare pair names.
        argv.push_back(src + "/");
        argv.push_back(dst + "/");
        std::string line = "rsync -ai";
        for (const std::string& a : row.rsync) line += " " + a;
        SCOPED_TRACE(line + ": " + row.note);
        const zyrtest::CommandResult r = zyrtest::runCommand(argv);
        ASSERT_EQ(r.status, 0) << r.err;
        std::set<std::string> rsyncCopies;
        std::istringstream out(r.out);
        for (std::string item; std::getline(out, item);) {
            // An item starting with ">f" is a regular file whose content would be transferred; a
            // line for attributes alone starts otherwise and must not count as a copy. The name
            // begins after the first space, which works because no pair name contains one.
            if (item.rfind(">f", 0) == 0) rsyncCopies.insert(item.substr(item.find(' ') + 1));
        }
        for (const Pair& p : pairs) {
            // A new record for each row and pair, because the window is fixed at creation. The
            // destination's size and time come from the look at the real file, the source's from
            // the arguments.
            ZyrdtrFileRef f = offered(dst + "/" + p.name, std::string(p.source).size(), BASE_TIME, {}, row.window);
            digestBoth(*f, p.source, p.destination);
            const bool ours = row.copies(*f);
            const bool theirs = rsyncCopies.count(p.name) != 0;
            if (row.differs.count(p.name) != 0) {
                EXPECT_NE(ours, theirs) << p.name << " is listed as differing";
            } else {
                EXPECT_EQ(ours, theirs) << p.name;
            }
        }
    }
}

// The destination has three bytes and the time BASE_TIME throughout, so each case is set up by
// changing just the offered size, the source time or the window.
TEST(ZyrdtrFileComparison, EdgesOfTheTimeAndDigestRules) {
    zyrtest::TempDir tmp;
    const std::string path = tmp.write("d", "abc");
    setTime(path, BASE_TIME);

    EXPECT_FALSE(offered(path, 3, BASE_TIME)->isModified()) << "equal times";
    EXPECT_TRUE(offered(path, 3, BASE_TIME + 1)->isModified()) << "destination one second older";
    // For these two rules a missing destination simply counts as modified and different. The
    // isSyncEx comparisons at the end of this test throw instead, so their callers must have
    // settled that the destination exists.
    EXPECT_TRUE(offered(tmp.file("missing"), 3)->isModified());
    EXPECT_TRUE(offered(tmp.file("missing"), 3)->isDifferent());
    EXPECT_TRUE(offered(path, 4, BASE_TIME)->isDifferent()) << "one byte more";
    // Here the source is five seconds older and the sizes agree. Time counts in one direction for
    // this rule: a destination that is newer does not make the file different.
    EXPECT_FALSE(offered(path, 3, BASE_TIME - 5)->isDifferent()) << "newer destination, same size";

    // Strict difference: the digests decide once time and size agree.
    struct Digests {
        const char* source;
        const char* destination;
        uint8_t algorithm;
        bool different;
    };
    // The third row has equal bytes under different algorithms, 1 for the source and 2 for the
    // destination. Such digests cannot show equality, so the file counts as different.
    for (const Digests d :
         {Digests{"abc", "abc", 1, false}, Digests{"abc", "abd", 1, true}, Digests{"abc", "abc", 2, true}}) {
        // Size and time both agree, which is the state in which the quick rules can tell no
        // difference and the digests have to be asked for.
        ZyrdtrFileRef f = offered(path, 3, BASE_TIME);
        EXPECT_TRUE(f->isNeedConfirmStrictDifference());
        f->setDigest(reinterpret_cast<const uint8_t*>(d.source), 3, 1);
        f->setDigestCalculated(reinterpret_cast<const uint8_t*>(d.destination), 3, d.algorithm);
        EXPECT_EQ(f->isDifferentStrictly(), d.different) << d.destination << " " << int(d.algorithm);
    }
    // Without digests the comparison throws rather than answering false, so missing data cannot be
    // mistaken for differing content.
    EXPECT_THROW(offered(path, 3)->isEqualDigests(), VuriException) << "no digests to compare";

    // A window of 2: two seconds apart are identical, three are not, and
    // neither newer nor older holds within it.
    ZyrdtrFileRef two = offered(path, 3, BASE_TIME + 2, {}, 2);
    // The window is inclusive: the source is exactly 2 seconds later, so the times count as the
    // same and the newer and older rules must both be false. At 3 seconds exactly one of those two
    // holds, depending on the direction.
    EXPECT_TRUE(two->isSyncExSourceModifiedIdent());
    EXPECT_FALSE(two->isSyncExSourceModifiedNewer());
    EXPECT_FALSE(two->isSyncExSourceModifiedOlder());
    EXPECT_FALSE(offered(path, 3, BASE_TIME + 3, {}, 2)->isSyncExSourceModifiedIdent());
    EXPECT_TRUE(offered(path, 3, BASE_TIME + 3, {}, 2)->isSyncExSourceModifiedNewer());
    EXPECT_TRUE(offered(path, 3, BASE_TIME - 3, {}, 2)->isSyncExSourceModifiedOlder());
    // A negative window is not treated as zero; the comparison refuses it once it is asked.
    EXPECT_THROW(offered(path, 3, BASE_TIME + 1, {}, -2)->isSyncExSourceModifiedIdent(),
                 sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(offered(tmp.file("missing"), 3)->isSyncExSourceModifiedIdent(), sefo::io::SefoFileNotFoundException);
    EXPECT_THROW(offered(tmp.file("missing"), 3)->isSyncExSourceSizeIdent(), sefo::io::SefoFileNotFoundException);
}

// Only the very target counts: one that differs in letter case names
// another file here.
TEST(ZyrdtrFileLink, OnlyALinkToTheVeryTargetCountsAsMade) {
    zyrtest::TempDir tmp;
    // The target does not exist, so what is compared can be just the text stored in the link, not
    // the file it leads to.
    ASSERT_EQ(::symlink("Target/File", tmp.file("l").c_str()), 0);
    for (const auto& [requested, made] :
         {std::pair{"Target/File", true}, {"target/file", false}, {"elsewhere", false}}) {
        ZyrdtrFileRef f = ZyrdtrFile::createInstance("l", 0, 1, {}, nullptr, 0, false, false, 0);
        // The second argument is the requested target and the true in eighth place marks the entry
        // as a link. No look is given to this record, so the answer does not depend on one.
        f->setPath(tmp.file("l"), requested, true, 0, true, 0, false, true, false, false, "", everywhere());
        EXPECT_EQ(f->isAlreadyCreatedAsIdentLink(), made) << requested;
    }
}

TEST(ZyrdtrFileResume, ThePositionMayReachTheSizeAndTheAmountCountsOnlyWhatIsExpected) {
    // The size is 100, so position 100, with nothing left to send, is the last one accepted and
    // 101 is refused.
    ZyrdtrFileRef f = ZyrdtrFile::createInstance("f", 100, 1, {}, nullptr, 0, false, false, 0);
    f->setResume(100, false);
    EXPECT_THROW(f->setResume(101, false), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(f->getResumePosition(), 100U) << "a refused position changes nothing";

    // With the flag true the amount expected is what lies behind the position: 100 - 40 = 60. The
    // first 50 bytes count in full, the next 50 count as 10 because 50 + 10 reaches 60, and
    // anything later counts as 0. The remainder therefore ends at zero and cannot go below it.
    f->setResume(40, true);
    EXPECT_EQ(f->getActualAmountToReceive(), 60U);
    EXPECT_EQ(f->addAmountReceivedInFileSize(50), 50U);
    EXPECT_EQ(f->addAmountReceivedInFileSize(50), 10U);
    EXPECT_EQ(f->addAmountReceivedInFileSize(1), 0U);
    EXPECT_EQ(f->getAmountReceivedRemaining(), 0U);

    ZyrdtrFileRef whole = ZyrdtrFile::createInstance("f", 100, 1, {}, nullptr, 0, false, false, 0);
    // With the flag false the same position leaves the expected amount at the full size, so it is
    // the flag and not the position that reduces the amount.
    whole->setResume(40, false);
    EXPECT_EQ(whole->getActualAmountToReceive(), 100U);
}

TEST(ZyrdtrFileResume, ThePartialDirectoryFileLiesBesideOrWhereTheSettingSays) {
    ZyrdtrFileRef f = ZyrdtrFile::createInstance("f", 1, 1, {}, nullptr, 0, false, false, 0);
    // The location is derived from the bound path, so asking before setPath is a wrong state and
    // not an empty result.
    EXPECT_THROW(f->getPartialDirFile(), sefo::_rt::SefoIllegalStateException);
    // A relative setting is placed inside the file's own folder, here /d/sub. An absolute one, as
    // in the second binding, is used as it stands with the file's last name behind it: the "sub"
    // part is dropped and the trailing slash is not doubled.
    f->setPath("/d/sub/name", "", true, 0, true, 0, false, false, false, false, ".partial", everywhere());
    EXPECT_EQ(f->getPartialDirFile().getPath(), "/d/sub/.partial/name");
    f->setPath("/d/sub/name", "", true, 0, true, 0, false, false, false, false, "/p/", everywhere());
    EXPECT_EQ(f->getPartialDirFile().getPath(), "/p/name");
}

// The names each report of a file carries follow the path it is bound to,
// and are read, not made: every step reported copied the path and
// normalized it again.
TEST(ZyrdtrFileNames, FollowTheBoundPathAndAreReadWithoutAnAllocation) {
    if (!zyrtest::canStageAllocationFailure()) GTEST_SKIP() << "the sanitizer owns the allocator";
    ZyrdtrFileRef f = ZyrdtrFile::createInstance("f", 1, 1, {}, nullptr, 0, false, false, 0);
    f->setPath("/d/a-folder-with-a-long-name/../name", "", true, 0, true, 0, false, false, false, false, "",
               everywhere());
    // Arms a failure for the next allocation. If getNames allocated, it would use the failure up,
    // and taking it back would then report false. No other call may stand between arming and
    // taking back, since its own allocation would spoil the result.
    zyrtest::failNextAllocation();
    const _zyr::driver::transfer::ZyrdtFileNames& names = f->getNames();
    EXPECT_TRUE(zyrtest::takeBackAllocationFailure());
    // Both forms are kept: the path exactly as it was bound, and the normalized one with the ".."
    // step resolved and, as the second binding shows, without a trailing slash.
    EXPECT_EQ(names.path, "/d/a-folder-with-a-long-name/../name");
    EXPECT_EQ(names.normalizedPath(), "/d/name");
    // Rebinding the same record must replace both names. They are fetched again afterwards, not
    // read through the reference taken before the binding.
    f->setPath("/e/other/", "", true, 0, true, 0, true, false, false, false, "", everywhere());
    EXPECT_EQ(f->getNames().path, "/e/other/");
    EXPECT_EQ(f->getNames().normalizedPath(), "/e/other");
}

// Gives each test a manager whose destination is the temporary folder, so writers, backups and
// attributes are confined beneath it as in a transfer. The helpers cover the common sequence of
// offering a record, setting up a writer, writing once and closing.
class ZyrdtrFileWriting : public transfertest::ResponderManagerRig {
protected:
    ZyrdtrFileWriting() { setUpManager(); }

    // Hides the function of the same name outside the class. The difference matters for checks on
    // links that lead out: beneath the manager's destination such a path is outside, while beneath
    // the root directory nothing would be.
    ZyrdtrFileRef offered(const std::string& path, uint64_t size, int64_t sourceTime = BASE_TIME,
                          const ZyrdtrFile::Backup& backup = {}) {
        return offeredIn(manager.getDestination(), path, size, sourceTime, backup);
    }

    // Asks for a temporary file named like ".f.abcdef": the prefix, the name, and six random
    // characters. The default threshold of 0 applies this to files of any size, an empty one
    // included.
    ZyrdtrFile::WriterSetup atomic(int64_t threshold = 0) {
        ZyrdtrFile::WriterSetup s;
        s.settings.atomicLikeSaving = true;
        s.settings.temporaryPrefix = ".";
        s.settings.temporarySuffix = "RAND";
        s.settings.randomSuffixLength = 6;
        s.atomicLikeSavingThreshold = threshold;
        return s;
    }
    // Writes the data in one piece at offset 0 and commits it by closing. The record must not hold
    // a writer yet, or the created check fails. The writer belongs to the record, so the pointer
    // is not used after the close.
    void write(ZyrdtrFile& f, const ZyrdtrFile::WriterSetup& s, const std::string& data) {
        bool created = false;
        _zyr::driver::transfer::responder::ZyrdtrFileWriter* w =
            f.getWriterPtr(manager.getDirectoryModifier(), s, manager, &created);
        EXPECT_TRUE(created);
        w->_write(data.data(), data.size(), 0);
        f.closeWriter(manager);
    }
};

TEST_F(ZyrdtrFileWriting, TheWriterMakesTheParentsAndCommitsTheTemporaryFile) {
    // Neither a nor a/b exists, and no test step creates them; taking the writer does, through the
    // directory modifier passed to it.
    const std::string path = tmp.file("a/b/f");
    ZyrdtrFileRef f = offered(path, 5);
    write(*f, atomic(), "hello");
    EXPECT_TRUE(f->isAtomicLikeSaving());
    EXPECT_EQ(readFile(path), "hello");
    EXPECT_FALSE(f->hasWriter());

    // This record never had setPath called, so there is no place to write to and taking a writer
    // throws.
    ZyrdtrFileRef unbound = ZyrdtrFile::createInstance("f", 1, 1, {}, nullptr, 0, false, false, 0);
    EXPECT_THROW(unbound->getWriterPtr(manager.getDirectoryModifier(), atomic(), manager), VuriException);
}

TEST_F(ZyrdtrFileWriting, AParentThatCannotBeMadeFailsTheWriterAndKeepsNone) {
    tmp.write("plain", "a file where a directory should be");
    ZyrdtrFileRef f = offered(tmp.file("plain/sub/f"), 1);
    try {
        // The parent plain/sub cannot be created because "plain" is a regular file, which the
        // system reports as ENOTDIR.
        f->getWriterPtr(manager.getDirectoryModifier(), atomic(), manager);
        ADD_FAILURE() << "no exception";
    } catch (const VuriException& e) {
        // The system call's error stays the cause, which the writer tells.
        const auto* io = dynamic_cast<const sefo::io::SefoIOException*>(&e.getCause());
        ASSERT_NE(io, nullptr) << e.what();
        EXPECT_EQ(io->getErrno(), ENOTDIR);
    }
    // A failed attempt must not leave a half-made writer in the record, where a later call would
    // find it and treat it as usable.
    EXPECT_FALSE(f->hasWriter());
}

TEST_F(ZyrdtrFileWriting, AReplacedFileKeepsItsModeThroughTheTemporaryFile) {
    const std::string path = tmp.write("m", "old");
    ::chmod(path.c_str(), 0640);
    // The old mode 0640 has to be carried over explicitly: the commit renames another file over
    // this one, and that file would otherwise keep the mode it was created with.
    ZyrdtrFileRef f = offered(path, 3);
    ZyrdtrFile::WriterSetup s = atomic();
    s.detectNewFileCreation = true;
    write(*f, s, "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640U) << "the temporary file took the replaced one's mode";
    EXPECT_EQ(f->getModeBeforePerforming() & 07777, 0640U);
    // Runs after the commit, on a file that already has the right mode, and must leave it
    // unchanged.
    f->keepModeOrOthersAsPossible(false);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640U);
    // Nothing exists at this path and nothing was written, so there is no earlier mode to report.
    EXPECT_THROW(offered(tmp.file("none"), 1)->getModeBeforePerforming(), sefo::_rt::SefoIllegalStateException);
}

// Without atomic-like saving an existing destination is written beside it
// and renamed over it, a new one in place; with file locks on as well, the
// file being written locked. Writing in place, when asked for, writes an
// existing one as it is.
TEST_F(ZyrdtrFileWriting, AnExistingDestinationIsWrittenBesideItUnlessInPlaceIsAsked) {
    // The inode number tells the two ways of writing apart: a rename over the destination puts a
    // different inode at the name, while writing in place keeps it. A failed stat gives 0.
    const auto inode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    ZyrdtrFile::WriterSetup plain;
    for (const bool locks : {false, true}) {
        ZyrdtrFile::WriterSetup s;
        s.settings.useFileLock = locks;
        const std::string existing = tmp.write("e", "older");
        const ino_t before = inode(existing);
        ZyrdtrFileRef f = offered(existing, 3);
        _zyr::driver::transfer::responder::ZyrdtrFileWriter* w =
            f->getWriterPtr(manager.getDirectoryModifier(), s, manager);
        EXPECT_NE(w->getWritingPath(), existing) << locks;
        // A flock belongs to the open file, not to the process, so a second open of the temporary
        // file conflicts with the writer's lock even here. The non-blocking form returns at once
        // instead of hanging the test. Where the lock is obtained, with locks off, closing this
        // descriptor gives it up before the writer goes on.
        const int other = ::open(w->getWritingPath().c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB) != 0, locks) << "locked";
        ::close(other);
        w->_write("new", 3, 0);
        f->closeWriter(manager);
        // The settings did not ask for atomic-like saving; finding an existing destination was
        // enough to turn it on.
        EXPECT_TRUE(f->isAtomicLikeSaving());
        EXPECT_EQ(readFile(existing), "new");
        EXPECT_NE(inode(existing), before) << "written in place, locks " << locks;
    }

    // Nothing is at this name, so there is no old content to protect and the file is written
    // directly, without a temporary one.
    ZyrdtrFileRef fresh = offered(tmp.file("n"), 3);
    write(*fresh, plain, "new");
    EXPECT_FALSE(fresh->isAtomicLikeSaving());
    EXPECT_EQ(readFile(tmp.file("n")), "new");

    // The old content is two bytes longer than the new one, so reading back exactly "new" also
    // shows that the file was cut to its new length and kept no tail.
    plain.settings.inPlace = true;
    const std::string asked = tmp.write("p", "older");
    const ino_t kept = inode(asked);
    ZyrdtrFileRef g = offered(asked, 3);
    write(*g, plain, "new");
    EXPECT_FALSE(g->isAtomicLikeSaving());
    EXPECT_EQ(readFile(asked), "new");
    EXPECT_EQ(inode(asked), kept);
}

// The judgement's look at a regular file stands for the writer's: a
// directory another process put at the name since is not taken for the
// file's to replace (its tree is not the judgement's to delete), and the
// commit fails and leaves it whole; once this process itself removed
// something beneath the destination, the writer looks again and makes the
// file where the name is free.
TEST_F(ZyrdtrFileWriting, TheJudgementsLookStandsForTheWritersUntilThisProcessChangesTheTree) {
    const std::string path = tmp.write("j", "older");
    ZyrdtrFileRef f = offered(path, 3);
    // The swap is made with plain system calls, so it does not register as a change by this
    // process and the record's look at a regular file stays in force.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    tmp.write("j/inside", "kept");
    _zyr::driver::transfer::responder::ZyrdtrFileWriter* w =
        f->getWriterPtr(manager.getDirectoryModifier(), {}, manager);
    // Going by that look, the writer still expects a file to replace and picks a temporary path
    // beside it. The conflict appears at the commit, because a regular file cannot be renamed over
    // a directory.
    EXPECT_NE(w->getWritingPath(), path);
    w->_write("new", 3, 0);
    EXPECT_THROW(f->closeWriter(manager), VuriException);
    EXPECT_EQ(readFile(tmp.file("j/inside")), "kept");

    const std::string other = tmp.write("k", "older");
    ZyrdtrFileRef g = offered(other, 3);
    // Removing through this class, unlike the plain unlink above, counts as this process's own
    // change to the tree. The generation noted with the look is then out of date, and the writer
    // has to look again.
    const std::unique_ptr<_zyr::driver::transfer::responder::ZyrdtrBeneathDirectory> directory =
        _zyr::driver::transfer::responder::ZyrdtrBeneathDirectory::open(tmp.path(), tmp.path());
    ASSERT_EQ(directory->remove("k"), 0);
    write(*g, {}, "new");
    EXPECT_FALSE(g->isAtomicLikeSaving()) << "made where the name was found free";
    EXPECT_EQ(readFile(other), "new");
}

// A resume takes the largest temporary file an earlier run left beside the
// destination, continues it and commits it over the destination; the other
// leftovers go, names of another shape stay.
TEST_F(ZyrdtrFileWriting, AResumeContinuesWhatAnEarlierRunLeftBesideTheDestination) {
    const std::string path = tmp.write("r", "older");
    // The first two names have the shape of a temporary file for "r", with six characters at the
    // end; ".r.keep" has four and so is no leftover. The sizes 3 and 1 decide which one is
    // continued.
    tmp.write(".r.abcdef", "abc");
    tmp.write(".r.ABCDEF", "a");
    tmp.write(".r.keep", "not ours");
    ZyrdtrFileRef f = offered(path, 6);
    // Returns the size of the leftover chosen, which is the position to resume from, and removes
    // the smaller one in the same call.
    EXPECT_EQ(f->takeLeftover(), std::optional<uint64_t>(3));
    EXPECT_FALSE(::access(tmp.file(".r.ABCDEF").c_str(), F_OK) == 0);
    f->setResume(3, false);
    // The write starts at offset 0 and yet lands behind the three bytes already there, giving
    // "abcdef". Offsets given to the writer are thus counted from the resume position.
    write(*f, ZyrdtrFile::WriterSetup{}, "def");
    EXPECT_EQ(readFile(path), "abcdef");
    EXPECT_FALSE(::access(tmp.file(".r.abcdef").c_str(), F_OK) == 0);
    EXPECT_EQ(readFile(tmp.file(".r.keep")), "not ours");

    // Sent whole after all: the leftover goes.
    tmp.write(".r.xyzxyz", "abc");
    // Here no resume position is set after the leftover is taken, so the writer starts from
    // nothing with all six bytes.
    ZyrdtrFileRef whole = offered(path, 6);
    EXPECT_EQ(whole->takeLeftover(), std::optional<uint64_t>(3));
    write(*whole, ZyrdtrFile::WriterSetup{}, "ghijkl");
    EXPECT_EQ(readFile(path), "ghijkl");
    EXPECT_FALSE(::access(tmp.file(".r.xyzxyz").c_str(), F_OK) == 0);
}

TEST_F(ZyrdtrFileWriting, TheThresholdDecidesAtomicLikeSaving) {
    struct Row {
        int64_t threshold;
        uint64_t size;
        bool used;
    };
    int n = 0;
    // The saving is used when the threshold is not negative and the size is at least the
    // threshold. So 5 against 5 uses it, 5 against 6 does not, -1 turns it off, and an empty file
    // with threshold 0 still uses it.
    for (const Row row : {Row{-1, 5, false}, Row{5, 5, true}, Row{6, 5, false}, Row{0, 0, true}}) {
        // Each row gets a name of its own. An existing destination would be written through a
        // temporary file whatever the threshold says, which would hide the result.
        ZyrdtrFileRef f = offered(tmp.file("t" + std::to_string(n++)), row.size);
        write(*f, atomic(row.threshold), std::string(row.size, 'x'));
        EXPECT_EQ(f->isAtomicLikeSaving(), row.used) << row.threshold << " " << row.size;
    }
}

TEST_F(ZyrdtrFileWriting, TimeStampedBackupsTakeTheNextFreeCounterAndGiveUpAfterAThousand) {
    const std::string path = tmp.write("f", "old");
    // Renaming without the rsync-compatible flag puts a time stamp and a three-digit counter
    // behind the name.
    ZyrdtrFile::Backup renaming;
    renaming.byRenaming = true;
    // Names taken for this second and the next, in case the clock moves on.
    const auto stampOf = [](time_t t, int n) {
        struct tm local {};
        ::localtime_r(&t, &local);
        char s[64];
        // The month and year need adjusting because struct tm counts months from 0 and years from
        // 1900. The stamp is in local time and must match the writer's format character for
        // character, or the planted names would not be in its way.
        std::snprintf(s, sizeof s, ".%04d%02d%02d_%02d%02d%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, n);
        return std::string(s);
    };
    const time_t now = ::time(nullptr);
    // Counter 000 is occupied for both seconds, so the backup has to move on to 001 whichever of
    // the two it falls in.
    for (time_t t : {now, now + 1}) tmp.write("f" + stampOf(t, 0), "taken");
    ZyrdtrFileRef f = offered(path, 3, BASE_TIME, renaming);
    write(*f, {}, "new");
    EXPECT_EQ(readFile(path), "new");
    // Which second the backup was made in is not known beforehand, so either name is accepted and
    // the content is read from the one found.
    const bool first = exists(path + stampOf(now, 1)), second = exists(path + stampOf(now + 1, 1));
    EXPECT_TRUE(first || second) << "the old file under counter 001";
    EXPECT_EQ(readFile(first ? path + stampOf(now, 1) : path + stampOf(now + 1, 1)), "old");

    const time_t later = ::time(nullptr);
    for (time_t t : {later, later + 1})
        for (int n = 0; n < 1000; ++n) tmp.write("f" + stampOf(t, n), "taken");
    // With counters 000 to 999 occupied there is no free backup name. Taking the writer must then
    // fail before the destination is changed, since going on would lose the old content.
    ZyrdtrFileRef full = offered(path, 3, BASE_TIME, renaming);
    EXPECT_THROW(full->getWriterPtr(manager.getDirectoryModifier(), {}, manager), VuriException);
    EXPECT_FALSE(full->hasWriter());
    EXPECT_EQ(readFile(path), "new") << "the destination is left as it was";
}

TEST_F(ZyrdtrFileWriting, RsyncCompatibleBackupsRenameWithTheSuffixOrMoveIntoTheBackupDirectory) {
    ZyrdtrFile::Backup suffix;
    suffix.rsyncCompatible = suffix.byRenaming = true;
    const std::string path = tmp.write("f", "old");
    // Unlike the time-stamped kind, this backup has a single name, the file's with "~" behind it,
    // so each run overwrites the one before.
    tmp.write("f~", "older");
    write(*offered(path, 3, BASE_TIME, suffix), atomic(), "new");
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(readFile(path + "~"), "old") << "the older backup is replaced";

    ZyrdtrFile::Backup moving;
    moving.rsyncCompatible = moving.byMoving = true;
    moving.directory = "bak";
    // This suffix goes with the backup directory and is appended to the name there, while the
    // renaming form above used "~" without any setting.
    moving.directorySuffix = ".1";
    ::mkdir(tmp.file("sub").c_str(), 0755);
    const std::string g = tmp.write("sub/g", "old g");
    // Created directly and not through the helper because the relative name matters: "sub/g" is
    // kept beneath the backup directory, which gives bak/sub/g.1. The helper would have named the
    // record "f".
    ZyrdtrFileRef r = ZyrdtrFile::createInstance("sub/g", 5, 1, moving, nullptr, 0, false, false, 0);
    r->setPath(g, "", true, 0, true, 0, false, false, false, false, "", manager.getDestination());
    write(*r, {}, "new g");
    EXPECT_EQ(readFile(g), "new g");
    EXPECT_EQ(readFile(tmp.file("bak/sub/g.1")), "old g");
}

TEST_F(ZyrdtrFileWriting, ARelativeBackupDirectoryLiesBesideADestinationFile) {
    const std::string file = tmp.write("single", "old");
    ZyrdtrFileRef toMove = offered(file, 3);
    // The manager's destination is the folder, so a separate one is made from the file itself. A
    // file cannot contain "bak", and the relative name is taken from the folder around it.
    std::unique_ptr<_zyr::driver::transfer::responder::ZyrdtrDestination> destination(
        _zyr::driver::transfer::responder::ZyrdtrDestination::createInstance(file));
    EXPECT_TRUE(ZyrdtrFile::moveToBackupDirRsyncCompatible(toMove.get(), "single", false, destination.get(), manager,
                                                           "bak", "~"));
    EXPECT_EQ(readFile(tmp.file("bak/single~")), "old");
}

TEST_F(ZyrdtrFileWriting, RemovingADirectoryForMirroringDeletesOnlyAnEmptyOne) {
    ::mkdir(tmp.file("full").c_str(), 0755);
    tmp.write("full/x", "x");
    ::mkdir(tmp.file("empty").c_str(), 0755);
    for (const char* name : {"full", "empty"}) {
        const _zyr::_rt::ZyrFile directory(tmp.file(name));
        // The true argument says that the entry is a directory. The result tells whether it is
        // gone: the empty one is removed and gives true, the one holding "x" stays and gives
        // false. In neither case is the named backup directory created.
        const bool done = ZyrdtrFile::moveToBackupDirRsyncCompatible(&directory, name, true, manager.getDestination(),
                                                                     manager, "bak", "");
        EXPECT_EQ(done, std::string(name) == "empty") << name;
    }
    EXPECT_TRUE(exists(tmp.file("full/x")));
    EXPECT_FALSE(exists(tmp.file("empty")));
    EXPECT_FALSE(exists(tmp.file("bak"))) << "nothing is moved";
}

// A file moved into the backup directory beside it, whose name a file or a
// link holds, is told by the folder's cause, as an rsync-compatible backup
// directory is, not as a failed write (0xA005); nothing is moved or
// written.
TEST_F(ZyrdtrFileWriting, ABackupDirectoryBesideTheFileThatIsNoDirectoryIsToldByItsCause) {
    zyrtest::TempDir outside;
    // Each row plants something other than a directory at the name "bak" and gives the reason
    // expected. A plain file and a link to a file share one reason; a link leading out of the
    // destination has its own.
    const struct {
        const char* name;
        std::function<void(const std::string&)> plant;
        uint16_t reason;
    } rows[] = {
        {"a file", [](const std::string& at) { ASSERT_EQ(::close(::creat(at.c_str(), 0644)), 0); }, 0xA00A},
        {"a link to a file", [](const std::string& at) { ASSERT_EQ(::symlink("f", at.c_str()), 0); }, 0xA00A},
        {"a link out", [&](const std::string& at) { ASSERT_EQ(::symlink(outside.path().c_str(), at.c_str()), 0); },
         0xAFFE},
    };
    ZyrdtrFile::Backup moving;
    moving.byMoving = true;
    moving.directory = "bak";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ::unlink(tmp.file("bak").c_str());
        // The previous row's entry at "bak" has just been removed; otherwise the next one could
        // not be planted at the same name.
        const std::string path = tmp.write("f", "old");
        row.plant(tmp.file("bak"));
        ZyrdtrFileRef f = offered(path, 3, BASE_TIME, moving);
        // Starts at 0, which no row expects, so a writer that is handed out without an exception
        // fails the comparison as well.
        uint16_t reason = 0;
        try {
            f->getWriterPtr(manager.getDirectoryModifier(), {}, manager);
        } catch (const VuriException& e) {
            reason = e.getReason();
        }
        EXPECT_EQ(reason, row.reason);
        EXPECT_EQ(readFile(path), "old");
        // Looks into the folder that the last row's link leads to: a backup that followed the link
        // would have left the old file there.
        EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
    }
}

TEST_F(ZyrdtrFileWriting, ABackupDoesNotFollowALinkOutOfTheDestination) {
    zyrtest::TempDir outside;
    outside.write("f", "outside");
    ASSERT_EQ(::symlink(outside.path().c_str(), tmp.file("link").c_str()), 0);
    ZyrdtrFile::Backup renaming;
    renaming.rsyncCompatible = renaming.byRenaming = true;
    // The look itself does pass through the linked folder and finds the outside file, so the
    // record believes there is something to back up. The refusal has to come from the backup step
    // when the writer is taken.
    ZyrdtrFileRef f = offered(tmp.file("link/f"), 3, BASE_TIME, renaming);
    EXPECT_THROW(f->getWriterPtr(manager.getDirectoryModifier(), {}, manager), VuriException);
    EXPECT_EQ(readFile(outside.file("f")), "outside");
    EXPECT_FALSE(exists(outside.file("f~")));
}

// Attributes of any length are written as the peer gave them: a status's
// form fits in the record, and one with long owner and group names is kept
// beside it.
TEST_F(ZyrdtrFileWriting, AttributesOfEveryLengthAreWrittenAsGiven) {
    const std::string longName(120, 'n');
    for (const bool named : {false, true}) {
        const uint32_t flags =
            sefo::io::SefoFileAttributes::ATTR_MODE |
            (named ? sefo::io::SefoFileAttributes::ATTR_OWNER_NAME | sefo::io::SefoFileAttributes::ATTR_GROUP_NAME : 0);
        std::unique_ptr<sefo::io::SefoFileAttributes> form(sefo::io::SefoFileAttributes::createByLoadAttributes(
            flags, S_IFREG | 0604, 0, 0, nullptr, nullptr, nullptr, 0, 0, false, named ? longName.c_str() : nullptr,
            named ? static_cast<uint16_t>(longName.size()) : 0, named ? longName.c_str() : nullptr,
            named ? static_cast<uint16_t>(longName.size()) : 0));
        // Makes sure that both ways of keeping the attributes are exercised: with two names of 120
        // characters the form exceeds 240 bytes, and without them it must not.
        ASSERT_EQ(form->getLength() > 2 * longName.size(), named);
        const std::string name = named ? "named" : "plain";
        const std::string path = tmp.write(name, "x");
        ::chmod(path.c_str(), 0640);
        ZyrdtrFileRef f = offered(path, named ? 2 : 1);
        f->setFileAttributesToWrite(form->getType(), form->getBufferPtr(), form->getLength());
        // Just the mode is chosen, so the owner and group names travel in the record but are not
        // applied. They need not exist on this machine.
        _zyr::driver::transfer::responder::ZyrdtrAttributeChoice choice;
        choice.mode = true;
        bool written = false;
        f->writeFileAttributes(choice, false, &written);
        EXPECT_TRUE(written) << name;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604U) << name;
    }
}

TEST_F(ZyrdtrFileWriting, AttributesAndOwnersAreWrittenBeneathTheDestinationAndNeverThroughALink) {
    zyrtest::TempDir outside;
    const std::string target = outside.write("f", "outside");
    ::chmod(target.c_str(), 0644);
    ASSERT_EQ(::symlink(outside.path().c_str(), tmp.file("dirlink").c_str()), 0);
    std::unique_ptr<sefo::io::SefoFileAttributes> mode(sefo::io::SefoFileAttributes::createByLoadAttributes(
        sefo::io::SefoFileAttributes::ATTR_MODE, S_IFREG | 0600, 0, 0, nullptr, nullptr, nullptr, 0, 0, false, nullptr,
        0, nullptr, 0));
    _zyr::driver::transfer::responder::ZyrdtrAttributeChoice choice;
    choice.mode = true;

    // The path runs through a linked folder to a file outside the destination. Both calls must
    // refuse it, even though the file belongs to the user running the test and the system itself
    // would allow the change.
    ZyrdtrFileRef through = offered(tmp.file("dirlink/f"), 7);
    through->setFileAttributesToWrite(mode->getType(), mode->getBufferPtr(), mode->getLength());
    EXPECT_THROW(through->writeFileAttributes(choice, false), VuriException);
    // Uses the current user and group, a change that needs no privilege, so a failure here comes
    // from the path and not from missing rights.
    EXPECT_THROW(through->writeUnixOwners(::getuid(), ::getgid()), VuriException);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644U) << "nothing outside the destination changed";

    // The same attributes on a regular file inside the destination are applied, which shows that
    // the refusals above were due to the link.
    const std::string inside = tmp.write("g", "g");
    ::chmod(inside.c_str(), 0644);
    ZyrdtrFileRef g = offered(inside, 1);
    g->setFileAttributesToWrite(mode->getType(), mode->getBufferPtr(), mode->getLength());
    bool written = false;
    g->writeFileAttributes(choice, false, &written);
    EXPECT_TRUE(written);
    ASSERT_EQ(::stat(inside.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600U);

    // Giving a file to another user needs root, so the remaining part runs just for root.
    if (::geteuid() != 0) return;
    // A link entry changes owners itself; its target keeps them.
    ASSERT_EQ(::symlink(target.c_str(), tmp.file("filelink").c_str()), 0);
    ZyrdtrFileRef link = ZyrdtrFile::createInstance("filelink", 0, 1, {}, nullptr, 0, false, false, 0);
    link->setPath(tmp.file("filelink"), target, true, 0, true, 0, false, true, false, false, "",
                  manager.getDestination());
    link->writeUnixOwners(4321, 4321);
    // lstat shows the link's own owner and stat that of its target. The target was created by
    // root, so it must still belong to user 0.
    ASSERT_EQ(::lstat(tmp.file("filelink").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321U);
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0U);
}

// A file written in place takes its attributes through the descriptor it was
// written with, one written before through its directory: either way the
// entry gets the same mode (none at all, set-id bits dropped or kept), owner
// and times.
TEST_F(ZyrdtrFileWriting, AttributesThroughTheWritersDescriptorOrTheEntryAreTheSame) {
    using sefo::io::SefoFileAttributes;
    // One set of attributes and the mode expected from it. Mode and expected differ where set-id
    // bits are to be dropped: 06755 becomes 0755 unless setIdBits is true.
    struct Case {
        const char* name;
        uint16_t mode;
        bool all;  // every attribute, else the mode and the times
        bool setIdBits;
        uint16_t expected;
    };
    // The case that keeps 04755 also guards the order of the steps: on Linux a change of owner can
    // clear the set-id bits of an executable file, so the mode must still be right after the owner
    // has been applied.
    const Case cases[] = {
        {"plain", 0644, true, false, 0644},           {"none", 0000, true, false, 0000},
        {"set-id dropped", 06755, true, false, 0755}, {"set-id kept", 04755, true, true, 04755},
        {"mode and times", 0600, false, false, 0600},
    };
    const bool root = ::geteuid() == 0;
    // Root can check a real change of owner; another user can set nothing but its own, so the
    // current ids are used there.
    const uint32_t owner = root ? 4321 : ::getuid();
    const uint32_t group = root ? 4321 : ::getgid();
    // The two times differ, one after and one before BASE_TIME, so swapping access and
    // modification time would be noticed.
    const struct timespec accessed { BASE_TIME + 7, 0 };
    const struct timespec modified { BASE_TIME - 11, 0 };
    for (const Case& k : cases) {
        const std::unique_ptr<SefoFileAttributes> record(SefoFileAttributes::createByLoadAttributes(
            SefoFileAttributes::ATTR_MODE | SefoFileAttributes::ATTR_UID | SefoFileAttributes::ATTR_GID |
                SefoFileAttributes::ATTR_ATIME | SefoFileAttributes::ATTR_MTIME,
            S_IFREG | k.mode, owner, group, &accessed, &modified, nullptr, 0, 0, false, nullptr, 0, nullptr, 0));
        _zyr::driver::transfer::responder::ZyrdtrAttributeChoice choice;
        choice.all = k.all;
        choice.mode = choice.timestamps = !k.all;
        choice.setIdBits = k.setIdBits;
        for (const bool throughWriter : {true, false}) {
            const std::string way =
                std::string(k.name) + (throughWriter ? ", through the writer" : ", through the entry");
            const std::string path = tmp.file(std::string(throughWriter ? "w-" : "e-") + k.name);
            ZyrdtrFileRef f = offered(path, 4);
            write(*f, {}, "data");
            // Closing the writer commits the file but leaves its descriptor available for the
            // attributes. Releasing it first forces the other route, through the directory entry.
            if (!throughWriter) f->releaseWriter();
            f->setFileAttributesToWrite(record->getType(), record->getBufferPtr(), record->getLength());
            bool written = false;
            f->writeFileAttributes(choice, false, &written);
            // On the entry route this is the second release, so releaseWriter must accept a record
            // that has no writer any more.
            f->releaseWriter();
            EXPECT_TRUE(written) << way;
            EXPECT_FALSE(f->hasWriter()) << way;
            struct stat st {};
            // The times are taken before the content is read back, because reading the file could
            // move its access time.
            ASSERT_EQ(::lstat(path.c_str(), &st), 0) << way;
            EXPECT_EQ(st.st_mode & 07777, k.expected) << way;
            EXPECT_EQ(st.st_mtim.tv_sec, modified.tv_sec) << way;
            EXPECT_EQ(st.st_mtim.tv_nsec, 0) << way;
            EXPECT_EQ(st.st_atim.tv_sec, accessed.tv_sec) << way;
            EXPECT_EQ(readFile(path), "data") << way;
            if (k.all) {
                EXPECT_EQ(st.st_uid, owner) << way;
                EXPECT_EQ(st.st_gid, group) << way;
            }
        }
    }
}

// The writer's descriptor holds the file it wrote: a link put at its name
// meanwhile leads nowhere the attributes go.
TEST_F(ZyrdtrFileWriting, AttributesThroughTheWritersDescriptorNeverReachALinkAtItsName) {
    zyrtest::TempDir outside;
    const std::string target = outside.write("f", "outside");
    ::chmod(target.c_str(), 0644);
    const std::unique_ptr<sefo::io::SefoFileAttributes> mode(sefo::io::SefoFileAttributes::createByLoadAttributes(
        sefo::io::SefoFileAttributes::ATTR_MODE, S_IFREG | 0600, 0, 0, nullptr, nullptr, nullptr, 0, 0, false, nullptr,
        0, nullptr, 0));
    _zyr::driver::transfer::responder::ZyrdtrAttributeChoice choice;
    choice.mode = true;
    const std::string path = tmp.file("swapped");
    ZyrdtrFileRef f = offered(path, 4);
    // Nothing was at this name, so the file is written in place and its descriptor refers to the
    // very inode that is renamed next.
    write(*f, {}, "data");
    // The rename moves the name but not the open descriptor, so the record's path and its
    // descriptor now lead to different files. The mode must follow the descriptor to "moved".
    ASSERT_EQ(::rename(path.c_str(), tmp.file("moved").c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    f->setFileAttributesToWrite(mode->getType(), mode->getBufferPtr(), mode->getLength());
    f->writeFileAttributes(choice, false);
    f->releaseWriter();
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644U) << "the link's target is untouched";
    ASSERT_EQ(::stat(tmp.file("moved").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600U) << "the file written got the mode";
}

TEST_F(ZyrdtrFileWriting, TheReaderReadsTheDestinationOrItsPartialFileButNotThroughALink) {
    // A single read is enough because the contents used are far shorter than the 64-byte buffer.
    // The reader belongs to the record and is closed through it.
    const auto readAll = [](ZyrdtrFile& f) {
        char buffer[64];
        const size_t n = f.getReaderPtr({}, nullptr)->_read(buffer, sizeof buffer);
        f.closeReader();
        return std::string(buffer, n);
    };
    ZyrdtrFileRef plain = offered(tmp.write("r", "destination"), 11);
    EXPECT_EQ(readAll(*plain), "destination");

    ::mkdir(tmp.file(".partial").c_str(), 0755);
    tmp.write(".partial/p", "partial");
    // No file exists at "p" itself; the content is found through the partial directory named in
    // setPath, at .partial/p.
    ZyrdtrFileRef partial = ZyrdtrFile::createInstance("p", 7, 1, {}, nullptr, 0, false, false, 0);
    partial->setPath(tmp.file("p"), "", true, 0, true, 0, false, false, false, false, ".partial",
                     manager.getDestination());
    EXPECT_EQ(readAll(*partial), "partial");
    zyrtest::TempDir beside;
    beside.write("p", "beside");
    ZyrdtrFileRef climbing = ZyrdtrFile::createInstance("p", 6, 1, {}, nullptr, 0, false, false, 0);
    // Takes the last component of the other temporary folder's path, so the setting reads "../"
    // and that name. Followed literally from a shared parent folder it would reach the file "p"
    // planted there.
    climbing->setPath(tmp.file("p"), "", true, 0, true, 0, false, false, false, false,
                      "../" + beside.path().substr(beside.path().rfind('/') + 1), manager.getDestination());
    EXPECT_ANY_THROW(climbing->getReaderPtr({}, nullptr)) << "a relative partial directory stays beneath";

    zyrtest::TempDir outside;
    ASSERT_EQ(::symlink(outside.write("secret", "secret").c_str(), tmp.file("peerlink").c_str()), 0);
    // The record's path is the link itself, and the file it points to is readable by this user.
    // The reader must therefore refuse because of the link, not for lack of access.
    ZyrdtrFileRef link = offered(tmp.file("peerlink"), 6);
    EXPECT_ANY_THROW(link->getReaderPtr({}, nullptr)) << "a link the peer made does not lead to its target";
}

TEST_F(ZyrdtrFileWriting, ItemChangesOfANewAndOfAChangedFile) {
    ZyrdtrFileRef created = offered(tmp.file("n"), 3);
    // The order matters from here on: the state before the operation is noted, the file is
    // written, its attributes are read back, and then the changes are worked out from the two.
    created->onBeforePerformingOperation(true);
    write(*created, {}, "abc");
    created->readFileAttributes(0);
    created->makeItemChanges(false, true, true, false, false, false, false);
    uint8_t bytes[12];
    created->queryItemChanges(bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 12), (std::vector<uint8_t>{0x80, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

    const std::string path = tmp.write("c", "ab");
    // A known old time and, on the next line, a known old mode are the state to compare with. The
    // write then takes the size from 2 to 3 bytes and renews the time, and the later chmod changes
    // the permissions before they are read back.
    setTime(path, BASE_TIME);
    ::chmod(path.c_str(), 0600);
    ZyrdtrFileRef changed = offered(path, 3);
    ZyrdtrFile::WriterSetup detect;
    // Set so that the state of the existing file is noted when the writer is taken; this half
    // makes no separate call before the operation, unlike the first.
    detect.detectNewFileCreation = true;
    write(*changed, detect, "abc");
    ::chmod(path.c_str(), 0640);
    changed->readFileAttributes(0);
    changed->makeItemChanges(false, false, true, false, false, false, false);
    changed->queryItemChanges(bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 12),
              (std::vector<uint8_t>{0x80, 0, 0, 15, 2, 3, 2, 15, 15, 15, 15, 15}))
        << "size changed, time changed unpreserved, permissions changed";

    // Neither bound nor read, this record has nothing to compare. All twelve bytes stay zero even
    // with each flag set, so a caller sees no changes rather than invented ones.
    ZyrdtrFileRef unread = ZyrdtrFile::createInstance("f", 1, 1, {}, nullptr, 0, false, false, 0);
    unread->makeItemChanges(true, true, true, true, true, true, true);
    unread->queryItemChanges(bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 12), std::vector<uint8_t>(12, 0));
}

}  // namespace zyrdtr_file_test
