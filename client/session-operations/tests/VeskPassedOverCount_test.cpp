// What a transfer without hidden files passes over, counted below a local
// folder and below the same folder on the server (through the real engine
// and the test server), beside find's count of the dot names (each with
// what it holds) and the links test -e finds leading nowhere.
#include "client/session-operations/VeskPassedOverCount.h"

#include "client/session-operations/VeskSessionTransferOperations.h"
#include "client/session-operations/tests/SessionFixture.h"
#include "client/shell/VeskUtility.h"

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
        EXPECT_EQ(countPassedOver(QString::fromStdString(start)).entries, c.passedOver);
        EXPECT_EQ(countPassedOver(*fsys, start, [] { return false; }).entries, c.passedOver);
    }
}

// A finished download counts what it left out as its destination shows
// it: the server does not look through links that lead out of its root
// (absolute, or climbing with ".."), dead or not, so a link of that kind
// counts when the run did not make it.
TEST_F(Session, ADownloadCountsTheLinksItLeftOutThatTheServerCannotLookThrough) {
    sh(root,
       "mkdir -p t/.hd && cd t && echo a > a && echo h > .h && echo x > .hd/x && ln -s nowhere dead && "
       "ln -s /nonexistent-kob/x dead-absolute && ln -s ../../../../../../nonexistent-kob dead-out && "
       "ln -s /etc/passwd alive-absolute && ln -s a alive");
    VeskSessionOperationQueueModel model;
    auto* op = downloadOf(model, "t", local);
    op->start();
    ASSERT_TRUE(settle(op));
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(sh(local + "/t", "ls -A | sort | tr '\\n' ' '"), "a alive alive-absolute ");
    EXPECT_EQ(op->passedOverCount(), 5u);
    EXPECT_EQ(op->endNotes(true), VeskUtility::formatTransferPassedOverBrief(5));
}

// A synchronisation without its links option leaves out every link, the
// ones that lead somewhere too: both ways they are counted with the hidden
// entries, and the end names them links with the option that takes them
// (not "dead links" for "Show hidden files", which takes no good link
// along); the row's Source names the file below the synchronised
// folder, where its engine names it from, not below the pane's folder.
TEST_F(Session, ASynchronisationCountsTheLinksItLeftOutAndItsSourceNamesTheRealPath) {
    const std::string tree =
        "mkdir -p rtree/sub && cd rtree && echo a > sub/a && echo h > .rhidden && "
        "ln -s sub/a good && ln -s nowhere dead && mkdir -p ../got ../sent";
    sh(root, tree);
    sh(local, tree);
    VeskSessionOperationQueueModel model;
    auto* toLocal = new VeskSessionSynchronizeToLocalOperation(nullptr);
    toLocal->setParameters(fsys, QString::fromStdString(root), QString::fromStdString(root + "/rtree"),
                           QString::fromStdString(local + "/got"), fs::KobZyrTransferOptions());
    auto* toRemote = new VeskSessionSynchronizeToRemoteOperation(nullptr);
    toRemote->setParameters(fsys, QString::fromStdString(local), QString::fromStdString(local + "/rtree"),
                            QString::fromStdString(root + "/sent"), fs::KobZyrTransferOptions());
    for (VeskSessionOperation* op :
         {static_cast<VeskSessionOperation*>(toLocal), static_cast<VeskSessionOperation*>(toRemote)}) {
        SCOPED_TRACE(op->name().toStdString());
        model.registerOperation(op);
        op->start();
        ASSERT_TRUE(settle(op));
        EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED) << op->failureText().toStdString();
        EXPECT_EQ(op->passedOverCount(), 3u);
        for (const bool brief : {true, false}) {
            const QString said = op->endNotes(brief);
            EXPECT_TRUE(said.contains(QStringLiteral("\"--links\"")) && !said.contains(QStringLiteral("dead")))
                << said.toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(op->sourcePath())) << op->sourcePath().toStdString();
    }
    EXPECT_EQ(sh(local + "/got", "find . | sort | tr '\\n' ' '"), ". ./sub ./sub/a ");
    EXPECT_EQ(sh(root + "/sent", "find . | sort | tr '\\n' ' '"), ". ./sub ./sub/a ");
}

// A cancel asked for while the server's folders are walked ends the walk:
// here the tree is listed, and nothing in it is looked at after.
TEST_F(Session, TheRemoteCountStopsWhenAskedTo) {
    sh(root, "mkdir -p c/.hiddendir c/sub && cd c && echo h > .hidden && echo h > sub/.h && ln -s nowhere dead");
    int asked = 0;
    EXPECT_EQ(countPassedOver(*fsys, root + "/c", [&asked] { return ++asked > 1; }).entries, 0u);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(countPassedOver(*fsys, root + "/c", [] { return false; }).entries, 4u);
}

}  // namespace
