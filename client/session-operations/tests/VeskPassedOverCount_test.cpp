// What a transfer without hidden files passes over, counted below a local
// folder and below the same folder on the server (through the real engine
// and the test server), beside find's count of the dot names (each with
// what it holds) and the links test -e finds leading nowhere.
#include "client/session-operations/VeskPassedOverCount.h"

#include "client/session-operations/tests/SessionFixture.h"

namespace {

using kobtest::Session;

TEST_F(Session, BothSidesCountThePassedOverEntriesAsFindDoes) {
    struct Case {
        const char* name;
        const char* tree;
        const char* start;
        uint64_t passedOver;
    };
    const Case cases[] = {
        {"a hidden file, a hidden folder and a dead link",
         "mkdir .hiddendir && echo a > a && echo h > .hidden && echo x > .hiddendir/x && ln -s nowhere dead", ".", 3},
        {"nothing passed over", "mkdir sub && echo a > a && echo b > sub/b && ln -s a to-a && ln -s sub to-sub", ".",
         0},
        {"deep down, links that lead nowhere in every way (within their folder and out of it), none counted twice",
         "mkdir -p sub/deep/.hd/in sub/real && echo h > sub/.h && echo c > sub/deep/.hd/in/c && "
         "ln -s nowhere sub/deep/dead && ln -s dead sub/deep/chain && ln -s loop sub/loop && "
         "ln -s ../a/below 'sub/below a file' && echo a > a && ln -s ../../a sub/real/ok && ln -s nowhere .dead && "
         "ln -s sub/real 'x -> y' && ln -s 'below a file' sub/mixed && ln -s ok sub/real/alias",
         ".", 8},
        {"a link to a folder as the source, listed through", "mkdir real && echo h > real/.h && ln -s real source",
         "source", 1},
        {"folders named with a line break, blanks and an arrow, in the order ls walks them",
         "mkdir -p \"$(printf 'new\\nline')/.h\" 'a b/c' 'x -> y/z' && ln -s nowhere 'a b/c/dead' && "
         "echo h > 'x -> y/z/.h' && mkdir \"$(printf 'new\\nline')/after\" && ln -s ../gone \"$(printf "
         "'new\\nline')/after/dead\"",
         ".", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sh(root, "rm -rf c && mkdir c && cd c && " + std::string(c.tree));
        const std::string start = root + "/c/" + c.start;
        const std::string found = sh(start + "/",
                                     "find . -mindepth 1 \\( -name '.*' -printf . -prune \\) -o "
                                     "\\( -type l ! -exec test -e {} \\; -printf . \\) | wc -c");
        ASSERT_EQ(found, std::to_string(c.passedOver) + "\n");
        EXPECT_EQ(countPassedOver(QString::fromStdString(start)), c.passedOver);
        EXPECT_EQ(countPassedOver(*fsys, start, [] { return false; }), c.passedOver);
    }
}

// A cancel asked for while the server's folders are walked ends the walk:
// here the tree is listed, and nothing in it is looked at after.
TEST_F(Session, TheRemoteCountStopsWhenAskedTo) {
    sh(root, "mkdir -p c/.hiddendir c/sub && cd c && echo h > .hidden && echo h > sub/.h && ln -s nowhere dead");
    int asked = 0;
    EXPECT_EQ(countPassedOver(*fsys, root + "/c", [&asked] { return ++asked > 1; }), 0u);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(countPassedOver(*fsys, root + "/c", [] { return false; }), 4u);
}

}  // namespace
