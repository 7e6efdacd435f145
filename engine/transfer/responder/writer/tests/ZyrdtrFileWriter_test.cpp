#include "engine/transfer/responder/writer/ZyrdtrFileWriter.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <grp.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <cstring>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/transfer/VuriTransferIOManagedContext.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrLiveTemporaryFiles.h"
#include "engine/transfer/responder/writer/ZyrdtrReplacedFileHold.h"
#include "engine/transfer/responder/writer/ZyrdtrTemporaryName.h"
#include "sefo/_std/umask/umask.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "engine/transfer/tests/TransferLogCapture.h"

namespace zyrdtr_file_writer_test {

using _zyr::driver::VuriException;
using _zyr::driver::transfer::ZyrdtFileLockOutcome;
using _zyr::driver::transfer::responder::ZyrdtrAllocationAhead;
using _zyr::driver::transfer::responder::ZyrdtrBeneathDirectory;
using _zyr::driver::transfer::responder::ZyrdtrDestination;
using _zyr::driver::transfer::responder::ZyrdtrDestinationLock;
using _zyr::driver::transfer::responder::ZyrdtrFileWriter;
using _zyr::driver::transfer::responder::ZyrdtrFileWriterSettings;
using _zyr::driver::transfer::responder::ZyrdtrLiveTemporaryFiles;
using _zyr::driver::transfer::responder::ZyrdtrReplacedFileHold;
using _zyr::driver::transfer::responder::ZyrdtrTemporaryName;
using zyrtest::readFile;
using zyrtest::TempDir;

// The names in a directory, "." and ".." left out.
std::set<std::string> entries(const std::string& directory) {
    std::set<std::string> names;
    DIR* d = ::opendir(directory.c_str());
    if (d == nullptr) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(d);
    return names;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

ZyrdtrFileWriterSettings atomic() {
    ZyrdtrFileWriterSettings s;
    s.atomicLikeSaving = true;
    s.temporaryPrefix = ".";
    s.temporarySuffix = "RAND";
    s.randomSuffixLength = 6;
    return s;
}

// A writer of root/name with root as the transfer's destination directory.
std::unique_ptr<ZyrdtrFileWriter> writer(const TempDir& root, const std::string& name,
                                         const ZyrdtrFileWriterSettings& s) {
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(root.path()));
    return std::make_unique<ZyrdtrFileWriter>(sefo::io::SefoFile(root.file(name)), nullptr, s, destination.get());
}

void writeAll(ZyrdtrFileWriter& w, const std::string& data) {
    w._write(data.data(), data.size(), 0);
}

void finish(ZyrdtrFileWriter& w, const std::string& data) {
    writeAll(w, data);
    w._close(static_cast<int64_t>(data.size()));
    w.onSavingCompleted();
}

uint16_t reasonOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const VuriException& e) {
        return e.getReason();
    }
    ADD_FAILURE() << "no VuriException";
    return 0xFFFF;
}

TEST(ZyrdtrFileWriter, CommitPutsTheTemporaryFileOverTheDestinationInOneRename) {
    TempDir root;
    root.write("dest", "old contents");
    auto w = writer(root, "dest", atomic());

    // Written under ".dest." and six random characters, owner-only, beside
    // the untouched destination.
    const std::string temporary = w->getWritingPath();
    const std::string name = temporary.substr(root.path().size() + 1);
    ASSERT_EQ(name.size(), std::string(".dest.").size() + 6) << name;
    EXPECT_EQ(name.substr(0, 6), ".dest.");
    struct stat st {};
    ASSERT_EQ(::stat(temporary.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    const ino_t inode = st.st_ino;

    const std::string data(300000, 'n');
    finish(*w, data);
    EXPECT_EQ(readFile(root.file("dest")), "old contents");
    ASSERT_TRUE(w->fixAtomicLikeSaving());
    EXPECT_EQ(readFile(root.file("dest")), data);
    ASSERT_EQ(::stat(root.file("dest").c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode) << "the destination is the renamed temporary file, not a copy";
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~static_cast<unsigned>(zyrtest::currentUmask()))
        << "the mode a file written in place gets";
    EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"});
    w.reset();
    EXPECT_EQ(readFile(root.file("dest")), data);
}

// A commit that cannot rename leaves the destination as it was and takes
// the temporary file away, and the partial directory it was written in
// with it; nothing is deleted ahead of the rename.
TEST(ZyrdtrFileWriter, FailedCommitKeepsTheDestination) {
    for (const char* partial : {"", "part"}) {
        SCOPED_TRACE(partial);
        TempDir root;
        ::mkdir(root.file("dest").c_str(), 0755);
        root.write("dest/inside", "kept");
        ZyrdtrFileWriterSettings s = atomic();
        s.keepOnAbort = *partial != '\0';
        s.partialDirectory = partial;
        auto w = writer(root, "dest", s);
        finish(*w, "new");
        EXPECT_EQ(reasonOf([&] { w->fixAtomicLikeSaving(); }), ZyrdtrFileWriter::REASON_COMMIT_FAILED_);
        w.reset();
        EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"});
        EXPECT_EQ(readFile(root.file("dest/inside")), "kept");
    }
}

// A directory of the user's on another file system (/dev/shm), where the
// commit's rename fails with EXDEV: a complete file there is copied beside
// the destination and renamed over it, never lost; a temporary or partial
// directory there takes no new file, which is written beside the
// destination.
TEST(ZyrdtrFileWriter, ACompleteFileOnAnotherFileSystemReachesItsDestination) {
    TempDir probe;
    struct stat a {
    }, b{};
    ::stat(probe.path().c_str(), &a);
    ::stat("/dev/shm", &b);
    if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm is on the temporary folder's file system";
    struct Case {
        const char* what;
        bool temporaryDirectory;  // else the partial directory
        bool resumed;
    };
    const Case cases[] = {
        {"temporary directory", true, false},
        {"partial directory, new file", false, false},
        {"partial directory, resumed file", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir root;
        char shm[] = "/dev/shm/zyrwriterXXXXXX";
        ASSERT_NE(::mkdtemp(shm), nullptr);
        root.write("dest", "good");
        ZyrdtrFileWriterSettings s = atomic();
        s.settingsFromPeer = false;
        if (c.temporaryDirectory) {
            s.temporaryDirectory = shm;
        } else {
            s.keepOnPartialDirectory = true;
            s.partialDirectory = shm;
        }
        std::string before;
        if (c.resumed) {
            before = "abc";
            std::FILE* f = std::fopen((std::string(shm) + "/dest").c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(before.c_str(), f);
            std::fclose(f);
            s.resumed = true;
        }
        auto w = writer(root, "dest", s);
        if (!c.resumed) {
            EXPECT_EQ(w->getWritingPath().rfind(root.file(".dest."), 0), 0u) << w->getWritingPath();
        }
        finish(*w, "new");
        EXPECT_TRUE(w->fixAtomicLikeSaving());
        EXPECT_EQ(readFile(root.file("dest")), before + "new");
        EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"});
        EXPECT_TRUE(entries(shm).empty());
        struct stat st {};
        ASSERT_EQ(::stat(root.file("dest").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~static_cast<unsigned>(zyrtest::currentUmask()));
        w.reset();
        ::rmdir(shm);
    }
}

// Writing beside an existing destination: the destination keeps its old
// contents until the new ones are complete and renamed over it; an abort
// (a full disk) leaves it as it was, and the data received so far beside it
// under ".dest." and six characters, which a resumed writer continues.
TEST(ZyrdtrFileWriter, BesideAnExistingDestinationNothingIsTruncated) {
    TempDir root;
    root.write("dest", "the older version");
    ZyrdtrFileWriterSettings s = atomic();
    s.besideExisting = true;
    auto w = writer(root, "dest", s);
    const std::string temporary = w->getWritingPath();
    const std::string name = temporary.substr(root.path().size() + 1);
    EXPECT_TRUE(ZyrdtrTemporaryName::beside("dest").matches(name)) << name;
    writeAll(*w, "abc");
    EXPECT_EQ(readFile(root.file("dest")), "the older version");
    w.reset();
    EXPECT_EQ(readFile(root.file("dest")), "the older version");
    EXPECT_EQ(entries(root.path()), (std::set<std::string>{"dest", name}));
    EXPECT_EQ(readFile(temporary), "abc");

    ZyrdtrFileWriterSettings resumed = atomic();
    resumed.resumed = true;
    resumed.resumeName = name;
    w = writer(root, "dest", resumed);
    EXPECT_EQ(w->getWritingPath(), temporary);
    finish(*w, "def");
    ASSERT_TRUE(w->fixAtomicLikeSaving());
    EXPECT_EQ(readFile(root.file("dest")), "abcdef");
    EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"});

    // Nothing received: nothing stays beside the destination.
    w = writer(root, "dest", s);
    w.reset();
    EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"});

    // The disk fills up (the file-size limit of a child).
    const int status = zyrtest::inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16384, 16384};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        auto full = writer(root, "dest", s);
        try {
            writeAll(*full, std::string(65536, 'x'));
        } catch (const VuriException&) {
            return 0;
        }
        return 4;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(root.file("dest")), "abcdef");
    EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"}) << "what a full disk cut short stays";
}

// The file a commit replaces is held past the rename, its data freed when
// the hold is let go. Under a lock it stays locked while it is held: the
// hold is the descriptor the lock was taken through. With as many holds
// held as may be, nothing is held and the lock goes with the rename.
TEST(ZyrdtrFileWriter, TheFileReplacedStaysLockedWhileItIsHeld) {
    struct Row {
        bool lock;
        bool holdsFull;
    };
    for (const Row row : {Row{true, false}, Row{false, false}, Row{true, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << (row.lock ? "locked" : "not locked") << (row.holdsFull ? ", holds full" : ""));
        TempDir root;
        const std::string dest = root.write("dest", "the older version");
        struct stat old {};
        ASSERT_EQ(::stat(dest.c_str(), &old), 0);
        const int other = ::open(dest.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        const std::unique_ptr<ZyrdtrBeneathDirectory> directory(ZyrdtrBeneathDirectory::open(root.path(), root.path()));
        std::vector<ZyrdtrReplacedFileHold> others;
        while (row.holdsFull && ZyrdtrReplacedFileHold::held() < ZyrdtrReplacedFileHold::LIMIT_)
            others.push_back(ZyrdtrReplacedFileHold::of(*directory, "dest"));
        const int heldBefore = ZyrdtrReplacedFileHold::held();
        ZyrdtrFileWriterSettings s = atomic();
        s.besideExisting = true;
        s.useFileLock = row.lock;
        auto w = writer(root, "dest", s);
        finish(*w, "new");
        ASSERT_TRUE(w->fixAtomicLikeSaving());
        EXPECT_EQ(readFile(dest), "new");
        ZyrdtrReplacedFileHold hold = w->takeReplacedHold();
        w.reset();
        if (row.holdsFull) {
            EXPECT_EQ(hold.descriptor(), -1);
        } else {
            ASSERT_GE(hold.descriptor(), 0);
            struct stat held {};
            ASSERT_EQ(::fstat(hold.descriptor(), &held), 0);
            EXPECT_EQ(held.st_ino, old.st_ino);
            EXPECT_EQ(held.st_nlink, 0u);
            EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB) == 0, !row.lock);
        }
        hold.release();
        EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(ZyrdtrReplacedFileHold::held(), heldBefore);
        ::close(other);
    }
}

// A writer whose caller took the name for free without a look makes the
// file exclusively; whatever holds the name (a file, a folder, a link, a
// FIFO) is left exactly as it was and the writer fails with NameTaken, so
// that the caller looks and writes beside it.
TEST(ZyrdtrFileWriter, AnUnlookedNameFoundTakenIsLeftAsItWas) {
    ZyrdtrFileWriterSettings s;
    s.unlooked = true;
    {
        TempDir root;
        auto w = writer(root, "dest", s);
        finish(*w, "new");
        EXPECT_EQ(readFile(root.file("dest")), "new");
    }
    struct Row {
        const char* kind;
        std::function<void(const TempDir&)> make;
        std::function<bool(const TempDir&)> unchanged;
    };
    const Row rows[] = {
        {"file", [](const TempDir& r) { r.write("dest", "the user's"); },
         [](const TempDir& r) { return readFile(r.file("dest")) == "the user's"; }},
        {"folder", [](const TempDir& r) { ::mkdir(r.file("dest").c_str(), 0755); },
         [](const TempDir& r) { return std::filesystem::is_directory(r.file("dest")); }},
        {"link", [](const TempDir& r) { ::symlink("elsewhere", r.file("dest").c_str()); },
         [](const TempDir& r) { return std::filesystem::is_symlink(r.file("dest")) && !exists(r.file("elsewhere")); }},
        {"fifo", [](const TempDir& r) { ::mkfifo(r.file("dest").c_str(), 0644); },
         [](const TempDir& r) { return std::filesystem::is_fifo(r.file("dest")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        TempDir root;
        row.make(root);
        EXPECT_THROW(writer(root, "dest", s), ZyrdtrFileWriter::NameTaken);
        EXPECT_TRUE(row.unchanged(root));
        EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"});
    }
}

// A FIFO or a socket at the name a file is written in place is a
// destination of another kind (0xA011), whether anything reads the FIFO or
// not, as a link there is; it stays as it was, and the writer never waits
// on it. Neither is told as a failed write (0xA005, "the disk may be
// full").
TEST(ZyrdtrFileWriter, AFifoOrASocketInTheDestinationsPlaceIsOfAnotherKind) {
    for (const char* kind : {"fifo", "fifo read", "socket"}) {
        SCOPED_TRACE(kind);
        TempDir root;
        const std::string dest = root.file("dest");
        int held = -1;
        if (std::string(kind) == "socket") {
            held = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, dest.c_str(), sizeof(address.sun_path) - 1);
            ASSERT_EQ(::bind(held, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        } else {
            ASSERT_EQ(::mkfifo(dest.c_str(), 0644), 0);
            if (std::string(kind) == "fifo read") held = ::open(dest.c_str(), O_RDONLY | O_NONBLOCK);
        }
        EXPECT_EQ(reasonOf([&] { writer(root, "dest", ZyrdtrFileWriterSettings{}); }), 0xA011);
        struct stat st {};
        ASSERT_EQ(::lstat(dest.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        if (held >= 0) ::close(held);
    }
}

// The status a writer hands on for the attributes is that of a file it made
// itself, as locked, while it is open: a file that was there (whose set-id
// bits a write may clear) or one written without locks gets none.
TEST(ZyrdtrFileWriter, OnlyAFileMadeAndLockedHandsOnItsStatus) {
    ZyrdtrFileWriterSettings locked;
    locked.useFileLock = true;
    locked.newFileMode = 0640;
    {
        TempDir root;
        auto w = writer(root, "dest", locked);
        writeAll(*w, "data");
        ASSERT_NE(w->madeStatus(), nullptr);
        struct stat now {};
        ASSERT_EQ(::stat(root.file("dest").c_str(), &now), 0);
        EXPECT_EQ(w->madeStatus()->st_ino, now.st_ino);
        EXPECT_EQ(w->madeStatus()->st_uid, now.st_uid);
        EXPECT_EQ(w->madeStatus()->st_gid, now.st_gid);
        EXPECT_EQ(w->madeStatus()->st_mode, now.st_mode);
        w->_close(4);
        EXPECT_EQ(w->madeStatus(), nullptr);
    }
    {
        TempDir root;
        root.write("dest", "old");
        EXPECT_EQ(writer(root, "dest", locked)->madeStatus(), nullptr) << "written in place over a file";
    }
    {
        TempDir root;
        EXPECT_EQ(writer(root, "dest", ZyrdtrFileWriterSettings{})->madeStatus(), nullptr) << "without locks";
        ZyrdtrFileWriterSettings temporary = atomic();
        temporary.useFileLock = true;
        EXPECT_EQ(writer(root, "other", temporary)->madeStatus(), nullptr) << "through a temporary file";
    }
}

// A new file gets the permission bits it is given (the source's) under the
// umask, written in place or through a temporary file: file after file
// under the process's umask read once, and under one a program saved at its
// start (in a child that set one of its own).
TEST(ZyrdtrFileWriter, ANewFileTakesTheGivenModeUnderTheUmask) {
    const auto wrongModes = [](unsigned umask) {
        int wrong = 0;
        for (const bool temporary : {false, true}) {
            for (const mode_t mode : {mode_t{0600}, mode_t{0755}, mode_t{0640}, mode_t{0777}}) {
                TempDir root;
                ZyrdtrFileWriterSettings s = temporary ? atomic() : ZyrdtrFileWriterSettings{};
                s.newFileMode = mode;
                auto w = writer(root, "dest", s);
                finish(*w, "x");
                if (temporary && !w->fixAtomicLikeSaving()) return -1;
                struct stat st {};
                if (::stat(root.file("dest").c_str(), &st) != 0) return -1;
                if ((st.st_mode & 07777) != (mode & ~umask)) ++wrong;
            }
        }
        return wrong;
    };
    // The child first: writers close their folder watches on threads of
    // their own, and a fork while one of them starts or ends could leave
    // the child waiting on a lock the thread held (seen under the
    // sanitizers, whose thread registry is locked then).
    EXPECT_EQ(zyrtest::inChild([&] {
                  ::umask(027);
                  Sefo_umask_save();
                  return wrongModes(027);
              }),
              0);
    EXPECT_EQ(wrongModes(static_cast<unsigned>(zyrtest::currentUmask())), 0);
}

// A file written beside the regular file it replaces takes that file's
// mode, as writing it in place would keep it and as rsync without -p
// leaves it (the table's rows run rsync on a twin), with file locks or
// without, through a temporary file of its own or an earlier run's
// leftover; and, where this process may set it, its owner, with the set-id
// bits only where the owner came over too.
TEST(ZyrdtrFileWriter, AReplacedFileKeepsItsModeAsRsyncWithoutPermissionsLeavesIt) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    struct Row {
        mode_t old;
        mode_t source;
    };
    const Row rows[] = {{0600, 0644}, {0644, 0600}, {0640, 0755}, {0755, 0600}, {0700, 0666}};
    const auto modeOf = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777u;
    };
    for (const Row& row : rows) {
        TempDir twin;
        const std::string source = twin.write("source", "new");
        const std::string judged = twin.write("dest", "old");
        ASSERT_EQ(::chmod(source.c_str(), row.source), 0);
        ASSERT_EQ(::chmod(judged.c_str(), row.old), 0);
        const auto rsync = zyrtest::runCommand({"rsync", source, judged});
        ASSERT_EQ(rsync.status, 0) << rsync.err;
        const unsigned expected = modeOf(judged);
        for (const bool lock : {false, true}) {
            for (const bool resumed : {false, true}) {
                SCOPED_TRACE(::testing::Message() << std::oct << row.old << " over by " << row.source
                                                  << (lock ? ", locked" : "") << (resumed ? ", resumed" : ""));
                TempDir root;
                const std::string dest = root.write("dest", "old");
                ASSERT_EQ(::chmod(dest.c_str(), row.old), 0);
                ZyrdtrFileWriterSettings s = atomic();
                s.besideExisting = true;
                s.useFileLock = lock;
                s.newFileMode = row.source;
                if (resumed) {
                    const std::string leftover = root.write(".dest.abcdef", "ne");
                    ASSERT_EQ(::chmod(leftover.c_str(), 0600), 0);
                    s.resumed = true;
                    s.resumeName = ".dest.abcdef";
                }
                auto w = writer(root, "dest", s);
                finish(*w, resumed ? "w" : "new");
                ASSERT_TRUE(w->fixAtomicLikeSaving());
                EXPECT_EQ(readFile(dest), "new");
                EXPECT_EQ(modeOf(dest), expected);
            }
        }
    }

    // Another user's set-id file: root takes its owner over and keeps the
    // bits; a user who may not give files away (a child in a folder of its
    // own) gets the file, without the bits.
    if (::geteuid() != 0) return;
    for (const bool privileged : {true, false}) {
        SCOPED_TRACE(privileged ? "root" : "another user");
        TempDir root;
        const std::string dest = root.write("dest", "old");
        ASSERT_EQ(::chown(dest.c_str(), 1234, 5678), 0);
        // Writable by others, so that the other user may replace it.
        ASSERT_EQ(::chmod(dest.c_str(), 06757), 0);
        ASSERT_EQ(::chown(root.path().c_str(), 4321, 4321), 0);
        ZyrdtrFileWriterSettings s = atomic();
        s.besideExisting = true;
        const int status = zyrtest::inChild([&] {
            if (!privileged && (::setgroups(0, nullptr) != 0 || ::setgid(4321) != 0 || ::setuid(4321) != 0)) return 2;
            auto w = writer(root, "dest", s);
            finish(*w, "new");
            return w->fixAtomicLikeSaving() ? 0 : 4;
        });
        ASSERT_EQ(status, 0);
        EXPECT_EQ(readFile(dest), "new");
        struct stat st {};
        ASSERT_EQ(::stat(dest.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, privileged ? 1234u : 4321u);
        EXPECT_EQ(st.st_gid, privileged ? 5678u : 4321u);
        EXPECT_EQ(st.st_mode & 07777, privileged ? 06757u : 0757u);
    }
}

TEST(ZyrdtrFileWriter, AbortKeepsPartialDataOnlyWhereItReplacesNothing) {
    struct Case {
        const char* what;
        bool keepOnAbort;
        bool keepOnPartialDirectory;
        const char* partialDirectory;
        bool destinationExists;
        const char* expectedDestination;  // null: missing
        const char* expectedPartial;      // part/dest; null: missing, and no part either
        const char* received = "partial";
        const char* expectedBeside = nullptr;  // under ".dest." and six characters; null: none
    };
    const Case cases[] = {
        {"no keep flag", false, false, "", true, "good", nullptr},
        {"keep on abort over a destination", true, false, "", true, "good", nullptr},
        // Beside the destination, where a resume continues it, not in its
        // place, where it could pass for the whole file.
        {"keep on abort without a destination", true, false, "", false, nullptr, nullptr, "partial", "partial"},
        {"keep on abort with a partial directory", true, false, "part", true, "good", "partial"},
        {"keep on partial directory", false, true, "part", true, "good", "partial"},
        {"keep on partial directory, nothing there yet", false, true, "part", false, nullptr, "partial"},
        // Nothing received: nothing empty is kept.
        {"keep on abort without a destination, nothing received", true, false, "", false, nullptr, nullptr, ""},
        {"keep on abort with a partial directory, nothing received", true, false, "part", true, "good", nullptr, ""},
        {"keep on partial directory, nothing received", false, true, "part", false, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        TempDir root;
        if (c.destinationExists) root.write("dest", "good");
        ZyrdtrFileWriterSettings s = atomic();
        s.keepOnAbort = c.keepOnAbort;
        s.keepOnPartialDirectory = c.keepOnPartialDirectory;
        s.partialDirectory = c.partialDirectory;
        auto w = writer(root, "dest", s);
        writeAll(*w, c.received);
        w.reset();
        if (c.expectedDestination == nullptr) {
            EXPECT_FALSE(exists(root.file("dest"))) << c.what;
        } else {
            EXPECT_EQ(readFile(root.file("dest")), c.expectedDestination) << c.what;
        }
        if (c.expectedPartial == nullptr) {
            EXPECT_FALSE(exists(root.file("part"))) << c.what;
        } else {
            EXPECT_EQ(readFile(root.file("part/dest")), c.expectedPartial) << c.what;
        }
        std::set<std::string> left = entries(root.path());
        left.erase("dest");
        left.erase("part");
        if (c.expectedBeside != nullptr) {
            ASSERT_EQ(left.size(), 1u) << c.what;
            EXPECT_TRUE(ZyrdtrTemporaryName::beside("dest").matches(*left.begin())) << *left.begin();
            EXPECT_EQ(readFile(root.file(*left.begin())), c.expectedBeside) << c.what;
            left.clear();
        }
        EXPECT_TRUE(left.empty()) << c.what << ": " << *left.begin();
    }
}

// A partial file's name that another transfer holds (a resume that chose to
// continue the file there) is taken, even before anything is found under
// it: this writer goes through a temporary file, and raises no hold beside
// the other's, which that resume, looking again, took for its file in use.
TEST(ZyrdtrFileWriter, PartialFileNameAnotherTransferHoldsIsLeftToIt) {
    TempDir root;
    ::mkdir(root.file("part").c_str(), 0700);
    struct stat folder {};
    ASSERT_EQ(::stat(root.file("part").c_str(), &folder), 0);
    const ZyrdtrLiveTemporaryFiles::Hold other(folder.st_dev, folder.st_ino, "dest");
    ZyrdtrFileWriterSettings s = atomic();
    s.keepOnPartialDirectory = true;
    s.partialDirectory = "part";
    auto w = writer(root, "dest", s);
    EXPECT_NE(w->getWritingPath(), root.file("part/dest"));
    EXPECT_EQ(ZyrdtrLiveTemporaryFiles::holders(folder.st_dev, folder.st_ino, "dest"), 1u);
    finish(*w, "data");
    ASSERT_TRUE(w->fixAtomicLikeSaving());
    EXPECT_EQ(readFile(root.file("dest")), "data");
    EXPECT_FALSE(exists(root.file("part/dest")));
}

TEST(ZyrdtrFileWriter, ResumedPartialFileIsContinuedAndCommitted) {
    TempDir root;
    root.write("dest", "old");
    ::mkdir(root.file("part").c_str(), 0700);
    root.write("part/dest", "abc");
    ZyrdtrFileWriterSettings s = atomic();
    s.resumed = true;
    s.keepOnPartialDirectory = true;
    s.partialDirectory = "part";
    auto w = writer(root, "dest", s);
    EXPECT_EQ(w->getWritingPath(), root.file("part/dest"));
    finish(*w, "def");
    ASSERT_TRUE(w->fixAtomicLikeSaving());
    EXPECT_EQ(readFile(root.file("dest")), "abcdef");
    EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"}) << "the emptied partial directory is removed";

    // The partial file must be there; without a keep flag resuming is refused.
    EXPECT_EQ(reasonOf([&] { writer(root, "dest", s); }), 0xA001) << "no partial directory";
    ::mkdir(root.file("part").c_str(), 0700);
    EXPECT_EQ(reasonOf([&] { writer(root, "dest", s); }), ZyrdtrFileWriter::REASON_TEMPORARY_FILE_);
    s.keepOnPartialDirectory = false;
    EXPECT_THROW(writer(root, "dest", s), sefo::_rt::SefoIllegalArgumentException);

    // Only a regular file of this user is continued: not a FIFO put at its
    // name (which would hold the writer for ever), nor another user's file;
    // either stays as it is.
    s.keepOnPartialDirectory = true;
    for (const bool fifo : {true, false}) {
        const std::string found = root.file("part/dest");
        ::unlink(found.c_str());
        if (fifo) {
            ASSERT_EQ(::mkfifo(found.c_str(), 0600), 0);
        } else {
            root.write("part/dest", "theirs");
            ASSERT_EQ(::chown(found.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)), 0);
        }
        EXPECT_THROW(writer(root, "dest", s), VuriException) << fifo;
        struct stat st {};
        ASSERT_EQ(::lstat(found.c_str(), &st), 0) << fifo;
        EXPECT_EQ(S_ISFIFO(st.st_mode), fifo);
        if (!fifo) {
            EXPECT_EQ(readFile(found), "theirs");
        }
    }
    // Nor a file of this user with another name, a hard link of a file
    // elsewhere (outside the document root too): nothing is written
    // through it.
    const std::string found = root.file("part/dest");
    ::unlink(found.c_str());
    root.write("elsewhere", "outside");
    ASSERT_EQ(::link(root.file("elsewhere").c_str(), found.c_str()), 0);
    EXPECT_EQ(reasonOf([&] { finish(*writer(root, "dest", s), "def"); }), ZyrdtrFileWriter::REASON_TEMPORARY_FILE_);
    EXPECT_EQ(readFile(root.file("elsewhere")), "outside");
}

// Data a partial directory keeps is written there under the file's own
// name from the first byte: a writer killed part-way leaves it where a
// resumed writer continues it, and nothing beside the destination.
TEST(ZyrdtrFileWriter, AKilledWriterLeavesItsDataWhereTheResumedOneContinues) {
    TempDir root;
    root.write("dest", "good");
    ZyrdtrFileWriterSettings s = atomic();
    s.keepOnPartialDirectory = true;
    s.partialDirectory = "part";
    const int killed = zyrtest::inChild([&] {
        auto w = writer(root, "dest", s);
        writeAll(*w, "abc");
        ::kill(::getpid(), SIGKILL);
        return 0;
    });
    EXPECT_EQ(killed, -101) << "the child was not killed";
    EXPECT_EQ(readFile(root.file("part/dest")), "abc");
    struct stat st {};
    ASSERT_EQ(::lstat(root.file("part/dest").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(entries(root.path()), (std::set<std::string>{"dest", "part"}));
    EXPECT_EQ(readFile(root.file("dest")), "good");

    s.resumed = true;
    auto w = writer(root, "dest", s);
    finish(*w, "def");
    ASSERT_TRUE(w->fixAtomicLikeSaving());
    EXPECT_EQ(readFile(root.file("dest")), "abcdef");
    EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"});
}

// A run that does not resume takes nothing found at the partial file's
// name (an earlier run's data, a link): it writes through a temporary file
// beside the destination, as when the partial directory cannot be made.
// Once the file is committed, what was found there has no use and goes
// (a link itself, not what it names), with the emptied partial directory;
// so do the directories it made for the partial file.
TEST(ZyrdtrFileWriter, AFreshFileTakesOnlyAFreePartialName) {
    TempDir outside;
    const std::string victim = outside.write("victim", "safe");
    for (const bool link : {false, true}) {
        TempDir root;
        ::mkdir(root.file("part").c_str(), 0755);
        if (link) {
            ::symlink(victim.c_str(), root.file("part/dest").c_str());
        } else {
            root.write("part/dest", "an earlier run's data");
        }
        ZyrdtrFileWriterSettings s = atomic();
        s.keepOnAbort = true;
        s.partialDirectory = "part";
        auto w = writer(root, "dest", s);
        EXPECT_EQ(w->getWritingPath().rfind(root.file(".dest."), 0), 0u) << w->getWritingPath();
        finish(*w, "new");
        ASSERT_TRUE(w->fixAtomicLikeSaving());
        EXPECT_EQ(readFile(root.file("dest")), "new");
        EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"}) << link;
    }
    EXPECT_EQ(readFile(victim), "safe");

    TempDir root;
    ZyrdtrFileWriterSettings s = atomic();
    s.keepOnPartialDirectory = true;
    s.partialDirectory = "made/part";
    auto w = writer(root, "dest", s);
    EXPECT_EQ(w->getWritingPath(), root.file("made/part/dest"));
    finish(*w, "new");
    ASSERT_TRUE(w->fixAtomicLikeSaving());
    EXPECT_EQ(readFile(root.file("dest")), "new");
    EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"});

    // The file's own partial directory goes once emptied though another run
    // (or another file's writer) made it.
    ::mkdir(root.file("part").c_str(), 0755);
    s.partialDirectory = "part";
    w = writer(root, "dest", s);
    EXPECT_EQ(w->getWritingPath(), root.file("part/dest"));
    finish(*w, "again");
    ASSERT_TRUE(w->fixAtomicLikeSaving());
    EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"});

    // An absolute partial directory is the user's and stays; one removed
    // (with the earlier run's data in it) before the commit is not made
    // again to look for that data.
    TempDir elsewhere;
    const std::string absolute = elsewhere.file("abs");
    ::mkdir(absolute.c_str(), 0755);
    elsewhere.write("abs/dest", "an earlier run's data");
    s.keepOnPartialDirectory = false;
    s.keepOnAbort = true;
    s.partialDirectory = absolute;
    s.settingsFromPeer = false;
    w = writer(root, "dest", s);
    EXPECT_EQ(w->getWritingPath().rfind(root.file(".dest."), 0), 0u) << w->getWritingPath();
    std::filesystem::remove_all(absolute);
    finish(*w, "third");
    ASSERT_TRUE(w->fixAtomicLikeSaving());
    EXPECT_EQ(readFile(root.file("dest")), "third");
    EXPECT_FALSE(exists(absolute));
}

// Two transfers of one file at once (the same download started twice): the
// first writes the partial file, the second through a temporary file. An
// abort of the second leaves the partial file to the first, which goes on
// writing it, and its own data goes; an abort of the first keeps its part
// for a resume until the second's commit makes it useless. The second's
// abort moved its part over the first's live partial file, and the first
// then committed that part as the whole file.
TEST(ZyrdtrFileWriter, TwoRunsOfOneFileEachCommitTheirOwnDataWhicheverAborts) {
    for (const bool firstAborts : {false, true}) {
        TempDir root;
        ZyrdtrFileWriterSettings s = atomic();
        s.keepOnPartialDirectory = true;
        s.partialDirectory = "part";
        auto first = writer(root, "dest", s), second = writer(root, "dest", s);
        ASSERT_EQ(first->getWritingPath(), root.file("part/dest"));
        ASSERT_NE(second->getWritingPath(), root.file("part/dest"));
        writeAll(*first, "first's ");
        writeAll(*second, "second's");
        auto& aborting = firstAborts ? first : second;
        auto& going = firstAborts ? second : first;
        aborting.reset();
        EXPECT_EQ(readFile(root.file("part/dest")), "first's ") << firstAborts;
        finish(*going, firstAborts ? "second's whole" : "whole");
        ASSERT_TRUE(going->fixAtomicLikeSaving());
        EXPECT_EQ(readFile(root.file("dest")), firstAborts ? "second'ssecond's whole" : "first's whole") << firstAborts;
        EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"}) << firstAborts;
    }
}

// The offset the writer reports is the descriptor's: moved by writes in
// place and by seeks, and at the end of the file after a write that appends.
TEST(ZyrdtrFileWriter, OffsetFollowsWritesSeeksAndAppends) {
    TempDir root;
    auto w = writer(root, "fresh", ZyrdtrFileWriterSettings{});
    EXPECT_EQ(w->_offset(), 0);
    writeAll(*w, "abc");
    EXPECT_EQ(w->_offset(), 3);
    w->_seek(1);
    EXPECT_EQ(w->_offset(), 1);
    writeAll(*w, "X");
    EXPECT_EQ(w->_offset(), 2);
    w->_close(3);
    EXPECT_EQ(readFile(root.file("fresh")), "aXc");

    root.write("resumed", "abc");
    ZyrdtrFileWriterSettings s;
    s.resumed = true;
    auto appending = writer(root, "resumed", s);
    writeAll(*appending, "de");
    EXPECT_EQ(appending->_offset(), 5);
    writeAll(*appending, "f");
    EXPECT_EQ(appending->_offset(), 6);
    appending->_close(6);
    EXPECT_EQ(readFile(root.file("resumed")), "abcdef");
}

// A local copy's lent chunks are copied from the source file: the bytes at
// the offset asked land at the writer's position, which follows them as it
// follows a write; an appending writer (a resumed file) takes them through
// memory; a source that ends before them fails the write instead of
// leaving a short file that counts as done.
TEST(ZyrdtrFileWriter, ACopyFromTheSourceLandsItsBytesAndAShortSourceFails) {
    TempDir root;
    std::string bytes(300000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + (i >> 8));
    const int source = ::open(root.write("source", bytes).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(source, 0);

    auto fresh = writer(root, "fresh", ZyrdtrFileWriterSettings{});
    writeAll(*fresh, "head");
    fresh->_copyFrom(source, 1000, 200000);
    EXPECT_EQ(fresh->_offset(), 200004);
    fresh->_copyFrom(source, 0, 10);
    fresh->_close(200014);
    EXPECT_EQ(readFile(root.file("fresh")), "head" + bytes.substr(1000, 200000) + bytes.substr(0, 10));

    root.write("resumed", "abc");
    ZyrdtrFileWriterSettings s;
    s.resumed = true;
    auto appending = writer(root, "resumed", s);
    appending->_copyFrom(source, 5, 70000);
    EXPECT_EQ(appending->_offset(), 70003);
    appending->_close(70003);
    EXPECT_EQ(readFile(root.file("resumed")), "abc" + bytes.substr(5, 70000));

    // Told as a file that became shorter while read, as the remote roads
    // tell it, not as a failed write (0xA005, "the disk may be full").
    auto shortened = writer(root, "short", ZyrdtrFileWriterSettings{});
    try {
        shortened->_copyFrom(source, bytes.size() - 100, 4096);
        ADD_FAILURE() << "a short source was copied";
    } catch (const VuriException& e) {
        EXPECT_EQ(e.getReason(), 0xA008);
    }
    ::close(source);
}

TEST(ZyrdtrFileWriter, TemporaryNames) {
    TempDir root;
    ZyrdtrFileWriterSettings s = atomic();
    s.temporaryPrefix = "none";
    s.temporarySuffix = ".part";
    root.write("dest.part", "stale");
    // A fixed name that is taken is refused, or replaced when allowed.
    EXPECT_EQ(reasonOf([&] { writer(root, "dest", s); }), ZyrdtrFileWriter::REASON_TEMPORARY_FILE_);
    s.overwriteTemporaryFile = true;
    s.rejectOverwriteOfTemporaryFile = true;
    EXPECT_EQ(reasonOf([&] { writer(root, "dest", s); }), ZyrdtrFileWriter::REASON_TEMPORARY_FILE_);
    s.rejectOverwriteOfTemporaryFile = false;
    auto w = writer(root, "dest", s);
    EXPECT_EQ(w->getWritingPath(), root.file("dest.part"));
    EXPECT_EQ(readFile(root.file("dest.part")), "");
    w.reset();

    // "rand" in lower case: a random prefix and a dot.
    s.temporaryPrefix = "rand";
    s.temporarySuffix = "NONE";
    s.randomPrefixLength = 5;
    w = writer(root, "dest", s);
    const std::string name = w->getWritingPath().substr(root.path().size() + 1);
    EXPECT_EQ(name.size(), 10u);
    EXPECT_EQ(name.substr(5), ".dest");
    w.reset();

    s.randomPrefixLength = 0;
    EXPECT_THROW(writer(root, "dest", s), sefo::_rt::SefoIllegalArgumentException);
    for (const char* bad : {"../", "a/b"}) {
        s.temporaryPrefix = bad;
        EXPECT_THROW(writer(root, "dest", s), sefo::_rt::SefoIllegalArgumentException) << bad;
    }

    const std::string random = ZyrdtrTemporaryName::_genRandomString(4000);
    EXPECT_EQ(random.size(), 4000u);
    EXPECT_EQ(std::adjacent_find(random.begin(), random.end()), random.end());
    EXPECT_EQ(random.find_first_not_of(ZyrdtrTemporaryName::_R_CHARS), std::string::npos);
    EXPECT_EQ(std::set<char>(random.begin(), random.end()).size(), 62u);
    EXPECT_THROW(ZyrdtrTemporaryName::_genRandomString(0), sefo::_rt::SefoIllegalArgumentException);
}

// A name as long as a file system allows (255 bytes) is written under a
// temporary name cut to fit, at a character's start, as rsync cuts its own,
// and committed under its whole name: with the added prefix and suffix the
// temporary name was too long and every such file failed (0xA005). A cut
// name stands for no one file, so a later run never takes it for the
// leftover of a file whose name begins alike.
TEST(ZyrdtrFileWriter, ALongNameIsWrittenUnderATemporaryNameCutToFit) {
    const std::string multibyte = [] {
        std::string name;
        for (int i = 0; i < 127; ++i) name += "\xC3\xA9";
        return name + "z";
    }();
    const struct {
        std::string name;
        const char* prefix;
    } rows[] = {{std::string(255, 'n'), "."},
                {std::string(248, 'n'), "."},
                {std::string(250, 'n'), ".part."},
                {multibyte, "."},
                {multibyte, ".part."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.name.size()) + " bytes, prefix " + row.prefix);
        TempDir root;
        ZyrdtrFileWriterSettings s = atomic();
        s.temporaryPrefix = row.prefix;
        auto w = writer(root, row.name, s);
        const std::string temporary = w->getWritingPath().substr(root.path().size() + 1);
        EXPECT_LE(temporary.size(), 255u);
        EXPECT_EQ(temporary.compare(0, std::strlen(row.prefix), row.prefix), 0) << temporary;
        const std::string kept =
            temporary.substr(std::strlen(row.prefix), temporary.size() - 7 - std::strlen(row.prefix));
        EXPECT_EQ(row.name.compare(0, kept.size(), kept), 0) << "a beginning of the name";
        EXPECT_NE(static_cast<unsigned char>(row.name[kept.size()]) & 0xC0, 0x80) << "cut within a character";
        EXPECT_FALSE(ZyrdtrTemporaryName::beside(row.name).matches(temporary));
        finish(*w, "data");
        ASSERT_TRUE(w->fixAtomicLikeSaving());
        EXPECT_EQ(readFile(root.file(row.name)), "data");
        EXPECT_EQ(entries(root.path()), std::set<std::string>{row.name});
    }
    // A name that fits keeps its leftover recognisable.
    EXPECT_TRUE(ZyrdtrTemporaryName::beside(std::string(247, 'n')).matches("." + std::string(247, 'n') + ".abcdef"));
}

// Nothing the peer names and no link inside the destination leads a write
// out of the destination.
TEST(ZyrdtrFileWriter, StaysBeneathTheDestination) {
    TempDir root;
    TempDir outside;
    outside.write("victim", "safe");
    ::symlink(outside.path().c_str(), root.file("out").c_str());
    ::symlink(outside.file("victim").c_str(), root.file("link").c_str());
    ::mkdir(root.file("sub").c_str(), 0755);

    ZyrdtrFileWriterSettings s = atomic();
    s.temporaryDirectory = "out";
    EXPECT_EQ(reasonOf([&] { writer(root, "dest", s); }), 0xAFFE) << "a link leading out";
    for (const char* directory : {"../", "sub/../../"}) {
        s.temporaryDirectory = directory;
        EXPECT_THROW(writer(root, "dest", s), sefo::io::SefoFileNotFoundException) << directory;
    }
    s.temporaryDirectory = outside.path();
    EXPECT_THROW(writer(root, "dest", s), sefo::_rt::SefoIllegalArgumentException);
    s.temporaryDirectory = "sub";
    s.partialDirectory = "../escape";
    s.keepOnPartialDirectory = true;
    auto w = writer(root, "dest", s);
    writeAll(*w, "partial");
    w.reset();  // the partial directory cannot be made: the data is dropped
    EXPECT_FALSE(exists(root.file("../escape")));
    EXPECT_TRUE(entries(root.file("sub")).empty());

    // The destination itself a link, or its directory one: refused.
    EXPECT_THROW(writer(root, "link", ZyrdtrFileWriterSettings()), VuriException);
    EXPECT_THROW(writer(root, "out/victim", ZyrdtrFileWriterSettings()), VuriException);
    EXPECT_THROW(writer(root, "out/new", atomic()), VuriException);
    // A link planted under the fixed temporary name is replaced, not followed.
    ::symlink(outside.file("victim").c_str(), root.file("dest.part").c_str());
    ZyrdtrFileWriterSettings fixed = atomic();
    fixed.temporaryPrefix = "NONE";
    fixed.temporarySuffix = ".part";
    EXPECT_EQ(reasonOf([&] { writer(root, "dest", fixed); }), ZyrdtrFileWriter::REASON_TEMPORARY_FILE_);
    fixed.overwriteTemporaryFile = true;
    w = writer(root, "dest", fixed);
    finish(*w, "written");
    ASSERT_TRUE(w->fixAtomicLikeSaving());
    EXPECT_EQ(readFile(root.file("dest")), "written");
    EXPECT_FALSE(exists(root.file("dest.part")));
    EXPECT_EQ(readFile(outside.file("victim")), "safe");
    EXPECT_EQ(entries(outside.path()), std::set<std::string>{"victim"});

    // A destination the user reaches through a link of its own is written.
    TempDir aliases;
    ASSERT_EQ(::symlink(root.path().c_str(), aliases.file("alias").c_str()), 0);
    const std::unique_ptr<ZyrdtrDestination> alias(ZyrdtrDestination::createInstance(aliases.file("alias")));
    ZyrdtrFileWriter through(sefo::io::SefoFile(aliases.file("alias/fresh")), nullptr, atomic(), alias.get());
    finish(through, "fresh");
    ASSERT_TRUE(through.fixAtomicLikeSaving());
    EXPECT_EQ(readFile(root.file("fresh")), "fresh");
}

TEST(ZyrdtrFileWriter, NoApplicationIOAndDevNull) {
    TempDir root;
    ZyrdtrFileWriterSettings noio = atomic();
    noio.noApplicationIO = true;
    for (const bool device : {false, true}) {
        auto w = device ? std::make_unique<ZyrdtrFileWriter>(sefo::io::SefoFile("/dev/null"), nullptr,
                                                             ZyrdtrFileWriterSettings(), nullptr)
                        : writer(root, "dest", noio);
        w->_seek(10);
        writeAll(*w, "abc");
        EXPECT_EQ(w->_offset(), 13) << device;
        w->_close(13);
    }
    EXPECT_TRUE(entries(root.path()).empty());
}

// A lock held elsewhere: the writer gives up after its tries without
// touching the file; a limited budget still gets every byte written.
TEST(ZyrdtrFileWriter, LockAndBudget) {
    TempDir root;
    const std::string path = root.write("dest", "held");
    ZyrdtrFileWriterSettings s;
    s.useFileLock = true;
    s.lockRetries = 2;
    const int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    try {
        writer(root, "dest", s);
        ADD_FAILURE() << "locked";
    } catch (const VuriException& e) {
        EXPECT_TRUE(e.isThrownByAnotherReason());
    }
    ::close(holder);
    EXPECT_EQ(readFile(path), "held");

    auto budget = std::make_shared<_zyr::driver::transfer::VuriTransferIOManagedContext>();
    budget->setBandwidthManagement(8 * 400000);  // 100,000 bytes a period
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(root.path()));
    ZyrdtrFileWriter limited(sefo::io::SefoFile(root.file("dest")), budget, atomic(), destination.get());
    std::string data(250000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    finish(limited, data);
    ASSERT_TRUE(limited.fixAtomicLikeSaving());
    EXPECT_EQ(readFile(root.file("dest")), data);
}

// The lock waited for before the file's data was asked for is the writer's:
// the file it covers, written in place or replaced, is taken as locked and
// written (the writer's own try met that lock as another's and failed after
// its tries), and stays locked meanwhile; one refused there through every
// try fails the writer at once, the file as it was, though the other
// process has let go since.
TEST(ZyrdtrFileWriter, TheLockHadAheadIsTheWritersOwn) {
    struct Row {
        bool inPlace;
        bool refused;
    };
    for (const Row row : {Row{true, false}, Row{false, false}, Row{true, true}, Row{false, true}}) {
        SCOPED_TRACE(::testing::Message() << (row.inPlace ? "in place" : "beside") << (row.refused ? ", refused" : ""));
        TempDir root;
        const std::string path = root.write("dest", "old");
        const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        if (row.refused) ASSERT_EQ(::flock(other, LOCK_EX), 0);
        ZyrdtrDestinationLock ahead;
        EXPECT_EQ(ahead.waitFor(::open(path.c_str(), O_RDONLY | O_CLOEXEC), 1, 0, nullptr),
                  row.refused ? ZyrdtFileLockOutcome::NOT_LOCKED : ZyrdtFileLockOutcome::LOCKED);
        if (row.refused) ASSERT_EQ(::flock(other, LOCK_UN), 0);
        ZyrdtrFileWriterSettings s = row.inPlace ? ZyrdtrFileWriterSettings{} : atomic();
        s.besideExisting = !row.inPlace;
        s.useFileLock = true;
        s.lockRetries = 1;
        s.lockedAhead = &ahead;
        if (row.refused) {
            EXPECT_THROW(writer(root, "dest", s), VuriException);
            EXPECT_EQ(readFile(path), "old");
            EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"});
        } else {
            auto w = writer(root, "dest", s);
            EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
            finish(*w, "new");
            if (!row.inPlace) ASSERT_TRUE(w->fixAtomicLikeSaving());
            EXPECT_EQ(readFile(path), "new");
            w.reset();
            ahead.release();
        }
        EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        ::close(other);
    }
}

// Disk full (the file-size limit of a child): the write fails, and the
// abort leaves the previous destination and nothing else, even with keep on
// abort.
TEST(ZyrdtrFileWriter, WriteFailureLeavesThePreviousDestination) {
    TempDir root;
    root.write("dest", "previous");
    const int status = zyrtest::inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16384, 16384};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        ZyrdtrFileWriterSettings s = atomic();
        s.keepOnAbort = true;
        auto w = writer(root, "dest", s);
        const std::string chunk(65536, 'x');
        try {
            writeAll(*w, chunk);
        } catch (const VuriException& e) {
            const auto* cause = dynamic_cast<const sefo::io::SefoIOException*>(&e.getCause());
            return cause != nullptr && cause->getErrno() == EFBIG ? 0 : 3;
        }
        return 4;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(root.file("dest")), "previous");
    EXPECT_EQ(entries(root.path()), std::set<std::string>{"dest"});
}

// Run by the next test under strace.
TEST(ZyrdtrFileWriter, DISABLED_WriteUnderTrace) {
    const char* directory = std::getenv("ZYR_WRITER_TRACE_DIR");
    ASSERT_NE(directory, nullptr);
    ZyrdtrFileWriterSettings s = atomic();
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(std::string(directory)));
    ZyrdtrFileWriter w(sefo::io::SefoFile(std::string(directory) + "/dest"), nullptr, s, destination.get());
    const std::string chunk(1 << 20, 'c');
    for (int i = 0; i < 4; ++i) writeAll(w, chunk);
    w._close(4 << 20);
    w.onSavingCompleted();
    ASSERT_TRUE(w.fixAtomicLikeSaving());
}

TEST(ZyrdtrFileWriter, SystemCallsSeenByStrace) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    TempDir root;
    root.write("dest", "old");
    ::symlink("/etc/passwd", root.file(".dest.link").c_str());
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const std::string trace = root.file("../" + root.path().substr(root.path().rfind('/') + 1) + ".trace");
    ::setenv("ZYR_WRITER_TRACE_DIR", root.path().c_str(), 1);
    // The leak checker cannot run under ptrace; the other sanitizers can.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanBefore = asan != nullptr ? asan : "";
    ::setenv("ASAN_OPTIONS", (asanBefore.empty() ? "detect_leaks=0" : asanBefore + ":detect_leaks=0").c_str(), 1);
    const auto r = zyrtest::runCommand({"strace", "-f", "-qq", "-e", "trace=%file,write,fsync,close", "-o", trace, self,
                                        "--gtest_also_run_disabled_tests",
                                        "--gtest_filter=ZyrdtrFileWriter.DISABLED_WriteUnderTrace"});
    ::unsetenv("ZYR_WRITER_TRACE_DIR");
    if (asan != nullptr) {
        ::setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
    } else {
        ::unsetenv("ASAN_OPTIONS");
    }
    const std::string lines = readFile(trace);
    ::unlink(trace.c_str());
    if (r.status != 0 && lines.find("PTRACE") != std::string::npos) GTEST_SKIP() << "ptrace is not allowed here";
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    // The temporary file: created exclusively, owner-only, never through a
    // link; its descriptor gets one write per chunk while it is open (the
    // sanitizers' own probes write to pipes that may take the same number
    // before or after).
    std::string temporaryFd;
    bool temporaryOpen = false;
    int creates = 0, renames = 0, writes = 0, syncs = 0;
    std::vector<std::string> all;
    for (size_t at = 0; at < lines.size();) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        all.push_back(lines.substr(at, end - at));
        at = end + 1;
    }
    for (const std::string& line : all) {
        if (line.find("\".dest.") != std::string::npos && line.find("openat(") != std::string::npos) {
            ++creates;
            EXPECT_NE(line.find("O_CREAT|O_EXCL|O_NOFOLLOW"), std::string::npos) << line;
            EXPECT_NE(line.find(", 0600)"), std::string::npos) << line;
            temporaryFd = line.substr(line.rfind("= ") + 2);
            temporaryOpen = true;
            continue;
        }
        if (temporaryOpen && line.find(" write(" + temporaryFd + ",") != std::string::npos) {
            ++writes;
            EXPECT_NE(line.find("1048576) = 1048576"), std::string::npos) << line;
        }
        if (temporaryOpen && line.find(" close(" + temporaryFd + ")") != std::string::npos) temporaryOpen = false;
        if (!temporaryFd.empty() && line.find(" fsync(" + temporaryFd + ")") != std::string::npos) ++syncs;
        if (line.find("rename") != std::string::npos) {
            EXPECT_EQ(syncs, 0) << "a transferred file is not synced to disk file by file";
            ++renames;
            EXPECT_TRUE(line.find("\"dest\") = 0") != std::string::npos ||
                        line.find("\"dest\", 0) = 0") != std::string::npos)
                << line;
        }
        if (line.find("unlink") != std::string::npos) ADD_FAILURE() << "nothing is deleted: " << line;
        if (line.find("passwd") != std::string::npos) ADD_FAILURE() << "the link was followed: " << line;
    }
    ASSERT_FALSE(temporaryFd.empty()) << lines;
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(readFile(root.file("dest")), std::string(4 << 20, 'c'));
}

// What the file system holds for a file's data, beyond its end too: the
// bytes of its extents. The file's blocks by stat count the blocks of its
// extent tree as well, one more once the file lies in more than four
// pieces, as it does on a file system short of room.
uint64_t allocatedBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    constexpr uint32_t EXTENTS = 64;
    std::vector<char> buffer(sizeof(fiemap) + EXTENTS * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    uint64_t bytes = 0;
    for (uint64_t start = 0;;) {
        std::fill(buffer.begin(), buffer.end(), '\0');
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = EXTENTS;
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0) break;
        const fiemap_extent& last = map->fm_extents[map->fm_mapped_extents - 1];
        for (uint32_t i = 0; i < map->fm_mapped_extents; ++i) bytes += map->fm_extents[i].fe_length;
        if ((last.fe_flags & FIEMAP_EXTENT_LAST) != 0) break;
        start = last.fe_logical + last.fe_length;
    }
    ::close(fd);
    return bytes;
}

uint64_t roundedToBlocks(uint64_t size) {
    return (size + 4095) / 4096 * 4096;
}

// On ext4 a large file's blocks are allocated ahead of its writing, up to
// the size it is to have; whatever way its writing ends, the file holds no
// blocks beyond its end, and its bytes are the ones written.
TEST(ZyrdtrFileWriter, ALargeFileIsAllocatedAheadAndKeepsNoBlocksBeyondItsEnd) {
    {
        TempDir probe;
        struct statfs fs {};
        ASSERT_EQ(::statfs(probe.path().c_str(), &fs), 0);
        if (fs.f_type != EXT4_SUPER_MAGIC) {
            GTEST_SKIP() << "the temporary directory is not on ext4";
        }
    }
    enum class End { CLOSED, ABORTED };
    struct Case {
        const char* what;
        bool copied;  // copied from a source's descriptor, not written from memory
        uint64_t expected;
        uint64_t written;
        End end;
    };
    constexpr uint64_t MiB = 1 << 20;
    const Case cases[] = {
        {"written whole", false, 4 * MiB, 4 * MiB, End::CLOSED},
        {"copied whole", true, 4 * MiB, 4 * MiB, End::CLOSED},
        {"more than one step, written whole", false, 40 * MiB + 12345, 40 * MiB + 12345, End::CLOSED},
        {"ended short of its size", false, 8 * MiB, 3 * MiB / 2 + 100, End::CLOSED},
        {"copied, ended short of its size", true, 8 * MiB, 3 * MiB / 2, End::CLOSED},
        {"its writing stopped", false, 8 * MiB, MiB, End::ABORTED},
    };
    for (const Case& c : cases) {
        TempDir root;
        std::string bytes(c.written, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + (i >> 12));
        const int source = c.copied ? ::open(root.write("source", bytes).c_str(), O_RDONLY | O_CLOEXEC) : -1;
        ZyrdtrFileWriterSettings s;
        s.expectedSize = c.expected;
        auto w = writer(root, "dest", s);
        constexpr size_t CHUNK = 512 * 1024;
        for (size_t at = 0; at < bytes.size(); at += CHUNK) {
            const size_t n = std::min(CHUNK, bytes.size() - at);
            if (c.copied) {
                w->_copyFrom(source, static_cast<int64_t>(at), n);
            } else {
                w->_write(bytes.data() + at, n, 0);
            }
            if (at == 0) {
                EXPECT_GE(allocatedBytes(root.file("dest")),
                          std::min<uint64_t>(c.expected, ZyrdtrAllocationAhead::STEP_))
                    << c.what << ": allocated ahead";
            }
        }
        if (c.end == End::CLOSED) {
            w->_close(static_cast<int64_t>(c.written));
        } else {
            w.reset();
        }
        if (source >= 0) ::close(source);
        EXPECT_EQ(readFile(root.file("dest")), bytes) << c.what;
        EXPECT_EQ(allocatedBytes(root.file("dest")), roundedToBlocks(c.written)) << c.what;
    }
}

}  // namespace zyrdtr_file_writer_test

namespace zyrdtr_file_writer_test {

class ZyrdtrFileWriterLog : public transfertest::TransferLogCapture {
protected:
    // The texts logged at the level slot (2 DEBUG, 3 INFO) that start with
    // the prefix, in their order.
    static std::vector<std::string> texts(const std::string& prefix, int slot) {
        std::vector<std::string> found;
        for (const auto& line : logged())
            if (line.slot == slot && line.text.rfind(prefix, 0) == 0) found.push_back(line.text);
        return found;
    }
};

// A partial directory whose path holds a file is told as not a directory,
// and the data received goes beside the destination; a file aborted with
// nothing received has its temporary file and the partial directory made
// for it cleaned, step by step.
TEST_F(ZyrdtrFileWriterLog, ThePartialDirectorysFailuresAndCleaningAreToldAsTheyHappen) {
    TempDir root;
    root.write("part", "a file where the partial directory should be");
    ZyrdtrFileWriterSettings s = atomic();
    s.keepOnPartialDirectory = true;
    s.partialDirectory = "part";
    auto w = writer(root, "dest", s);
    writeAll(*w, "partial");
    w.reset();
    EXPECT_EQ(texts("The specified path to save partial files", 3),
              std::vector<std::string>{"The specified path to save partial files is not a directory (" +
                                       root.file("part") + ")."});
    EXPECT_TRUE(texts("Creating a directory to save partial files", 3).empty());

    TempDir other;
    s.partialDirectory = "made";
    writer(other, "dest", s).reset();
    EXPECT_EQ(texts("clean_temp_file", 2),
              (std::vector<std::string>{"clean_temp_file ...", "clean_temp_file done (deleted=1)."}));
    EXPECT_EQ(texts("clean_temp_dir", 2),
              (std::vector<std::string>{"clean_temp_dir ...", "clean_temp_dir done (deleted=1)."}));
    EXPECT_EQ(entries(other.path()), std::set<std::string>{});
}

// A temporary file (the partial name was taken by an earlier run) that can
// be neither kept in the partial directory, replaced by a file meanwhile,
// nor removed, its folder made immutable meanwhile, is told so.
TEST_F(ZyrdtrFileWriterLog, ATemporaryFileLeftWhenThePartialDirectoryCannotBeMadeIsTold) {
    TempDir root;
    root.write("dest", "good");
    ::mkdir(root.file("part").c_str(), 0755);
    root.write("part/dest", "an earlier run's");
    ZyrdtrFileWriterSettings s = atomic();
    s.keepOnPartialDirectory = true;
    s.partialDirectory = "part";
    auto w = writer(root, "dest", s);
    writeAll(*w, "partial");
    ASSERT_EQ(
        zyrtest::runCommand({"sh", "-c", "rm -r \"$1/part\" && echo file > \"$1/part\"", "sh", root.path()}).status, 0);
    if (!zyrtest::haveProgram("chattr") || zyrtest::runCommand({"chattr", "+i", root.path()}).status != 0)
        GTEST_SKIP() << "chattr +i needs root and a file system that keeps the flag";
    w.reset();
    zyrtest::runCommand({"chattr", "-i", root.path()});
    const auto told = texts("Removing a temporary file was failed in an error when creating a partial directory", 3);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told.front().find(root.path() + "/."), std::string::npos) << told.front();
}

}  // namespace zyrdtr_file_writer_test
