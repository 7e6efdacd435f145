#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <optional>
#include <vector>

#include "testsupport/ChildProcess.h"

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

// A program's own temporary files (mktemp's here, the test client's record)
// go in a folder of the test process's own beneath the one it was given,
// removed as the tests end, not in that folder itself, where a program the
// test killed left its file.
TEST(RunCommand, GivesProgramsATemporaryFolderOfTheTestsOwn) {
    if (!zyrtest::haveProgram("mktemp")) GTEST_SKIP() << "mktemp missing";
    const zyrtest::CommandResult r = zyrtest::runCommand({"sh", "-c", "mktemp && echo \"$TMPDIR\""});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string made = r.out.substr(0, r.out.find('\n'));
    const std::string folder = r.out.substr(made.size() + 1, r.out.size() - made.size() - 2);
    const char* given = std::getenv("TMPDIR");
    const std::string base = given != nullptr && *given != '\0' ? given : "/tmp";
    EXPECT_EQ(made.rfind(folder + "/", 0), 0u) << made << " outside " << folder;
    EXPECT_EQ(folder.rfind(base + "/", 0), 0u) << folder << " outside " << base;
    ::unlink(made.c_str());
}

// PuTTY's tools keep their random seed in a file of the test process's own,
// never in the real home's .putty: puttygen wrote ~/.putty/randomseed on
// every key a test made.
TEST(RunCommand, GivesPuttysToolsASeedFileOutsideTheRealHome) {
    const std::string given = zyrtest::runCommand({"/usr/bin/printenv", "PUTTYRANDOMSEED"}).out;
    ASSERT_FALSE(given.empty()) << "no seed file is named";
    const std::string seed = given.substr(0, given.find('\n'));
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    EXPECT_NE(seed.rfind(user->pw_dir, 0), 0u) << seed;
    if (!zyrtest::haveProgram("puttygen")) GTEST_SKIP() << "puttygen missing";
    const std::string key = seed + ".key";
    ASSERT_EQ(
        zyrtest::runCommand({"puttygen", "-q", "-t", "ed25519", "-o", key, "--new-passphrase", "/dev/null"}).status, 0);
    struct stat st {};
    EXPECT_EQ(::stat(seed.c_str(), &st), 0) << "puttygen wrote its seed elsewhere";
    ::unlink(key.c_str());
}

// A test that runs its own program again to trace one test names it by its
// filter: a child of a sharded run that inherited the shard variables ran
// its shard's part of that filter, most often nothing, and the trace it was
// started for came back empty.
TEST(RunCommand, LeavesGoogletestsShardingToTheTestProcess) {
    const char* names[] = {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        ::setenv(name, "1", 1);
    }
    const zyrtest::CommandResult r = zyrtest::runCommand({"/usr/bin/env"});
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            ::setenv(names[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : names)
        EXPECT_EQ(("\n" + r.out).find(std::string("\n") + name + "="), std::string::npos) << name;
}

// The folder a forked child names for its programs, as the tests acting
// as another user start the engine there: written by the child to a pipe.
std::string folderNamedInChild() {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return std::string();
    EXPECT_EQ(zyrtest::inChild([&] {
                  const std::string named = zyrtest::childEnvironment().back();
                  return ::write(channel[1], named.data(), named.size()) == static_cast<ssize_t>(named.size()) ? 0 : 1;
              }),
              0);
    ::close(channel[1]);
    char buffer[4096];
    const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
    ::close(channel[0]);
    const std::string named = got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    return named.substr(named.find('=') + 1);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A child that made the folder removes it as it ends: it ends with _exit,
// and each child of the tests acting as another user that started the
// engine left an empty folder of that user's in the temporary folder. One
// the test process made before is its children's too and stays.
TEST(RunCommand, AForkedChildRemovesOnlyTheProgramsFolderItMade) {
    const std::string childs = folderNamedInChild();
    ASSERT_FALSE(childs.empty());
    const std::string own = zyrtest::childEnvironment().back().substr(std::strlen("TMPDIR="));
    // Run alone (as ctest runs each test) this process had made none.
    if (childs != own) {
        EXPECT_FALSE(exists(childs)) << childs;
    }
    EXPECT_EQ(folderNamedInChild(), own);
    EXPECT_TRUE(exists(own)) << own;
}

}  // namespace
