#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iterator>
#include <string>
#include <vector>

#include "testsupport/FileTree.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace zyrtest::e2e {

// One row: a script line of the test client (its paths beneath ct/), what
// runs in the twin's ct with the same outcome, and the operation's exit
// code.
struct CoreutilsRow {
    const char* ours;
    const char* coreutils;
    const char* exit;
};

// The server's tree and its twin, both made by the same shell lines in a
// directory ct; rows run one after another in one terminal session over a
// transport and beside coreutils on the twin, after which the two trees
// agree entry by entry (type, mode, owner, group, path, link target).
class EndToEndCoreutilsRows : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        root = work.file("root");
        ::mkdir(root.c_str(), 0755);
        twin = work.file("twin");
        ::mkdir(twin.c_str(), 0755);
    }

    // Makes the tree beneath dir, in a directory ct.
    static void makeTree(const std::string& dir, const std::string& makeTree) {
        ASSERT_EQ(zyrtest::runCommand({"sh", "-c", "mkdir \"$1/ct\" && cd \"$1/ct\" && " + makeTree, "sh", dir}).status,
                  0);
    }

    static std::string listing(const std::string& dir) { return zyrtest::treeWithOwners(dir); }

    template <size_t N>
    void runRows(const std::string& transport, const std::string& tree, const CoreutilsRow (&rows)[N]) {
        std::vector<std::string> options = {"root=" + root, "terminal", "sessions=1"};
        if (transport != "tcp") options.push_back(transport + "=0");
        const std::string tcp = startServer(options);
        ASSERT_FALSE(tcp.empty());
        const std::string port = transport == "tcp" ? tcp : listening[transport];
        makeTree(root, tree);
        makeTree(twin, tree);
        std::string lines;
        for (const CoreutilsRow& row : rows) {
            lines += std::string(row.ours) + "\n";
            std::vector<std::string> argv = coreutilsWrapper;
            argv.insert(argv.end(), {"sh", "-c", "cd \"$1/ct\" && " + std::string(row.coreutils), "sh", twin});
            ASSERT_EQ(zyrtest::runCommand(argv).status, 0) << row.coreutils;
        }
        Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false,
                                              {"transport=" + transport, "script", work.write("rows", lines)}));
        std::vector<std::string> exits;
        for (size_t at = said.out.find("exit 0x"); at != std::string::npos; at = said.out.find("exit 0x", at + 1))
            exits.push_back(said.out.substr(at + 5, 6));
        ASSERT_EQ(exits.size(), N) << said.out << said.err;
        for (size_t i = 0; i < N; ++i) EXPECT_EQ(exits[i], rows[i].exit) << rows[i].ours << "\n" << said.out;
        EXPECT_EQ(listing(root), listing(twin));
    }

    zyrtest::TempDir work;
    std::string root;
    std::string twin;
    // The words coreutils' command starts with (a change of user).
    std::vector<std::string> coreutilsWrapper;
};

}  // namespace zyrtest::e2e
