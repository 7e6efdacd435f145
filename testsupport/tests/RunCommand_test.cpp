#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A child that answers while it is still being fed must not stall: cat
// writes its output long before it has read all of a 4 MiB input.
TEST(RunCommand, FeedsAndCollectsLargeStreamsTogether) {
    if (!zyrtest::haveProgram("cat")) GTEST_SKIP() << "cat missing";
    std::string input(4u << 20, '\0');
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 131 + (i >> 12));
    const zyrtest::CommandResult r = zyrtest::runCommand({"cat"}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == input);
}

TEST(RunCommand, ReportsExitStatusAndStandardError) {
    const zyrtest::CommandResult r = zyrtest::runCommand({"sh", "-c", "echo oops >&2; exit 3"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "oops\n");
}

}  // namespace
