// Creating and changing file-system objects through the file object, and
// how each failure is raised or logged.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "sefo/_std/umask/umask.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/tests/SefoFileTestSupport.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoUnpermittedOperationException.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoSecurityException;
using sefo::_rt::SefoUnpermittedOperationException;
using sefo::io::SefoFile;
using sefo::io::SefoFileAttributes;
using sefofiletest::LogCapture;
using sefofiletest::runAsNobody;
using sefofiletest::runInChild;

namespace {

std::string errorSuffix(const std::string& path, int e) {
    return " (" + path + ", error=" + std::to_string(e) + ", " + strerror(e) + ").";
}

mode_t modeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

int openDescriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    if (!d) return -1;
    while (readdir(d)) ++n;
    closedir(d);
    return n;
}

class SefoFileChange : public ::testing::Test {
protected:
    SefoFile at(const std::string& name) const { return SefoFile(dir.file(name)); }
    zyrtest::TempDir dir;
};

TEST_F(SefoFileChange, MkdirAnswersAndLogs) {
    EXPECT_TRUE(at("d").mkdir());
    EXPECT_TRUE(at("d").mkdir());  // already a directory
    EXPECT_TRUE(S_ISDIR(modeOf(dir.file("d"))));

    dir.write("f", "x");
    LogCapture log;
    EXPECT_FALSE(at("f").mkdir());
    EXPECT_TRUE(
        log.hasInfoStartingWith("An error occurred in making a directory." + errorSuffix(dir.file("f"), EEXIST)));
    EXPECT_FALSE(at("no/such").mkdir());
    EXPECT_TRUE(
        log.hasInfoStartingWith("An error occurred in making a directory." + errorSuffix(dir.file("no/such"), ENOENT)));
    EXPECT_TRUE(log.hasDebug("mkdir " + dir.file("f") + " ..."));

    // A refused permission is an unpermitted operation, not a plain failure
    // (the system's own file system takes no new directories).
    if (S_ISDIR(modeOf("/sys"))) {
        EXPECT_THROW(SefoFile("/sys/zyr-never-made").mkdir(), SefoUnpermittedOperationException);
    }
}

TEST_F(SefoFileChange, MkdirsCreatesEveryLevel) {
    EXPECT_TRUE(at("a/b/c").mkdirs());
    EXPECT_TRUE(S_ISDIR(modeOf(dir.file("a/b/c"))));
    EXPECT_TRUE(at("a/b/c").mkdirs());
    EXPECT_TRUE(at("a/b/c/d/").mkdirs());
    EXPECT_TRUE(S_ISDIR(modeOf(dir.file("a/b/c/d"))));
    dir.write("file", "");
    LogCapture log;
    EXPECT_FALSE(at("file").mkdirs());
    EXPECT_TRUE(log.hasInfoStartingWith("An error occurred in making a directories."));
}

TEST_F(SefoFileChange, ExtraDirectoryUmaskApplies) {
    dir.write("f", "x");
    EXPECT_EQ(runInChild([&] {
                  umask(022);
                  Sefo_umask_set_extras(0, 0070);
                  int bad = 0;
                  bad |= !at("one").mkdir();
                  bad |= ((modeOf(dir.file("one")) & 07777) != 0705) << 1;
                  bad |= !at("x/y/z").mkdirs() << 2;
                  bad |= ((modeOf(dir.file("x/y/z")) & 07777) != 0705) << 3;
                  bad |= ((modeOf(dir.file("x")) & 07777) != 0705) << 4;
                  bad |= !at("x/y/z").mkdirs() << 5;
                  // EEXIST counts as no error here: a file answers false without a log line.
                  LogCapture log;
                  bad |= at("f").mkdir() << 6;
                  bad |= !log.infos.empty() << 7;
                  return bad;
              }),
              0);
}

TEST_F(SefoFileChange, MkdirsWithExtraUmaskStopsAtTheFirstLevelItCannotMake) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(runAsNobody([&] {
                  if (chdir(dir.path().c_str()) != 0) return 100;
                  Sefo_umask_set_extras(0, 0077);
                  try {
                      SefoFile("a/b").mkdirs();
                      return 1;
                  } catch (const SefoSecurityException& e) {
                      return e.getMessage() == "A security error occurred in making a directories. (a/b, error=13, " +
                                                   std::string(strerror(EACCES)) + ")."
                                 ? 0
                                 : 2;
                  }
              }),
              0);
}

TEST_F(SefoFileChange, Links) {
    const std::string target = dir.write("t", "data");
    EXPECT_TRUE(at("hard").mklink(target));
    struct stat a, b;
    ASSERT_EQ(stat(target.c_str(), &a), 0);
    ASSERT_EQ(stat(dir.file("hard").c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);

    LogCapture log;
    EXPECT_FALSE(at("hard").mklink(target));
    EXPECT_TRUE(log.infos.size() == 1 && log.infos[0] == "An error occurred in making a hard link. (" +
                                                             dir.file("hard") + ", error=" + std::to_string(EEXIST) +
                                                             ").");

    EXPECT_TRUE(at("soft").mksymlink("../somewhere/else"));
    EXPECT_EQ(at("soft").getSymlinkTargetName(), "../somewhere/else");
    EXPECT_TRUE(log.hasDebug("mksymlink " + dir.file("soft") + " target ../somewhere/else ..."));
}

TEST_F(SefoFileChange, HardLinkToAnotherUsersFileIsUnpermitted) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const std::string secret = dir.write("secret", "s");
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    EXPECT_EQ(runAsNobody([&] {
                  try {
                      at("mine").mklink(secret);
                      return 1;
                  } catch (const SefoUnpermittedOperationException& e) {
                      return e.getMessage().rfind("An operation permission error occurred in making a hard link.", 0) ==
                                     0
                                 ? 0
                                 : 2;
                  } catch (const SefoSecurityException&) {
                      return 0;  // a system without link protection refuses with EACCES instead
                  }
              }),
              0);
}

TEST_F(SefoFileChange, DeviceFiles) {
    {
        LogCapture log;
        try {
            at("dev").mkdevice(S_IFIFO | 0600, 0);
            FAIL() << "no exception";
        } catch (const SefoIllegalArgumentException& e) {
            EXPECT_EQ(e.getMessage(), "The given mode is not for device files.");
        }
        EXPECT_EQ(log.debugs.size(), 1u);
        EXPECT_EQ(modeOf(dir.file("dev")), 0u);
        EXPECT_THROW(at("dev").mkdevice(S_IFREG | 0600, 0), SefoIllegalArgumentException);
    }
    if (geteuid() != 0) GTEST_SKIP() << "making devices needs root";
    // The number arrives packed as major << 24 | minor.
    try {
        ASSERT_TRUE(at("null").mkdevice(S_IFCHR | 0600, (1 << 24) | 3));
    } catch (const SefoUnpermittedOperationException&) {
        GTEST_SKIP() << "this system does not let us make devices";
    }
    struct stat st;
    ASSERT_EQ(stat(dir.file("null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(major(st.st_rdev), 1u);
    EXPECT_EQ(minor(st.st_rdev), 3u);
    EXPECT_TRUE(at("null").isDevice());
    ASSERT_TRUE(at("blk").mkdevice(S_IFBLK | 0600, (7 << 24) | 200));
    ASSERT_EQ(stat(dir.file("blk").c_str(), &st), 0);
    EXPECT_TRUE(S_ISBLK(st.st_mode));
    EXPECT_EQ(major(st.st_rdev), 7u);
    EXPECT_EQ(minor(st.st_rdev), 200u);
}

TEST_F(SefoFileChange, FifosAndOtherSpecialModes) {
    EXPECT_TRUE(at("fifo").mkspecial(S_IFIFO | 0640));
    EXPECT_TRUE(S_ISFIFO(modeOf(dir.file("fifo"))));
    EXPECT_TRUE(at("fifo").isSpecial());
    LogCapture log;
    EXPECT_FALSE(at("fifo").mkspecial(S_IFIFO | 0640));
    EXPECT_TRUE(log.hasInfoStartingWith("An error occurred in making a FIFO."));
    try {
        at("x").mkspecial(S_IFCHR | 0600);
        FAIL() << "no exception";
    } catch (const SefoIllegalArgumentException& e) {
        EXPECT_EQ(e.getMessage(), "The given mode is not for special files.");
    }
}

class SefoFileSocket : public SefoFileChange {
protected:
    // A path of exactly the given length inside the temporary directory, or
    // an empty text when the directory's own path is too long for it.
    std::string pathOfLength(size_t length) const {
        std::string p = dir.path() + "/";
        if (p.size() >= length) return std::string();
        p.append(length - p.size(), 's');
        return p;
    }
};

TEST_F(SefoFileSocket, PathLengthLimit) {
    if (pathOfLength(103).empty()) GTEST_SKIP() << "temporary directory path too long";
    LogCapture log;
    EXPECT_FALSE(SefoFile(pathOfLength(104)).mkspecial(S_IFSOCK | 0600));
    EXPECT_TRUE(log.hasDebug("mksock skipped [pathname_too_long]."));

    const int before = openDescriptors();
    const std::string p = pathOfLength(103);
    EXPECT_TRUE(SefoFile(p).mkspecial(S_IFSOCK | 0640));
    EXPECT_TRUE(S_ISSOCK(modeOf(p)));
    EXPECT_EQ(modeOf(p) & 07777, 0640u);
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(SefoFileSocket, ReplacesAStaleSocketButNeverARegularFile) {
    const std::string p = dir.file("sock");
    ASSERT_TRUE(SefoFile(p).mkspecial(S_IFSOCK | 0600));
    EXPECT_TRUE(SefoFile(p).mkspecial(S_IFSOCK | 0600));  // the stale socket gives way
    EXPECT_TRUE(S_ISSOCK(modeOf(p)));

    const std::string regular = dir.write("keep", "precious data");
    const int before = openDescriptors();
    EXPECT_FALSE(SefoFile(regular).mkspecial(S_IFSOCK | 0600));
    EXPECT_EQ(zyrtest::readFile(regular), "precious data");
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(SefoFileChange, RenameKeepsBothObjectsPaths) {
    dir.write("a", "1");
    dir.write("b", "2");
    SefoFile from = at("a");
    const SefoFile to = at("b");
    EXPECT_TRUE(from.renameTo(to));
    EXPECT_EQ(from.getPath(), dir.file("a"));
    EXPECT_EQ(zyrtest::readFile(dir.file("b")), "1");
    EXPECT_FALSE(from.exists());

    ASSERT_TRUE(at("full").mkdir());
    dir.write("full/x", "");
    ASSERT_TRUE(at("dirA").mkdir());
    LogCapture log;
    SefoFile dirA = at("dirA");
    EXPECT_FALSE(dirA.renameTo(at("full")));
    EXPECT_TRUE(
        log.hasInfoStartingWith("An error occurred in renaming a file." + errorSuffix(dir.file("dirA"), ENOTEMPTY)));
}

TEST_F(SefoFileChange, RenameAcrossFileSystemsFails) {
    char tmpl[] = "/dev/shm/zyrtest.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) GTEST_SKIP() << "no second file system";
    struct stat here, there;
    ASSERT_EQ(stat(dir.path().c_str(), &here), 0);
    ASSERT_EQ(stat(tmpl, &there), 0);
    if (here.st_dev == there.st_dev) {
        rmdir(tmpl);
        GTEST_SKIP() << "same file system";
    }
    dir.write("a", "1");
    SefoFile from = at("a");
    const SefoFile to(std::string(tmpl) + "/a");
    LogCapture log;
    EXPECT_FALSE(from.renameTo(to));
    EXPECT_TRUE(log.hasInfoStartingWith("An error occurred in renaming a file." + errorSuffix(dir.file("a"), EXDEV)));
    EXPECT_EQ(from.getPath(), dir.file("a"));
    EXPECT_TRUE(from.exists());
    EXPECT_FALSE(from.residesInDeviceOf(to, false));
    EXPECT_FALSE(from.residesInDeviceOf(SefoFile(tmpl), false));
    rmdir(tmpl);
}

TEST_F(SefoFileChange, Delete) {
    EXPECT_TRUE(at("missing")._delete());
    const std::string target = dir.write("t", "x");
    ASSERT_EQ(symlink("t", dir.file("l").c_str()), 0);
    EXPECT_TRUE(at("l")._delete());
    EXPECT_EQ(modeOf(dir.file("l")), 0u);
    EXPECT_EQ(zyrtest::readFile(target), "x");

    ASSERT_TRUE(at("d").mkdir());
    dir.write("d/x", "");
    LogCapture log;
    EXPECT_FALSE(at("d")._delete());
    EXPECT_TRUE(
        log.hasInfoStartingWith("An error occurred in deleting a file." + errorSuffix(dir.file("d"), ENOTEMPTY)));
    EXPECT_TRUE(at("d/x")._delete());
    EXPECT_TRUE(at("d")._delete());
    EXPECT_FALSE(at("d").exists());
}

TEST_F(SefoFileChange, WritingModesOwnersAndTimes) {
    const std::string f = dir.write("f", "x");
    at("f").writeUnixModes(0604);
    EXPECT_EQ(modeOf(f) & 07777, 0604u);

    const struct timespec atime = {1300000000, 0};
    const struct timespec mtime = {1400000000, 0};
    at("f").writeTimestamps(&atime, nullptr);
    at("f").writeTimestamps(nullptr, &mtime);
    at("missing").writeTimestamps(nullptr, &mtime);  // nothing to apply, nothing raised
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_NE(st.st_mtime, 1400000000);
    at("f").writeTimestamps(&atime, &mtime);
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_atime, 1300000000);
    EXPECT_EQ(st.st_mtime, 1400000000);

    // Through a link the link itself is changed, not its target.
    ASSERT_EQ(symlink("f", dir.file("l").c_str()), 0);
    const struct timespec later = {1500000000, 0};
    at("l").writeTimestamps(&later, &later);
    ASSERT_EQ(lstat(dir.file("l").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1500000000);
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1400000000);

    // The writers raise what the failing save raises.
    EXPECT_THROW(at("missing").writeUnixModes(0600), sefo::_rt::SefoException);

    if (geteuid() == 0) {
        at("f").writeUnixOwners(sefofiletest::NOBODY, sefofiletest::NOBODY);
        ASSERT_EQ(stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, sefofiletest::NOBODY);
        EXPECT_EQ(st.st_gid, sefofiletest::NOBODY);
    }
}

TEST_F(SefoFileChange, WritingAPackedForm) {
    const std::string f = dir.write("f", "x");
    const struct timespec t = {1234567890, 0};
    std::unique_ptr<SefoFileAttributes> source(SefoFileAttributes::createByLoadAttributes(
        SefoFileAttributes::ATTR_MODE | SefoFileAttributes::ATTR_MTIME | SefoFileAttributes::ATTR_ATIME, 0100640, 0, 0,
        &t, &t, nullptr, 0, 0, false, nullptr, 0, nullptr, 0));
    at("f").writeAttributes(SefoFileAttributes::TYPE_PACKED, source->getBufferPtr(), source->getLength());
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtime, 1234567890);
}

// "link/../f" names the f beside the link's target, not the f that the
// lexical form "f" names: attributes go to the path as given.
TEST_F(SefoFileChange, AttributesGoToThePathAsGiven) {
    ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("real/sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("real/sub", dir.file("link").c_str()), 0);
    const std::string beside = dir.write("real/f", "x");
    const std::string lexical = dir.write("f", "x");
    chmod(beside.c_str(), 0600);
    chmod(lexical.c_str(), 0600);
    SefoFile(dir.file("link/../f")).writeUnixModes(0640);
    EXPECT_EQ(modeOf(beside) & 07777, 0640u);
    EXPECT_EQ(modeOf(lexical) & 07777, 0600u);
}

TEST_F(SefoFileChange, TouchSetsTheCurrentTimeAndCreatesNothing) {
    const std::string f = dir.write("f", "x");
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), old, 0), 0);
    const time_t before = time(nullptr);
    at("f").touch();
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_GE(st.st_mtime, before);
    EXPECT_LE(st.st_mtime, time(nullptr));

    at("missing").touch();
    EXPECT_EQ(modeOf(dir.file("missing")), 0u);
}

TEST_F(SefoFileChange, ResidesInDeviceOf) {
    dir.write("f", "x");
    ASSERT_TRUE(at("d").mkdir());
    EXPECT_TRUE(at("f").residesInDeviceOf(at("d"), false));
    EXPECT_FALSE(at("f").residesInDeviceOf(at("missing"), false));
    EXPECT_FALSE(at("missing").residesInDeviceOf(at("f"), false));
    EXPECT_FALSE(at("f").residesInDeviceOf(SefoFile("/proc/self"), false));

    // A link to a directory elsewhere counts where it points only when asked.
    ASSERT_EQ(symlink("/proc", dir.file("lp").c_str()), 0);
    EXPECT_TRUE(at("lp").residesInDeviceOf(at("f"), false));
    EXPECT_FALSE(at("lp").residesInDeviceOf(at("f"), true));
}

}  // namespace
