#include "testsupport/SpawnedProgram.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "testsupport/RunCommand.h"

namespace {

using namespace std::chrono_literals;

// A program that holds 64 MiB resident is seen with at least that much
// both while it runs (from /proc) and once it is reaped (from the kernel's
// count at its end), and not with a thousand times that much.
TEST(SpawnedProgram, TellsPeakResidentMemoryWhileRunningAndAfterTheEnd) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    constexpr uint64_t held = uint64_t{64} << 20;
    zyrtest::SpawnedProgram program(
        {"/usr/bin/python3", "-c",
         "import sys; b = bytearray(64 << 20); print('ready', flush=True); sys.stdin.read()"});
    ASSERT_TRUE(program.waitForLine("ready", 30s).has_value());
    const uint64_t running = program.peakResidentBytes();
    EXPECT_GE(running, held);
    EXPECT_LT(running, held * 1000);
    program.closeInput();
    ASSERT_EQ(program.wait(30s), 0);
    EXPECT_GE(program.peakResidentBytes(), held);
    EXPECT_LT(program.peakResidentBytes(), held * 1000);
}

// A started program keeps its user's files in a folder of the test's own,
// never in the real home the password database names.
TEST(SpawnedProgram, GivesTheProgramAUserFolderOutsideTheRealHome) {
    zyrtest::SpawnedProgram program({"/usr/bin/printenv", "ZYR_USER_FOLDER"});
    const std::string given = program.readLine(30s).value_or("none");
    EXPECT_EQ(program.wait(30s), 0);
    EXPECT_EQ(given.rfind("/", 0), 0u) << given;
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    EXPECT_NE(given.rfind(user->pw_dir, 0), 0u) << given;
    struct stat st {};
    EXPECT_EQ(::stat(given.c_str(), &st), 0) << given;
}

}  // namespace
