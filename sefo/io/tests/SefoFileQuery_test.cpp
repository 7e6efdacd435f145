// What the file object reports about a path: kinds, size, time and access,
// and how it reports a failure to find out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/io/tests/SefoFileTestSupport.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoException;
using sefo::_rt::SefoSecurityException;
using sefo::io::SefoFile;
using sefo::io::SefoFileNotFoundException;
using sefofiletest::runAsNobody;

namespace {

class SefoFileQuery : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.write("f", "0123456789");
        ASSERT_EQ(mkdir(dir.file("d").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir.file("empty").c_str(), 0755), 0);
        dir.write("d/x", "");
        ASSERT_EQ(symlink("f", dir.file("lf").c_str()), 0);
        ASSERT_EQ(symlink("d", dir.file("ld").c_str()), 0);
        ASSERT_EQ(symlink("missing", dir.file("dangling").c_str()), 0);
        ASSERT_EQ(symlink("loop", dir.file("loop").c_str()), 0);
        ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    }
    SefoFile at(const std::string& name) const { return SefoFile(dir.file(name)); }

    zyrtest::TempDir dir;
    std::string file;
};

TEST_F(SefoFileQuery, KindsWithAndWithoutFollowingLinks) {
    const struct {
        const char* name;
        bool exists, existsNonRef, isFile, isFileNonRef, isDir, isDirNonRef, isSymlink;
    } rows[] = {
        {"f", true, true, true, true, false, false, false},
        {"d", true, true, false, false, true, true, false},
        {"lf", true, true, true, false, false, false, true},
        {"ld", true, true, false, false, true, false, true},
        {"dangling", false, true, false, false, false, false, true},
        {"missing", false, false, false, false, false, false, false},
        {"f/below", false, false, false, false, false, false, false},  // ENOTDIR, no exception
        {"fifo", true, true, false, false, false, false, false},
    };
    // Asked each time, and answered from a status held once.
    for (const bool held : {false, true})
        for (const auto& r : rows) {
            SCOPED_TRACE(held ? "held" : "asked");
            SefoFile f = at(r.name);
            if (held) f.holdStatus();
            EXPECT_EQ(f.exists(false), r.exists) << r.name;
            EXPECT_EQ(f.exists(true), r.existsNonRef) << r.name;
            EXPECT_EQ(f.isFile(false), r.isFile) << r.name;
            EXPECT_EQ(f.isFile(true), r.isFileNonRef) << r.name;
            EXPECT_EQ(f.isDirectory(false), r.isDir) << r.name;
            EXPECT_EQ(f.isDirectory(true), r.isDirNonRef) << r.name;
            EXPECT_EQ(f.isSymlink(), r.isSymlink) << r.name;
            EXPECT_FALSE(f.isHidden());
            EXPECT_FALSE(f.isArchive());
        }
    EXPECT_FALSE(SefoFile("").exists(true));
    EXPECT_FALSE(SefoFile(dir.file(".hidden")).isHidden());
}

TEST_F(SefoFileQuery, DevicesAndSpecialFilesReadTheStatusDirectly) {
    EXPECT_TRUE(SefoFile("/dev/null").isDevice());
    EXPECT_FALSE(SefoFile("/dev/null").isSpecial());
    EXPECT_TRUE(at("fifo").isSpecial());
    EXPECT_FALSE(at("fifo").isDevice());
    EXPECT_FALSE(at("f").isDevice());
    ASSERT_EQ(symlink("fifo", dir.file("lfifo").c_str()), 0);
    EXPECT_TRUE(at("lfifo").isSpecial(false));
    EXPECT_FALSE(at("lfifo").isSpecial(true));

    // Unlike the other tests a missing path is a failure here.
    EXPECT_FALSE(at("missing").isFile());
    try {
        at("missing").isDevice();
        FAIL() << "no exception";
    } catch (const SefoFileNotFoundException& e) {
        EXPECT_EQ(e.getMessage(), "Taking information of a file by stat was failed.");
        EXPECT_EQ(e.getClazzName(), "sefo::io::SefoFile");
    }
    EXPECT_THROW(at("missing").isSpecial(), SefoFileNotFoundException);
}

TEST_F(SefoFileQuery, SelfLinkIsAnUnclassifiedError) {
    SefoFile held = at("loop");
    held.holdStatus();
    for (bool nonRef : {false, true})
        for (const SefoFile& loop : {at("loop"), held}) {
            try {
                loop.exists(nonRef);
                FAIL() << "no exception";
            } catch (const SefoException& e) {
                EXPECT_EQ(std::string(typeid(e).name()), typeid(SefoException).name());
                EXPECT_EQ(e.getMessage(), "An error occurred in reading existence of a file. (" + dir.file("loop") +
                                              ", error=" + std::to_string(ELOOP) + ", " + strerror(ELOOP) + ").");
            }
        }
    EXPECT_TRUE(at("loop").isSymlink());
    EXPECT_TRUE(held.isSymlink());
}

// A held status answers type, size, time and attributes as the file was
// when it was taken, for the copies and clones too; a change made through
// the object lets it go.
TEST_F(SefoFileQuery, AHeldStatusAnswersUntilAChangeThroughTheObject) {
    const struct timespec times[2] = {{1500000000, 0}, {1600000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    SefoFile f = at("f");
    f.holdStatus();
    dir.write("f", "longer than it was");
    const struct timespec later[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
    const SefoFile copy = f;
    const std::unique_ptr<SefoFile> clone(f.createClone());
    for (const SefoFile* held : std::initializer_list<const SefoFile*>{&f, &copy, clone.get()}) {
        EXPECT_TRUE(held->holdsStatus());
        EXPECT_EQ(held->length(), 10u);
        EXPECT_EQ(held->lastModified(), 1600000000000);
        sefo::io::SefoFileAttributes attributes;
        held->readAttributes(attributes, true, sefo::io::SefoFileAttributes::ATTR_SIZE);
        EXPECT_EQ(attributes.getSize(), 10u);
        struct stat st {};
        EXPECT_EQ(held->statusOf(st, true), 0);
        EXPECT_EQ(st.st_size, 10);
    }
    EXPECT_EQ(at("f").length(), 18u);
    f.writeUnixModes(0640);
    EXPECT_FALSE(f.holdsStatus());
    EXPECT_EQ(f.length(), 18u);

    // A status the file system refused is asked again.
    SefoFile missing = at("later");
    missing.holdStatus();
    dir.write("later", "here");
    EXPECT_TRUE(missing.isFile());
    EXPECT_EQ(missing.length(), 4u);
}

TEST_F(SefoFileQuery, LengthAndEmptiness) {
    EXPECT_EQ(at("f").length(), 10u);
    EXPECT_EQ(at("lf").length(), 10u);
    EXPECT_EQ(at("d").length(), 0u);
    EXPECT_EQ(at("missing").length(), 0u);
    EXPECT_EQ(at("fifo").length(), 0u);

    EXPECT_TRUE(at("empty").isEmpty());
    EXPECT_FALSE(at("d").isEmpty());
    EXPECT_TRUE(at("d/x").isEmpty());
    EXPECT_FALSE(at("f").isEmpty());
    EXPECT_FALSE(at("missing").isEmpty());
}

// A file renamed away and back while its size is read: gone at that
// moment, it has no length; what is there is never an unknown failure.
TEST_F(SefoFileQuery, AFileGoneAsItsLengthIsReadHasNone) {
    std::atomic<bool> stop{false};
    const std::string away = dir.file("away");
    std::thread racer([&] {
        while (!stop.load()) {
            ::rename(file.c_str(), away.c_str());
            ::rename(away.c_str(), file.c_str());
        }
    });
    int failures = 0;
    for (int i = 0; i < 200000 && failures == 0; ++i) {
        try {
            const uint64_t length = at("f").length();
            if (length != 0 && length != 10) ++failures;
        } catch (const SefoException&) {
            ++failures;
        }
    }
    stop = true;
    racer.join();
    EXPECT_EQ(failures, 0);
}

TEST_F(SefoFileQuery, LastModifiedInWholeSecondsOfTheLinkItself) {
    const struct timespec fileTimes[2] = {{1500000000, 0}, {1600000000, 987654321}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), fileTimes, 0), 0);
    const struct timespec linkTimes[2] = {{1400000000, 0}, {1450000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.file("lf").c_str(), linkTimes, AT_SYMLINK_NOFOLLOW), 0);

    EXPECT_EQ(at("f").lastModified(), 1600000000000LL);
    EXPECT_EQ(at("lf").lastModified(), 1450000000000LL);
    EXPECT_EQ(at("missing").lastModified(), 0);

    sefo::io::SefoFileAttributes attributes;
    at("lf").readAttributes(attributes, true, 0);
    struct timespec mtime = {0, 0};
    attributes.getMTime(&mtime);
    EXPECT_EQ(mtime.tv_sec, 1600000000);
    std::unique_ptr<sefo::io::SefoFileAttributes> own(at("lf").createFileAttributes());
    own->getMTime(&mtime);
    EXPECT_EQ(mtime.tv_sec, 1450000000);
}

TEST_F(SefoFileQuery, SymlinkTargetName) {
    EXPECT_EQ(at("dangling").getSymlinkTargetName(), "missing");
    EXPECT_THROW(at("f").getSymlinkTargetName(), sefo::_rt::SefoStdException);  // EINVAL
    try {
        at("missing").getSymlinkTargetName();
        FAIL() << "no exception";
    } catch (const sefo::_rt::SefoStdException& e) {
        EXPECT_EQ(e.getMessage().rfind("A standard error occurred in reading a symbolic link name. (", 0), 0u);
    }
}

// Access is judged as the effective user sees it, through a link to its
// target: a process running as nobody may not write a file of root's, and a
// link does not grant what its target refuses.
TEST_F(SefoFileQuery, AccessIsJudgedForTheEffectiveUserAndTheLinkTarget) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    const std::string script = dir.write("run", "#!/bin/sh\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);

    EXPECT_EQ(runAsNobody([&] {
                  int bad = 0;
                  bad |= !at("f").canRead();
                  bad |= at("f").canWrite() << 1;
                  bad |= at("lf").canWrite() << 2;  // the link's target decides
                  bad |= at("dangling").canWrite() << 3;
                  bad |= at("missing").canRead() << 4;
                  bad |= !at("run").canExecute() << 5;
                  bad |= at("f").canExecute() << 6;
                  // Asking for the effective identity explicitly answers the same.
                  bad |= at("f").canWrite(true) << 7;
                  return bad;
              }),
              0);

    // A process whose real user is root but whose effective user is nobody
    // is judged as nobody.
    EXPECT_EQ(sefofiletest::runInChild([&] {
                  if (setresuid(0, sefofiletest::NOBODY, 0) != 0) return 100;
                  return at("f").canWrite() ? 1 : 0;
              }),
              0);
    EXPECT_TRUE(at("f").canWrite());
}

TEST_F(SefoFileQuery, UnreadableDirectoryRaisesSecurityErrors) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.file("d").c_str(), 0700), 0);
    const std::string entry = dir.file("d/x");

    EXPECT_EQ(
        runAsNobody([&] {
            int bad = 0;
            try {
                SefoFile(entry).exists();
                bad |= 1;
            } catch (const SefoSecurityException& e) {
                const std::string want = "A security error occurred in reading existence of a file. (" + entry +
                                         ", error=13, " + strerror(EACCES) + ").";
                bad |= (e.getMessage() != want) << 1;
            }
            // isFile's own failure is what length reports.
            try {
                SefoFile(entry).length();
                bad |= 1 << 2;
            } catch (const SefoSecurityException& e) {
                bad |= (e.getMessage().rfind("A security error occurred in reading if the path is a file.", 0) != 0)
                       << 3;
            }
            try {
                SefoFile(entry).isDevice();
                bad |= 1 << 4;
            } catch (const SefoSecurityException& e) {
                bad |= (e.getMessage() != "Taking information of a file by stat was failed.") << 5;
            }
            try {
                SefoFile(entry).getCanonicalPath();
                bad |= 1 << 6;
            } catch (const SefoSecurityException& e) {
                bad |= (e.getMessage().rfind("A security error occurred in making a canonical path of a file.", 0) != 0)
                       << 7;
            }
            bad |= SefoFile(entry).lastModified() != 0 ? 1 << 8 : 0;
            return bad;
        }),
        0);
}

}  // namespace
