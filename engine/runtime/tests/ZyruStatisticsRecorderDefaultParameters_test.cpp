#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/runtime/ZyruUserFolder.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "sefo/io/SefoIOException.h"
#include "testsupport/TempDir.h"

using _zyr::util::ZyruStatisticsRecorderDefaultParameters;
using _zyr::util::ZyruStatisticsRecorderParameters;

namespace {

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string real(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// Runs body in a child whose working directory is dir; the child's exit
// status is the test result.
void inChildAt(const std::string& dir, const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        bool ok = false;
        try {
            ok = ::chdir(dir.c_str()) == 0 && body();
        } catch (...) {
            ok = false;
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ZyruStatisticsRecorderDefaultParametersTest, DefaultsAreAllOffAndEmpty) {
    ZyruStatisticsRecorderDefaultParameters p;
    EXPECT_FALSE(p.isMultiRun());
    EXPECT_TRUE(p.getMultiRunIdentifier().empty() && p.getBaseDestination().empty() &&
                p.getInstanceSpecifier().empty());
    EXPECT_FALSE(p.isRecordApplicationStatistics() || p.isRecordApplicationStatisticsRollingInFileSize() ||
                 p.isRecordApplicationStatisticsRollingInDatePattern());
    EXPECT_FALSE(p.isRecordTransportStatistics() || p.isRecordSystemStatistics());
    EXPECT_EQ(p.getRecordApplicationStatisticsRollingFileSize() + p.getRecordTransportStatisticsRollingFileSize() +
                  p.getRecordSystemStatisticsRollingFileSize(),
              0);
    EXPECT_EQ(p.getRecordTransportStatisticsAmountOfCache(), 0);
    EXPECT_EQ(p.getChannelIndex(), 0);
    EXPECT_EQ(p.getApplicationStatisticsListener(), nullptr);
    EXPECT_EQ(p.getSocketStatisticsListener(), nullptr);
}

// Without a base destination the files go into the owner-only ".zyr" of the
// user's home directory, never into the working directory the engine was
// started in.
TEST(ZyruStatisticsRecorderDefaultParametersTest, NamesWithoutBaseDestinationAreInTheHomesZyrDirectory) {
    const struct passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const std::string zyr = std::string(user->pw_dir) + "/.zyr";
    zyrtest::TempDir dir;
    inChildAt(dir.path(), [&] {
        ZyruStatisticsRecorderDefaultParameters plain;
        ZyruStatisticsRecorderDefaultParameters multi("", true, "A");
        ZyruStatisticsRecorderDefaultParameters instance("", "i1");
        struct stat status {};
        return plain.makeDestination("x", false, true) == zyr + "/.statistics.x" &&
               plain.makeDestination("x", true, false) == zyr + "/.statistics.x" &&
               multi.makeDestination("x", false, false) == zyr + "/A..statistics.x" &&
               instance.makeDestination("x", false, false) == zyr + "/.statistics.x.i1" &&
               instance.makeDestination("x", false, true) == zyr + "/.statistics.x" &&
               ::lstat(zyr.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
               ::access(".zyr.statistics.x", F_OK) != 0;
    });
}

// The folder ZYR_USER_FOLDER names takes the home's ".zyr" (a program run
// with a private home keeps its statistics there), made owner-only; "/" is
// no folder to keep them in.
TEST(ZyruStatisticsRecorderDefaultParametersTest, TheUserFolderTheEnvironmentNamesTakesTheHomes) {
    zyrtest::TempDir dir;
    const std::string folder = real(dir.path()) + "/home/.zyr";
    ASSERT_EQ(::mkdir((real(dir.path()) + "/home").c_str(), 0755), 0);
    inChildAt(dir.path(), [&] {
        ::setenv(_zyr::util::ZyruUserFolder::VARIABLE_, (folder + "//").c_str(), 1);
        ZyruStatisticsRecorderDefaultParameters plain;
        struct stat status {};
        if (plain.makeDestination("application", true, true) != folder + "/.statistics.application" ||
            ::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || (status.st_mode & 0777) != 0700) {
            return false;
        }
        ::setenv(_zyr::util::ZyruUserFolder::VARIABLE_, "/", 1);
        try {
            plain.makeDestination("application", true, true);
        } catch (const sefo::io::SefoIOException&) {
            return true;
        }
        return false;
    });
}

// A user without a home directory gets no statistics file rather than one
// in the working directory.
TEST(ZyruStatisticsRecorderDefaultParametersTest, NoHomeDirectoryIsAnIOError) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to take an unknown user id";
    zyrtest::TempDir dir;
    inChildAt(dir.path(), [] {
        if (::seteuid(3900000000u) != 0) return false;
        try {
            ZyruStatisticsRecorderDefaultParameters().makeDestination("x", false, true);
        } catch (const sefo::io::SefoIOException&) {
            return true;
        }
        return false;
    });
}

// Under privilege separation with per-user logs on, names asked per user
// carry the effective ids, unless both are root's.
TEST(ZyruStatisticsRecorderDefaultParametersTest, PerUserNamesCarryTheEffectiveIds) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to take other effective ids";
    using _zyr::_rt::ZyrSystem;
    zyrtest::TempDir dir;
    inChildAt(dir.path(), [] {
        ZyrSystem::__init(true);
        ZyrSystem::setup(0, 0, false);
        ZyrSystem::_getInstance()->_setup(0, 0, false, 1, 1, false, false, true, false, "", -1, true);
        const std::string base = real(".") + "/.zyr.statistics";
        ZyruStatisticsRecorderDefaultParameters p(base);
        const bool rootKeepsPlainNames = p.makeDestination("x", true, true) == base + ".x";
        if (::setegid(4321) != 0 || ::seteuid(1234) != 0) return false;
        return rootKeepsPlainNames && p.makeDestination("x", true, true) == base + ".x.1234_4321" &&
               p.makeDestination("x", false, true) == base + ".x";
    });
}

TEST(ZyruStatisticsRecorderDefaultParametersTest, RelativeBaseDestinationIsAPrefixUnderTheWorkingDirectory) {
    zyrtest::TempDir dir;
    const std::string root = real(dir.path());
    inChildAt(dir.path(), [&]() {
        ZyruStatisticsRecorderDefaultParameters p("logs/run");
        const std::string path = p.makeDestination("x", false, false);
        return path[0] == '/' && isDirectory(root + "/logs") &&
               real(path.substr(0, path.rfind('/'))) == root + "/logs" && path.substr(path.rfind('/') + 1) == "run.x";
    });
}

TEST(ZyruStatisticsRecorderDefaultParametersTest, MultiRunBaseDestinationIsADirectory) {
    zyrtest::TempDir dir;
    const std::string base = dir.file("stat");
    ZyruStatisticsRecorderDefaultParameters p(base, true, "A");
    EXPECT_EQ(p.makeDestination("x", false, false), base + "/A.statistics.x");
    EXPECT_TRUE(isDirectory(base));
}

TEST(ZyruStatisticsRecorderDefaultParametersTest, ParentThatIsAFileFails) {
    zyrtest::TempDir dir;
    const std::string file = dir.write("plain", "");
    ZyruStatisticsRecorderDefaultParameters p(file + "/sub/run");
    try {
        p.makeDestination("x", false, false);
        FAIL() << "no exception";
    } catch (const sefo::io::SefoIOException& e) {
        EXPECT_NE(std::string(e.what()).find("Creating a parent directory for statistics as a file was failed."),
                  std::string::npos)
            << e.what();
    }
}

TEST(ZyruStatisticsRecorderDefaultParametersTest, CopiesCarryEveryFieldAndTheListeners) {
    ZyruStatisticsRecorderDefaultParameters p("/b", true, "id");
    p.setApplicationRecording(true, true, false, 100, 3, "");
    p.setTransportRecording(true, false, true, 0, 0, "yyyy-MM-dd");
    p.setSystemRecording(true, true, true, 5, 6, "p");
    p.setChannelIndex(9);
    // The parameters only carry the pointer: any address stands for a listener.
    int marker = 0;
    auto* listener = reinterpret_cast<_zyr::transport::ZyrtKelvUtilStatisticsListener*>(&marker);
    p.setKelvStatisticsListener(listener);

    std::unique_ptr<ZyruStatisticsRecorderParameters> clone(p.createClone());
    auto* c = dynamic_cast<ZyruStatisticsRecorderDefaultParameters*>(clone.get());
    ASSERT_NE(c, nullptr);
    ZyruStatisticsRecorderDefaultParameters assigned("/other", "inst");
    assigned.setSystemRecording(false, false, false, 1, 1, "");
    assigned = p;
    for (const ZyruStatisticsRecorderDefaultParameters* q : {c, &assigned}) {
        EXPECT_TRUE(q->isMultiRun());
        EXPECT_EQ(q->getMultiRunIdentifier(), "id");
        EXPECT_EQ(q->getBaseDestination(), "/b");
        EXPECT_EQ(q->getInstanceSpecifier(), "");
        EXPECT_EQ(q->getRecordApplicationStatisticsRollingFileSize(), 100);
        EXPECT_EQ(q->getRecordApplicationStatisticsRollingFileSizeNumberOfBackups(), 3);
        EXPECT_TRUE(q->isRecordTransportStatisticsRollingInDatePattern());
        EXPECT_EQ(q->getRecordTransportStatisticsRollingDatePattern(), "yyyy-MM-dd");
        EXPECT_EQ(q->getRecordSystemStatisticsRollingFileSizeNumberOfBackups(), 6);
        EXPECT_EQ(q->getRecordSystemStatisticsRollingDatePattern(), "p");
        EXPECT_EQ(q->getChannelIndex(), 9);
        EXPECT_EQ(q->getKelvStatisticsListener(), listener);
    }
}

TEST(ZyruStatisticsRecorderDefaultParametersTest, HandOverIsRefused) {
    ZyruStatisticsRecorderDefaultParameters p;
    EXPECT_THROW(p.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(p.importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
}

}  // namespace
