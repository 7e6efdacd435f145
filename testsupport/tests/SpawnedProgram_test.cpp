#include "testsupport/SpawnedProgram.h"

#include <gtest/gtest.h>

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

}  // namespace
