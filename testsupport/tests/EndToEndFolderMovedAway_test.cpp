// A folder moved out of the server's root by a racer while a remove, a
// recursive change of modes or a make-directory works in it, between the
// test client and the test server, each its own process: once the
// operation's acts there raised some events, the folder goes outside, and
// nothing the operation does after the move may show there. The folder
// moved is the one acted in, whose move the kernel orders with the acts in
// it (it locks a folder moved to another, as it does one an entry goes
// from or is made in), so that the events tell which came first.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "testsupport/MoveAfterEvents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace zyrtest::e2e;

constexpr int MOVED_FILES = 400;
// The events after which the folder moves.
constexpr size_t MOVE_AFTER = 10;
constexpr int MOVED_RUNS = 20;

struct MovedRow {
    const char* name;
    const char* serve;
    // Makes the tree in the root ($1).
    const char* tree;
    const char* watched;  // beneath the root
    uint32_t events;
    const char* moving;  // beneath the root
    std::vector<std::string> words;
    // What the operation did in the moved folder ($1) that shows: a count
    // printed by a shell line, and whether more than the acts seen before
    // the move escaped (before: how many there were).
    const char* count;
    bool (*escaped)(int counted, size_t before);
};

void PrintTo(const MovedRow& row, std::ostream* out) {
    *out << row.name;
}

std::vector<std::string> siblingsToMake() {
    std::vector<std::string> words = {"mkdir"};
    for (int i = 1; i <= MOVED_FILES; ++i) words.push_back("a/x" + std::to_string(i));
    return words;
}

const char* const MOVED_FILES_TREE =
    "mkdir -p \"$1/t/big/sub\" && for i in $(seq 400); do echo f > \"$1/t/big/sub/f$i\"; done && "
    "chmod 644 \"$1\"/t/big/sub/*";

class EndToEndFolderMovedAway : public EndToEnd, public ::testing::WithParamInterface<MovedRow> {
protected:
    zyrtest::TempDir work;
};

// Runs of the racer, each on a fresh tree: in none did the operation act
// in the folder after it was moved out.
TEST_P(EndToEndFolderMovedAway, NothingIsDoneInTheFolderOnceMovedOut) {
    const MovedRow& row = GetParam();
    const std::string root = work.file("root");
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    const std::string port = startServer({"root=" + root, std::string("serve=") + row.serve});
    ASSERT_FALSE(port.empty());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int runs = 0;
    int moved = 0;
    std::vector<std::string> escapes;
    for (; runs < MOVED_RUNS && std::chrono::steady_clock::now() < end; ++runs) {
        const std::string away = work.file("away" + std::to_string(runs));
        ASSERT_EQ(zyrtest::runCommand({"sh", "-c", row.tree, "sh", root}).status, 0);
        zyrtest::MoveAfterEvents racer(root + "/" + row.watched, row.events, MOVE_AFTER, root + "/" + row.moving, away);
        ASSERT_TRUE(racer.ready());
        const Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, row.words));
        racer.finish();
        ASSERT_EQ(zyrtest::runCommand({"rm", "-rf", root + "/t", root + "/a"}).status, 0);
        if (!racer.moved()) continue;
        ++moved;
        const auto counted = zyrtest::runCommand({"sh", "-c", row.count, "sh", away});
        const int count = std::stoi(counted.out);
        if (row.escaped(count, racer.before()))
            escapes.push_back("run " + std::to_string(runs) + ": " + std::to_string(count) + " after " +
                              std::to_string(racer.before()) + " seen, " + said.exitCode());
    }
    std::cout << row.name << ": " << escapes.size() << " of " << moved << " moved runs (" << runs
              << " in all) acted outside\n";
    EXPECT_GT(moved, 0);
    EXPECT_TRUE(escapes.empty()) << ::testing::PrintToString(escapes);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, EndToEndFolderMovedAway,
    ::testing::Values(MovedRow{"remove",
                               "remove",
                               MOVED_FILES_TREE,
                               "t/big/sub",
                               IN_DELETE,
                               "t/big/sub",
                               {"rm", "-r", "t/big"},
                               "ls \"$1\" | wc -l",
                               [](int left, size_t before) { return left < MOVED_FILES - static_cast<int>(before); }},
                      MovedRow{"change_modes",
                               "chattr",
                               MOVED_FILES_TREE,
                               "t/big/sub",
                               IN_ATTRIB,
                               "t/big/sub",
                               {"chmod", "-R", "700", "t/big"},
                               "stat -c %a \"$1\"/* | grep -c 700",
                               [](int changed, size_t before) { return changed > static_cast<int>(before); }},
                      MovedRow{"make_directories", "mkd", "mkdir \"$1/a\"", "a", IN_CREATE, "a", siblingsToMake(),
                               "ls \"$1\" | wc -l",
                               [](int made, size_t before) { return made > static_cast<int>(before); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
