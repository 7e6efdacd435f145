// Operation chunks as the data-chunk writer performs them: directories
// entered, left and made, symbolic links, devices and special files, each
// made beneath the destination and answered once; the rsync-compatible
// removal of emptied directories; and the same fixture laid out by rsync.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/transfer/responder/offers/ZyrdtrFileResponderRecords.h"
#include "engine/transfer/responder/tests/ChunkPathRig.h"
#include "testsupport/RunCommand.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/TempDir.h"

namespace zyrdtr_data_chunk_writer_operations_test {

enum class Kind { DIRECTORY, ENTER, EXIT, LINK, DEVICE, SPECIAL, FILE };

// One entry of a stream as the sending side offers it.
struct Op {
    Op(Kind k, std::string n, std::string t = "", uint16_t m = 0, int32_t d = 0)
        : kind(k), name(std::move(n)), target(std::move(t)), mode(m), numbers(d) {}
    Kind kind;
    std::string name;
    std::string target;  // a link's target
    uint16_t mode;       // a device's or special file's mode
    int32_t numbers;     // a device's numbers, packed
};

constexpr uint16_t ALREADY_EXISTS = 0x2C0E;
constexpr uint16_t ACCESS_DENIED = 0xA003;
constexpr uint16_t WRITE_ERROR = 0xA005;
constexpr uint16_t CREATE_LINK_ERROR = 0xA007;
constexpr uint16_t CANNOT_OVERWRITE_DIRECTORY = 0xA010;
constexpr uint16_t KIND_NOT_REPLACED = 0xA011;
constexpr int NO_ANSWER = -1;

struct stat lstatOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) st.st_mode = 0;
    return st;
}

std::string linkOf(const std::string& path) {
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof(buffer));
    return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

std::string tree(const std::string& top) {
    return zyrtest::runCommand({"sh", "-c", "find \"$1\" -mindepth 1 -printf '%y %m %P %l\\n' | sort", "-", top}).out;
}

class WriterOperations : public transfertest::ChunkPathRig {
protected:
    WriterOperations() : _umask(::umask(022)) {}
    ~WriterOperations() override { ::umask(_umask); }

    void rsyncCompatible(bool pruneEmptyDirectories = false) {
        v.isSyncEx = v.isSyncExRsyncCompatible = true;
        v.isNoCopyEmptyDirectory = pruneEmptyDirectories;
    }

    // Offers the entry under the next sequence and sends its operation chunk
    // (a regular file gets its bytes instead); the writer runs until idle.
    // The answer's reason, or NO_ANSWER.
    int perform(const Op& op) {
        const uint32_t sequence = ++_sequence;
        const bool enter = op.kind == Kind::ENTER, exit = op.kind == Kind::EXIT;
        const bool directory = op.kind == Kind::DIRECTORY || enter || exit;
        if (op.kind == Kind::FILE) {
            accept(sequence, 1, op.name);
            receiver.notifyDataChunk(finOf(chunkOf(sequence, 0, "x"), 1), false);
        } else {
            ZyrdtrFileRef file = manager.ensureFile(op.name, sequence, 0, 0, enter, exit);
            const bool special = op.kind == Kind::SPECIAL, device = op.kind == Kind::DEVICE;
            file->setPath(tmp.file(op.name), op.target, !(special || device), op.mode, !(special || device), op.numbers,
                          directory, op.kind == Kind::LINK, device, special, "", manager.getDestination());
            manager.notifyFileAccepted(file.get());
            auto* chunk = new ZyrdtrDataChunk;
            chunk->setFileSequence(sequence);
            chunk->setSourceInfo(0, 0);
            chunk->setOperation();
            receiver.notifyDataChunk(chunk, false);
        }
        drain();
        int reason = NO_ANSWER;
        for (const auto& a : session.answers)
            if (a.sequence == sequence && a.finished) reason = a.reason;
        return reason;
    }
    std::vector<int> performAll(const std::vector<Op>& ops) {
        std::vector<int> reasons;
        for (const Op& op : ops) reasons.push_back(perform(op));
        return reasons;
    }
    bool isDirectory(const std::string& name) const { return S_ISDIR(lstatOf(tmp.file(name)).st_mode); }
    bool exists(const std::string& name) const { return lstatOf(tmp.file(name)).st_mode != 0; }

    uint32_t _sequence = 0;
    mode_t _umask;
};

// A directory is made with its parents; an existing one answers 0x2C0E only
// in the rsync-compatible mode, and either way is kept.
struct DirectoryRow {
    bool rsync;
    Kind kind;
    bool existing;
    int reason;
};
class WriterDirectories : public WriterOperations, public ::testing::WithParamInterface<DirectoryRow> {};

TEST_P(WriterDirectories, AreMadeAndExistingOnesAnsweredByMode) {
    const DirectoryRow& row = GetParam();
    if (row.existing) ::mkdir(tmp.file("d").c_str(), 0755), ::mkdir(tmp.file("d/e").c_str(), 0755);
    v.isSyncEx = v.isSyncExRsyncCompatible = row.rsync;
    wire();
    EXPECT_EQ(perform({row.kind, "d/e"}), row.reason);
    EXPECT_TRUE(isDirectory("d/e"));
    // Leaving it never removes a directory that was there.
    EXPECT_EQ(perform({Kind::EXIT, "d/e"}), 0);
    EXPECT_TRUE(isDirectory("d/e"));
}

INSTANTIATE_TEST_SUITE_P(Modes, WriterDirectories,
                         ::testing::Values(DirectoryRow{false, Kind::DIRECTORY, false, 0},
                                           DirectoryRow{false, Kind::DIRECTORY, true, 0},
                                           DirectoryRow{true, Kind::ENTER, false, 0},
                                           DirectoryRow{true, Kind::ENTER, true, ALREADY_EXISTS}));

// A directory the offer's acceptance put in a file's place, rsync-compatible,
// is answered as made by its entry, as it would have been had the file gone
// at the acceptance and the entry made it.
TEST_F(WriterOperations, ADirectoryPutInAFilesPlaceAtItsAcceptanceIsAnsweredAsMade) {
    rsyncCompatible();
    tmp.write("d", "the old file");
    wire();
    ZyrdtrFileRef file = manager.ensureFile("d", _sequence + 1, 0, 0, true, false);
    file->setPath(tmp.file("d"), "", true, 0, true, 0, true, false, false, false, "", manager.getDestination());
    _zyr::driver::transfer::responder::ZyrdtrFileResponderRecords records(manager);
    ASSERT_TRUE(records.replaceByDirectory(records.offerOf(*file), tmp.file("d")));
    EXPECT_EQ(perform({Kind::ENTER, "d"}), 0);
    EXPECT_TRUE(isDirectory("d"));
    EXPECT_EQ(tree(tmp.path()), "d 755 d \n");
}

// Leaving out empty directories: nested entries and exits pair up, a chain
// made on entry and still empty on exit goes from the innermost out, one
// that received a file stays, and one that was there before stays.
TEST_F(WriterOperations, EmptiedDirectoriesMadeOnEntryAreRemovedOnExit) {
    ::mkdir(tmp.file("old").c_str(), 0755);
    rsyncCompatible(true);
    wire();
    const std::vector<int> reasons = performAll({
        {Kind::ENTER, "a"},
        {Kind::ENTER, "a/b"},
        {Kind::EXIT, "a/b"},
        {Kind::EXIT, "a"},
        {Kind::ENTER, "full"},
        {Kind::ENTER, "full/sub"},
        {Kind::FILE, "full/sub/f"},
        {Kind::EXIT, "full/sub"},
        {Kind::EXIT, "full"},
        {Kind::ENTER, "old"},
        {Kind::EXIT, "old"},
    });
    EXPECT_EQ(reasons, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, ALREADY_EXISTS, 0}));
    EXPECT_FALSE(exists("a"));
    EXPECT_TRUE(exists("full/sub/f"));
    EXPECT_TRUE(isDirectory("old"));
}

// An exit that does not match the innermost open entry is a broken stream:
// the writer stops instead of removing the wrong directory.
TEST_F(WriterOperations, AnExitOutOfOrderStopsTheWriter) {
    rsyncCompatible(true);
    wire();
    perform({Kind::ENTER, "a"});
    perform({Kind::ENTER, "a/b"});
    EXPECT_THROW(perform({Kind::EXIT, "a"}), sefo::_rt::SefoIllegalStateException);
    EXPECT_TRUE(isDirectory("a/b"));
}

// Links: relative, absolute and dangling targets are made as given; an
// existing link to the same target is kept (0x2C0E in the rsync-compatible
// mode), one to another target replaced; a missing parent is made first.
TEST_F(WriterOperations, LinksAreMadeKeptOrReplaced) {
    rsyncCompatible();
    ::symlink("same", tmp.file("keep").c_str());
    ::symlink("before", tmp.file("swap").c_str());
    const ino_t kept = lstatOf(tmp.file("keep")).st_ino;
    wire();
    const std::vector<int> reasons = performAll({
        {Kind::LINK, "rel", "sub/target"},
        {Kind::LINK, "abs", "/etc/hostname"},
        {Kind::LINK, "dangling", "nowhere"},
        {Kind::LINK, "keep", "same"},
        {Kind::LINK, "swap", "after"},
        {Kind::LINK, "new/deeper/l", "../x"},
    });
    EXPECT_EQ(reasons, (std::vector<int>{0, 0, 0, ALREADY_EXISTS, 0, 0}));
    EXPECT_EQ(linkOf(tmp.file("rel")), "sub/target");
    EXPECT_EQ(linkOf(tmp.file("abs")), "/etc/hostname");
    EXPECT_EQ(linkOf(tmp.file("dangling")), "nowhere");
    EXPECT_EQ(lstatOf(tmp.file("keep")).st_ino, kept);
    EXPECT_EQ(linkOf(tmp.file("swap")), "after");
    EXPECT_EQ(linkOf(tmp.file("new/deeper/l")), "../x");
}

// With safe links a target that leaves the destination is refused and
// nothing is made; one that stays inside is made.
TEST_F(WriterOperations, SafeLinksRefuseTargetsLeavingTheDestination) {
    v.isSyncExSafeLinks = true;
    wire();
    struct Row {
        const char* name;
        const char* target;
        bool safe;
    } rows[] = {
        {"s1", "/etc/passwd", false},    {"s2", "..", false},        {"d/s3", "../../x", false},
        {"d/s4", "a/../../../x", false}, {"s5", "../here/x", false}, {"d/s6", "../x", true},
        {"d/s7", "./a/b/../c", true},    {"s8", "x/y", true},
    };
    ::mkdir(tmp.file("d").c_str(), 0755);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(perform({Kind::LINK, row.name, row.target}), row.safe ? 0 : CREATE_LINK_ERROR);
        EXPECT_EQ(exists(row.name), row.safe);
    }
}

// A link the peer had made is never gone through by what follows: neither
// a file, nor a directory, link or special file below it lands where the
// link points, inside the destination or out of it.
TEST_F(WriterOperations, LaterEntriesNeverGoThroughALinkThePeerMade) {
    zyrtest::TempDir outside;
    ::mkdir(tmp.file("inside").c_str(), 0755);
    rsyncCompatible();
    v.isSyncExSpecials = true;
    wire();
    ASSERT_EQ(perform({Kind::LINK, "out", outside.path()}), 0);
    ASSERT_EQ(perform({Kind::LINK, "in", "inside"}), 0);
    for (const char* via : {"out", "in"}) {
        SCOPED_TRACE(via);
        const std::string base = std::string(via) + "/";
        EXPECT_EQ(perform({Kind::FILE, base + "f"}), ACCESS_DENIED);
        EXPECT_EQ(perform({Kind::ENTER, base + "d"}), ACCESS_DENIED);
        EXPECT_EQ(perform({Kind::LINK, base + "l", "x"}), ACCESS_DENIED);
        EXPECT_EQ(perform({Kind::SPECIAL, base + "p", "", S_IFIFO | 0644, 0}), ACCESS_DENIED);
    }
    EXPECT_EQ(tree(outside.path()), "");
    EXPECT_EQ(tree(tmp.file("inside")), "");
}

// A destination not there yet: a link the peer sends under its name is made
// there (a link sent to a new name), as a link another user puts there may
// be; neither is written through: a file that follows beneath the
// destination fails, and nothing lands where the link points.
class WriterLinkAtTheDestination : public WriterOperations, public ::testing::WithParamInterface<bool> {};

TEST_P(WriterLinkAtTheDestination, IsNeverWrittenThrough) {
    const bool fromThePeer = GetParam();
    zyrtest::TempDir outside;
    const std::string dst = tmp.file("dst");
    v.getDestination = dst;
    rsyncCompatible();
    wire();
    if (fromThePeer) {
        EXPECT_EQ(perform({Kind::LINK, "dst", outside.path()}), 0);
    } else {
        ASSERT_EQ(perform({Kind::FILE, "first"}), 0) << "the parent is held as the root";
        ASSERT_EQ(::symlink(outside.path().c_str(), dst.c_str()), 0);
    }
    EXPECT_NE(perform({Kind::FILE, "dst/f"}), 0);
    EXPECT_EQ(tree(outside.path()), "");
    EXPECT_TRUE(S_ISLNK(lstatOf(dst).st_mode));
    EXPECT_FALSE(exists("dst/f"));
}

// A link never takes the place of a destination directory or of a
// directory above the destination: the refusal says a directory cannot be
// overwritten, and the directory stays.
class WriterLinkOverADirectory : public WriterOperations, public ::testing::WithParamInterface<const char*> {};

TEST_P(WriterLinkOverADirectory, IsRefusedAsOverwritingIt) {
    const std::string dst = tmp.file("a/b/dst");
    ASSERT_EQ(zyrtest::runCommand({"mkdir", "-p", dst}).status, 0);
    v.getDestination = dst;
    wire();
    EXPECT_EQ(perform({Kind::LINK, GetParam(), "elsewhere"}), CANNOT_OVERWRITE_DIRECTORY);
    EXPECT_TRUE(isDirectory(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Places, WriterLinkOverADirectory, ::testing::Values("a/b/dst", "a"), [](const auto& info) {
    return std::string(info.param[0] == 'a' && info.param[1] == 0 ? "above" : "itself");
});

INSTANTIATE_TEST_SUITE_P(Makers, WriterLinkAtTheDestination, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "peer" : "another_user"); });

// Devices only where this side makes privileged changes, special files by
// their option; never with the set-id bits, since a node never gets the
// sender's owner. Switched off, the chunk is answered and nothing is made.
struct NodeRow {
    const char* name;
    Kind kind;
    bool privileged, preserveOwner, devices, specials;
    uint16_t mode;
    mode_t made;  // 0: nothing is made
};
class WriterNodes : public WriterOperations, public ::testing::WithParamInterface<NodeRow> {};

TEST_P(WriterNodes, FollowTheirOptionsAndPrivilege) {
    const NodeRow& row = GetParam();
    if (row.kind == Kind::DEVICE && ::geteuid() != 0) GTEST_SKIP() << "device files need root";
    v.privileged = row.privileged;
    v.isPreservePermission = row.preserveOwner;
    v.isSyncExDevices = row.devices;
    v.isSyncExSpecials = row.specials;
    wire();
    EXPECT_EQ(perform({row.kind, "n", "", row.mode, (1 << 24) | 3}), 0);
    const struct stat st = lstatOf(tmp.file("n"));
    EXPECT_EQ(st.st_mode, row.made);
    if (row.made != 0 && row.kind == Kind::DEVICE) {
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, WriterNodes,
    ::testing::Values(NodeRow{"device", Kind::DEVICE, true, false, true, false, S_IFCHR | 0640, S_IFCHR | 0640},
                      NodeRow{"deviceUnprivileged", Kind::DEVICE, false, false, true, false, S_IFCHR | 0640, 0},
                      NodeRow{"devicesOff", Kind::DEVICE, true, false, false, true, S_IFCHR | 0640, 0},
                      NodeRow{"deviceSetGid", Kind::DEVICE, true, false, true, false, S_IFCHR | S_ISGID | 0640,
                              S_IFCHR | 0640},
                      NodeRow{"fifo", Kind::SPECIAL, false, false, false, true, S_IFIFO | 0644, S_IFIFO | 0644},
                      NodeRow{"specialsOff", Kind::SPECIAL, true, false, true, false, S_IFIFO | 0644, 0},
                      NodeRow{"fifoSetUidUnprivileged", Kind::SPECIAL, false, true, false, true,
                              S_IFIFO | S_ISUID | 0755, S_IFIFO | 0755},
                      NodeRow{"fifoSetUidPrivilegedWithOwners", Kind::SPECIAL, true, true, false, true,
                              S_IFIFO | S_ISUID | 0755, S_IFIFO | 0755}),
    [](const ::testing::TestParamInfo<NodeRow>& info) { return std::string(info.param.name); });

// A special file without its mode is a broken offer: answered as a write
// error, nothing made.
TEST_F(WriterOperations, ASpecialFileWithoutItsModeIsAWriteError) {
    v.isSyncExSpecials = true;
    wire();
    ZyrdtrFileRef file = manager.ensureFile("p", 1, 0, 0, false, false);
    file->setPath(tmp.file("p"), "", true, 0, true, 0, false, false, false, true, "", manager.getDestination());
    manager.notifyFileAccepted(file.get());
    auto* chunk = new ZyrdtrDataChunk;
    chunk->setFileSequence(1);
    chunk->setOperation();
    receiver.notifyDataChunk(chunk, false);
    drain();
    ASSERT_EQ(session.answers.size(), 1u);
    EXPECT_EQ(session.answers[0].reason, WRITE_ERROR);
    EXPECT_FALSE(exists("p"));
}

// Only ensuring the destination answers nothing; without application I/O
// every operation is answered and nothing is made.
TEST_F(WriterOperations, EnsureOnlyAndNoApplicationIOTouchNothing) {
    v.isSyncExDestinationEnsureOnly = true;
    wire();
    EXPECT_EQ(perform({Kind::DIRECTORY, "d"}), NO_ANSWER);
    EXPECT_FALSE(exists("d"));
}

TEST_F(WriterOperations, NoApplicationIOAnswersEveryOperation) {
    parts.session.setOptions(_zyr::proto::ZyrpSessionProperties::OPTION_NO_APPLICATION_IO_);
    rsyncCompatible(true);
    wire();
    EXPECT_EQ(performAll({{Kind::ENTER, "d"}, {Kind::LINK, "l", "t"}, {Kind::EXIT, "d"}}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(tree(tmp.path()), "");
}

}  // namespace zyrdtr_data_chunk_writer_operations_test

namespace zyrdtr_data_chunk_writer_operations_test {

// The same tree laid out by rsync and by the writer from the operation
// chunks a sender sends for it, in rsync-compatible mode: directories empty
// and nested, links relative, absolute and dangling, a FIFO, a device (as
// root), and links already in the destination with the same target, with
// another, and with one that differs only in letter case.
struct RsyncRow {
    const char* name;
    const char* rsync;  // the command line the row matches
    bool prune, safeLinks;
    // Deliberate difference: rsync skips an unsafe link quietly; the writer
    // answers it as a link that could not be made (0xA007).
    int unsafeAnswer;
};

class WriterLikeRsync : public WriterOperations, public ::testing::WithParamInterface<RsyncRow> {
protected:
    static void source(const zyrtest::TempDir& dir, bool devices) {
        const std::string top = dir.path();
        const std::string s = top + "/src/";
        zyrtest::runCommand({"mkdir", "-p", s + "empty", s + "n/a/b", top + "/dest"});
        dir.write("src/n/a/f", "x");
        ::symlink("n/a/f", (s + "rel").c_str());
        ::symlink("/etc/hostname", (s + "abs").c_str());
        ::symlink("nowhere", (s + "dangling").c_str());
        ::symlink("t1", (s + "same").c_str());
        ::symlink("new", (s + "other").c_str());
        ::symlink("t1", (s + "case").c_str());
        ::mkfifo((s + "fifo").c_str(), 0640);
        if (devices) ::mknod((s + "dev").c_str(), S_IFCHR | 0640, makedev(1, 3));
        ::symlink("t1", (top + "/dest/same").c_str());
        ::symlink("old", (top + "/dest/other").c_str());
        ::symlink("T1", (top + "/dest/case").c_str());
    }
};

TEST_P(WriterLikeRsync, LaysOutTheSameTree) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "needs rsync";
    const RsyncRow& row = GetParam();
    const bool devices = ::geteuid() == 0;
    zyrtest::TempDir theirs;
    source(theirs, devices);
    const zyrtest::CommandResult rsync =
        zyrtest::runCommand({"sh", "-c", std::string(row.rsync) + " \"$1\"/src/ \"$1\"/dest/", "-", theirs.path()});
    ASSERT_EQ(rsync.status, 0) << rsync.err;

    ::symlink("t1", tmp.file("same").c_str());
    ::symlink("old", tmp.file("other").c_str());
    ::symlink("T1", tmp.file("case").c_str());
    rsyncCompatible(row.prune);
    v.isSyncExSafeLinks = row.safeLinks;
    v.isSyncExDevices = v.isSyncExSpecials = true;
    v.privileged = devices;
    wire();
    std::vector<Op> stream = {
        {Kind::LINK, "abs", "/etc/hostname"},
        {Kind::LINK, "case", "t1"},
        {Kind::LINK, "dangling", "nowhere"},
        {Kind::ENTER, "empty"},
        {Kind::EXIT, "empty"},
        {Kind::SPECIAL, "fifo", "", S_IFIFO | 0640},
        {Kind::ENTER, "n"},
        {Kind::ENTER, "n/a"},
        {Kind::ENTER, "n/a/b"},
        {Kind::EXIT, "n/a/b"},
        {Kind::FILE, "n/a/f"},
        {Kind::EXIT, "n/a"},
        {Kind::EXIT, "n"},
        {Kind::LINK, "other", "new"},
        {Kind::LINK, "rel", "n/a/f"},
        {Kind::LINK, "same", "t1"},
    };
    if (devices) stream.push_back({Kind::DEVICE, "dev", "", S_IFCHR | 0640, (1 << 24) | 3});
    const std::vector<int> reasons = performAll(stream);
    EXPECT_EQ(reasons[0], row.unsafeAnswer);
    EXPECT_EQ(reasons[1], 0);
    EXPECT_EQ(reasons[15], ALREADY_EXISTS);
    EXPECT_EQ(tree(tmp.path()), tree(theirs.file("dest")));
}

INSTANTIATE_TEST_SUITE_P(Rows, WriterLikeRsync,
                         ::testing::Values(RsyncRow{"archive", "rsync -a", false, false, 0},
                                           RsyncRow{"pruneEmptyDirs", "rsync -a --prune-empty-dirs", true, false, 0},
                                           RsyncRow{"safeLinks", "rsync -a --safe-links", false, true,
                                                    CREATE_LINK_ERROR}),
                         [](const ::testing::TestParamInfo<RsyncRow>& info) { return std::string(info.param.name); });

}  // namespace zyrdtr_data_chunk_writer_operations_test

namespace zyrdtr_data_chunk_writer_operations_test {

// A file the peer sends where it had a FIFO made fails instead of waiting
// for ever for a reader, as a destination of another kind, and the FIFO
// stays as it was.
TEST_F(WriterOperations, AFileOverAFifoFailsWithoutWaiting) {
    v.isSyncExSpecials = true;
    wire();
    ASSERT_EQ(perform({Kind::SPECIAL, "p", "", S_IFIFO | 0644, 0}), 0);
    EXPECT_EQ(perform({Kind::FILE, "p"}), KIND_NOT_REPLACED);
    EXPECT_TRUE(S_ISFIFO(lstatOf(tmp.file("p")).st_mode));
}

}  // namespace zyrdtr_data_chunk_writer_operations_test

namespace zyrdtr_data_chunk_writer_operations_test {

// A destination named with a trailing separator that is not there yet is
// made on its entry, as rsync makes it; one whose parent is missing too
// fails instead of being answered as made.
class WriterMissingDestination : public WriterOperations, public ::testing::WithParamInterface<bool> {};

TEST_P(WriterMissingDestination, IsMadeOnItsEntry) {
    const bool parentThere = GetParam();
    const std::string dest = parentThere ? tmp.file("new") : tmp.file("missing/new");
    v.getDestination = dest + "/";
    rsyncCompatible();
    wire();
    ZyrdtrFileRef file = manager.ensureFile(".", 1, 0, 0, true, false);
    file->setPath(dest, "", true, 0, true, 0, true, false, false, false, "", manager.getDestination());
    manager.notifyFileAccepted(file.get());
    ZyrdtrDataChunk* chunk = chunkOf(1, 0, "");
    chunk->setOperation();
    receiver.notifyDataChunk(chunk, false);
    drain();
    EXPECT_EQ(S_ISDIR(lstatOf(dest).st_mode), parentThere);
    ASSERT_EQ(session.answers.size(), 1u);
    EXPECT_EQ(session.answers[0].reason == 0, parentThere);
}

INSTANTIATE_TEST_SUITE_P(Parents, WriterMissingDestination, ::testing::Bool());

}  // namespace zyrdtr_data_chunk_writer_operations_test

namespace zyrdtr_data_chunk_writer_operations_test {

// A link whose folder cannot be made is told by the cause, as a file in the
// same place is: a level that is a file, or a destination that is gone.
// Neither is told as a failed write ("the disk may be full").
struct UnmadeFolderRow {
    Kind kind;
    bool destinationGone;
    int reason;
};
class WriterUnmadeFolder : public WriterOperations, public ::testing::WithParamInterface<UnmadeFolderRow> {};

TEST_P(WriterUnmadeFolder, IsToldByItsCause) {
    const UnmadeFolderRow& row = GetParam();
    if (row.destinationGone) v.getDestination = tmp.file("gone/dest") + "/";
    ASSERT_EQ(::close(::open(tmp.file("level").c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    const std::string name = row.destinationGone ? "gone/dest/below/entry" : "level/below/entry";
    rsyncCompatible();
    wire();
    EXPECT_EQ(perform({row.kind, name, "target"}), row.reason);
    EXPECT_FALSE(exists(name));
}

INSTANTIATE_TEST_SUITE_P(Rows, WriterUnmadeFolder,
                         ::testing::Values(UnmadeFolderRow{Kind::LINK, false, 0xA00A},
                                           UnmadeFolderRow{Kind::FILE, false, 0xA00A},
                                           UnmadeFolderRow{Kind::LINK, true, 0xA001},
                                           UnmadeFolderRow{Kind::FILE, true, 0xA001}),
                         [](const auto& info) {
                             return std::string(info.param.kind == Kind::LINK ? "Link" : "File") +
                                    (info.param.destinationGone ? "BeneathAGoneDestination" : "BeneathAFile");
                         });

}  // namespace zyrdtr_data_chunk_writer_operations_test
