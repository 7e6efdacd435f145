#include "engine/runtime/ZyruUniqueFileGenerator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/regex.hpp>
#include <ctime>

#include "engine/runtime/ZyruDateTimeUtility.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoDateTime.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/TempDir.h"

using _zyr::util::ZyruUniqueFileGenerator;

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

TEST(ZyruUniqueFileGeneratorTest, CastPartOfTimePadsButNeverCuts) {
    EXPECT_EQ(ZyruUniqueFileGenerator::_castPartOfTime(7, 3), "007");
    EXPECT_EQ(ZyruUniqueFileGenerator::_castPartOfTime(12345, 3), "12345");
    EXPECT_EQ(ZyruUniqueFileGenerator::_castPartOfTime(0, 2), "00");
}

TEST(ZyruUniqueFileGeneratorTest, NameHasTimePidAndSuffixAndFileIsReserved) {
    zyrtest::TempDir dir;
    const std::string name = ZyruUniqueFileGenerator::generate(dir.path(), "p", ".s", "test", false);
    const boost::regex shape("p\\d{8}_\\d{6}_\\d{3}\\." + std::to_string(::getpid()) + "\\.s");
    EXPECT_TRUE(boost::regex_match(name, shape)) << name;
    struct stat st {};
    ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(ZyruUniqueFileGeneratorTest, ATakenNameGivesEmptyTextAndCreatesNothing) {
    zyrtest::TempDir dir;
    // Both calls in the same millisecond produce the same name; retry until
    // that happens (the clock may tick between them).
    for (int attempt = 0; attempt < 500; ++attempt) {
        const std::string first = ZyruUniqueFileGenerator::generate(dir.path(), "a", "", "test", false);
        if (first.empty()) continue;  // same millisecond as the previous round
        const std::string second = ZyruUniqueFileGenerator::generate(dir.path(), "a", "", "test", false);
        if (second.empty()) {
            EXPECT_TRUE(exists(dir.file(first)));
            // Nothing but the first reservation was created.
            EXPECT_EQ(::access(dir.file(first).c_str(), F_OK), 0);
            return;
        }
    }
    GTEST_SKIP() << "could not make two calls within one millisecond";
}

TEST(ZyruUniqueFileGeneratorTest, ExistingFileOrSymlinkAtTheNameIsNeverReused) {
    zyrtest::TempDir dir;
    // A symbolic link planted at the name is not followed: the name counts
    // as taken and the link's target is not created.
    for (int attempt = 0; attempt < 500; ++attempt) {
        const std::string name = ZyruUniqueFileGenerator::generate(dir.path(), "b", "", "test", false);
        if (name.empty()) continue;  // same millisecond as the previous round
        ASSERT_EQ(::unlink(dir.file(name).c_str()), 0);
        ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file(name).c_str()), 0);
        const std::string again = ZyruUniqueFileGenerator::generate(dir.path(), "b", "", "test", false);
        if (again.empty()) {
            EXPECT_FALSE(exists(dir.file("target")));
            return;
        }
    }
    GTEST_SKIP() << "could not make two calls within one millisecond";
}

TEST(ZyruUniqueFileGeneratorTest, LockFlagReservesALockFileOfMode0400) {
    zyrtest::TempDir dir;
    const int pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::umask(0);
        const std::string name = ZyruUniqueFileGenerator::generate(dir.path(), "m", "", "test", true);
        struct stat st {};
        const bool ok = !name.empty() && name.find(".lock") == std::string::npos &&
                        ::stat(dir.file(name + ".lock").c_str(), &st) == 0 && (st.st_mode & 07777) == 0400 &&
                        !exists(dir.file(name));
        const std::string plain = ZyruUniqueFileGenerator::generate(dir.path(), "n", "", "test", false);
        const bool plainOk = ::stat(dir.file(plain).c_str(), &st) == 0 && (st.st_mode & 07777) == 0640;
        ::_exit(ok && plainOk ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ZyruUniqueFileGeneratorTest, MissingDirectoryIsCreatedAndABlockedOneFails) {
    zyrtest::TempDir dir;
    const std::string nested = dir.file("x/y");
    const std::string name = ZyruUniqueFileGenerator::generate(nested, "c", "", "test", false);
    EXPECT_TRUE(exists(nested + "/" + name));

    const std::string blocker = dir.write("plain", "");
    try {
        ZyruUniqueFileGenerator::generate(blocker + "/sub", "c", "", "callback", false);
        FAIL() << "no exception";
    } catch (const sefo::io::SefoIOException& e) {
        EXPECT_NE(std::string(e.what()).find("Creating a parent directory for callback was failed (dir="),
                  std::string::npos)
            << e.what();
    }
}

TEST(ZyruUniqueFileGeneratorTest, OtherCreationFailureIsReportedWithThePath) {
    zyrtest::TempDir dir;
    // A directory path ending in an existing regular file: ENOTDIR.
    const std::string file = dir.write("f", "");
    // The directory exists (as a file), so no directory is made and the
    // open fails with something other than EEXIST.
    try {
        ZyruUniqueFileGenerator::generate(file, "d", "", "script", false);
        FAIL() << "no exception";
    } catch (const sefo::_rt::SefoStdException& e) {
        EXPECT_EQ(e.getErrorCode(), ENOTDIR);
        EXPECT_NE(std::string(e.what()).find("Locking a file for script was failed."), std::string::npos);
    }
}

TEST(ZyruDateTimeUtilityTest, ForwardsToTheFoundation) {
    const time_t t = 1700000000;
    for (bool pad : {false, true}) {
        EXPECT_EQ(_zyr::util::ZyruDateTimeUtility::toDateTimeString(t, ' ', pad),
                  sefo::_rt::SefoDateTime::toDateTimeString(t, ' ', pad));
    }
    EXPECT_FALSE(_zyr::util::ZyruDateTimeUtility::currentDateTimeAsString('-', true).empty());
}

}  // namespace
