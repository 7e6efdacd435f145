// Renames and links over a client and a server session joined by the
// in-process loop-back, judged against coreutils on the same trees.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/operations/link/ZyrnInitiatorLinkProperties.h"
#include "engine/operations/rename-link/tests/ZyrdiRenameLinkLoopback.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"
#include "engine/operations/tests/LinesBySequence.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "sefo/_std/log.h"
#include "testsupport/FileTree.h"
#include "testsupport/TempDir.h"

namespace zyrdi_rename_link_end_to_end_test {

using namespace _zyr::driver::renamelink;

// The result lines, in the order of the files' sequences.
struct Lines : responder::ZyrdrRenameLinkOutputListener, zyroperationtest::LinesBySequence {
    // The kind goes into each line's text, so it must be the kind of the operation that is run
    // with this listener.
    explicit Lines(VuriRenameLinkKind kind) : kind(kind) {}
    void onFile(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path) override {
        // The output log's own formatter builds the line, so the texts expected below also pin the
        // format a user reads.
        add(sequence, responder::ZyrdrRenameLinkOutputLog::line(kind, status, reason, sequence, path));
    }
    std::string text() const { return joined(); }
    VuriRenameLinkKind kind;
};

// Gives the same answer to each question and counts the questions. The count is a plain int raised
// while the operation runs, so read it after the run has returned.
struct Answers : responder::ZyrdrRenameLinkConfirmationHandler {
    std::optional<bool> confirm(const responder::ZyrdrRenameLinkConfirmationEvent&) override {
        ++asked;
        return answer;
    }
    // No by default: a question a test did not expect leaves an existing target alone.
    bool answer = false;
    int asked = 0;
};

// Runs one operation to its end; answers the requesting side's exit code.
uint16_t run(VuriRenameLinkKind kind, _zyr::node::ZyrnInitiatorRenameLinkProperties& options, const std::string& cwd,
             Lines& lines, Answers& answers, _zyr::node::ZyrnRenameLinkListeners* listeners = nullptr) {
    // A failed set-up becomes a test failure here instead of ending the whole test, so a loop over
    // rows goes on. The returned 0xFFFF matches no exit code expected in these tests, so the
    // caller's own check fails as well.
    try {
        // No settings are given for the owning side, so it runs without document roots; tests that
        // need roots call the loop-back directly.
        return zyrrenamelinktest::runOverLoopback(kind, options, cwd,
                                                  {.confirmation = &answers, .output = &lines, .listeners = listeners});
    } catch (const std::runtime_error& e) {
        ADD_FAILURE() << e.what();
        return 0xFFFF;
    }
}

// The same small tree for us and for coreutils; mnt is a tmpfs of its own
// when a row moves across devices.
class Fixture {
public:
    // f/a.txt and f/e are directories, so moving a.txt or e into f meets a directory of the same
    // name. h.txt is a second hard link to a.txt, for the rows about two names of one file. The
    // letters in the files differ, so a tree shows which file ended up where.
    explicit Fixture(bool crossDevice) {
        const std::string make = "cd '" + _dir.path() +
                                 "' && mkdir d e f f/a.txt f/e mnt && echo a > a.txt && echo b > b.txt && "
                                 "echo X > x.txt && echo x > d/x.txt && echo y > d/y.txt && ln a.txt h.txt";
        EXPECT_EQ(std::system(make.c_str()), 0);
        // Mounting needs rights the test may not have. A failed mount is no test failure here;
        // mounted() then answers false and the caller decides what to do with the row.
        if (crossDevice) _mounted = ::mount("tmpfs", _dir.file("mnt").c_str(), "tmpfs", 0, "mode=0755") == 0;
    }
    ~Fixture() {
        // This runs before _dir is destroyed, as members go after the destructor's body. Were the
        // tmpfs still mounted then, its mount point could not be removed with the rest of the
        // tree.
        if (_mounted) ::umount(_dir.file("mnt").c_str());
    }
    const std::string& root() const { return _dir.path(); }
    bool mounted() const { return _mounted; }

private:
    zyrtest::TempDir _dir;
    bool _mounted = false;
};

// How our tree compares with the one coreutils leaves.
enum class Tree {
    // Also used where both sides refuse: the two trees are then equal because neither has changed.
    SAME,
    // A deliberate difference: ours leaves the fixture as it was.
    UNCHANGED,
};

// One row of the comparison. The fields after lines have defaults, so a row names just what sets
// it apart; designated initializers must keep the order of declaration.
struct Case {
    const char* name;
    VuriRenameLinkKind kind;
    std::vector<std::string> sources;  // {ROOT} is the fixture's root
    std::string destination;
    // Judged by the tree it leaves alone: its messages are discarded and its exit status is not
    // looked at.
    const char* coreutils;  // run in the fixture's root
    // The last line also gives the exit code expected of the run, so "OK 2C03\n" stands for an
    // exit code of 0x2C03.
    std::string lines;      // "%s %04X" of each file, one a line
    Tree tree = Tree::SAME;
    bool force = false;
    bool interactive = false;
    bool noOverwrite = false;
    bool symbolic = false;
    bool expand = false;  // relative symbolic-link targets made absolute
    // Both the reply and an expectation: with a value, exactly one question must be asked; without
    // one, none.
    std::optional<bool> answer = std::nullopt;
    // Mounts a tmpfs on mnt in both trees, which makes a.txt and mnt lie on different devices.
    bool crossDevice = false;
};

constexpr auto RENAME = VuriRenameLinkKind::RENAME;
constexpr auto LINK = VuriRenameLinkKind::LINK;

std::string rooted(std::string text, const std::string& root) {
    // The search starts from the front again after each replacement, so "ln -s {ROOT}/a.txt
    // {ROOT}/b.txt e" takes two rounds. This ends only because a root's path does not itself
    // contain the placeholder, whose length is the 6.
    for (size_t at; (at = text.find("{ROOT}")) != std::string::npos;) text.replace(at, 6, root);
    return text;
}

// Carries over the flags that the kind knows: noOverwrite counts for renames alone, symbolic and
// expand for links alone, and a flag set for the other kind is dropped without a word. Sources,
// destination and the offered defaults are left to the caller.
std::unique_ptr<_zyr::node::ZyrnInitiatorRenameLinkProperties> optionsFor(const Case& row) {
    if (row.kind == RENAME) {
        auto options = std::make_unique<_zyr::node::ZyrnInitiatorRenameProperties>();
        options->setForce(row.force);
        options->setInteractive(row.interactive);
        options->setNoOverwrite(row.noOverwrite);
        return options;
    }
    auto options = std::make_unique<_zyr::node::ZyrnInitiatorLinkProperties>();
    options->setForce(row.force);
    options->setInteractive(row.interactive);
    options->setSymbolic(row.symbolic);
    options->setSymlinkTargetExpandRelativeToAbsolute(row.expand);
    return options;
}

// "%s %04X" of each result line.
std::string outcomes(const std::string& lines) {
    // The first seven characters are the status and the reason: "OK 0000 FM 00000001 a.txt"
    // becomes "OK 0000". Sequence and path are dropped, so a row need not know its temporary
    // directory.
    std::istringstream in(lines);
    std::string line;
    std::string text;
    while (std::getline(in, line)) text += line.substr(0, 7) + "\n";
    return text;
}

// a.txt renamed onto the existing b.txt, the user asked first.
void renameAOntoBAsked(_zyr::node::ZyrnInitiatorRenameProperties& options) {
    // The paths are relative and so count from the run's working directory, which must be a
    // fixture's root. The question comes up because b.txt exists there; the tests use it as a
    // point in mid-operation at which they can step in.
    zyrrenamelinktest::offerDefaults(options);
    options.setInteractive(true);
    options.addSource("a.txt");
    options.setDestination("b.txt");
}

// Answers the line without its newline, and an empty string for a file that is missing or empty,
// so a lost file never compares equal to the "a" or "b" expected.
std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Each row builds two equal trees, runs our operation in one and the coreutils command in the
// other, and compares what is left. Result lines, exit code and number of questions are checked
// too, since two trees can agree although the reason given is wrong.
TEST(ZyrdiRenameLinkEndToEnd, RenamesAndLinksLeaveTheTreesCoreutilsLeaves) {
    zyrsesstest::BothSidesSystemScope system;
    // A row with an NG line and Tree::SAME expects coreutils to leave the same tree as our refusal
    // does. The two rows with Tree::UNCHANGED are those where mv goes ahead and ours does not.
    const Case cases[] = {
        {.name = "rename into a directory",
         .kind = RENAME,
         .sources = {"a.txt"},
         .destination = "d",
         .coreutils = "mv a.txt d",
         .lines = "OK 0000\n"},
        {.name = "rename two sources into a directory",
         .kind = RENAME,
         .sources = {"a.txt", "b.txt"},
         .destination = "e",
         .coreutils = "mv a.txt b.txt e",
         .lines = "OK 0000\nOK 0000\n"},
        {.name = "rename onto a file",
         .kind = RENAME,
         .sources = {"a.txt"},
         .destination = "b.txt",
         .coreutils = "mv a.txt b.txt",
         .lines = "OK 0000\n"},
        {.name = "rename a directory onto an empty one (mv replaces it, ours answers IS_DIR)",
         .kind = RENAME,
         .sources = {"e"},
         .destination = "f",
         .coreutils = "mv e f",
         .lines = "NG A009\n",
         .tree = Tree::UNCHANGED},
        {.name = "rename a file onto a directory",
         .kind = RENAME,
         .sources = {"a.txt"},
         .destination = "f",
         .coreutils = "mv a.txt f",
         .lines = "NG A009\n"},
        {.name = "rename over an existing target with force",
         .kind = RENAME,
         .sources = {"a.txt"},
         .destination = "b.txt",
         .coreutils = "mv -f a.txt b.txt",
         .lines = "OK 0000\n",
         .force = true},
        {.name = "rename with no overwrite",
         .kind = RENAME,
         .sources = {"a.txt"},
         .destination = "b.txt",
         .coreutils = "mv -n a.txt b.txt",
         .lines = "NG A002\n",
         .noOverwrite = true},
        {.name = "rename interactive, answered yes",
         .kind = RENAME,
         .sources = {"a.txt"},
         .destination = "b.txt",
         .coreutils = "echo y | mv -i a.txt b.txt",
         .lines = "OK 0000\n",
         .interactive = true,
         .answer = true},
        {.name = "rename interactive, answered no",
         .kind = RENAME,
         .sources = {"a.txt"},
         .destination = "b.txt",
         .coreutils = "echo n | mv -i a.txt b.txt",
         .lines = "OK 2C03\n",
         .interactive = true,
         .answer = false},
        {.name = "rename by wildcard",
         .kind = RENAME,
         .sources = {"d/*.txt"},
         .destination = "e",
         .coreutils = "mv d/*.txt e",
         .lines = "OK 0000\nOK 0000\n"},
        {.name = "rename onto another name of the same file",
         .kind = RENAME,
         .sources = {"a.txt"},
         .destination = "h.txt",
         .coreutils = "mv a.txt h.txt; exit 0",
         .lines = "NG A00D\n"},
        {.name = "rename a missing source",
         .kind = RENAME,
         .sources = {"none.txt"},
         .destination = "d",
         .coreutils = "mv none.txt d",
         .lines = "NG A001\n"},
        {.name = "move across devices (mv copies, ours refuses and loses nothing)",
         .kind = RENAME,
         .sources = {"a.txt"},
         .destination = "mnt",
         .coreutils = "mv a.txt mnt",
         .lines = "NG A00B\n",
         .tree = Tree::UNCHANGED,
         .crossDevice = true},
        {.name = "hard link across directories",
         .kind = LINK,
         .sources = {"a.txt"},
         .destination = "d",
         .coreutils = "ln a.txt d",
         .lines = "OK 0000\n"},
        {.name = "hard link under a new name in another directory",
         .kind = LINK,
         .sources = {"d/x.txt"},
         .destination = "e/z.txt",
         .coreutils = "ln d/x.txt e/z.txt",
         .lines = "OK 0000\n"},
        {.name = "hard link onto an existing name without force",
         .kind = LINK,
         .sources = {"a.txt"},
         .destination = "b.txt",
         .coreutils = "ln a.txt b.txt",
         .lines = "NG A002\n"},
        {.name = "hard link into a directory whose entry exists",
         .kind = LINK,
         .sources = {"d/x.txt"},
         .destination = ".",
         .coreutils = "ln d/x.txt .",
         .lines = "NG A002\n"},
        {.name = "hard link replacing with force",
         .kind = LINK,
         .sources = {"a.txt"},
         .destination = "b.txt",
         .coreutils = "ln -f a.txt b.txt",
         .lines = "OK 0000\n",
         .force = true},
        {.name = "hard link onto another name of the same file",
         .kind = LINK,
         .sources = {"a.txt"},
         .destination = "h.txt",
         .coreutils = "ln -f a.txt h.txt",
         .lines = "NG A00D\n",
         .force = true},
        {.name = "hard link to a directory",
         .kind = LINK,
         .sources = {"d"},
         .destination = "e/dl",
         .coreutils = "ln d e/dl",
         .lines = "NG A009\n"},
        {.name = "hard link interactive, answered yes",
         .kind = LINK,
         .sources = {"a.txt"},
         .destination = "b.txt",
         .coreutils = "echo y | ln -i a.txt b.txt",
         .lines = "OK 0000\n",
         .interactive = true,
         .answer = true},
        {.name = "hard link across devices",
         .kind = LINK,
         .sources = {"a.txt"},
         .destination = "mnt",
         .coreutils = "ln a.txt mnt",
         .lines = "NG A007\n",
         .crossDevice = true},
        {.name = "symbolic link, absolute target",
         .kind = LINK,
         .sources = {"{ROOT}/a.txt"},
         .destination = "d/s",
         .coreutils = "ln -s {ROOT}/a.txt d/s",
         .lines = "OK 0000\n",
         .symbolic = true},
        {.name = "symbolic links into a directory",
         .kind = LINK,
         .sources = {"{ROOT}/a.txt", "{ROOT}/b.txt"},
         .destination = "e",
         .coreutils = "ln -s {ROOT}/a.txt {ROOT}/b.txt e",
         .lines = "OK 0000\nOK 0000\n",
         .symbolic = true},
        {.name = "relative symbolic link (ours is given the relative text)",
         .kind = LINK,
         .sources = {"../a.txt"},
         .destination = "d/r",
         .coreutils = "ln -sr a.txt d/r",
         .lines = "OK 0000\n",
         .symbolic = true},
        {.name = "relative symbolic link expanded to an absolute one",
         .kind = LINK,
         .sources = {"d/x.txt"},
         .destination = "e/abs",
         .coreutils = "ln -s {ROOT}/d/x.txt e/abs",
         .lines = "OK 0000\n",
         .symbolic = true,
         .expand = true},
        {.name = "dangling symbolic link",
         .kind = LINK,
         .sources = {"none.txt"},
         .destination = "d/dangling",
         .coreutils = "ln -s none.txt d/dangling",
         .lines = "OK 0000\n",
         .symbolic = true},
        {.name = "symbolic link replacing with force",
         .kind = LINK,
         .sources = {"../a.txt"},
         .destination = "d/x.txt",
         .coreutils = "ln -sf ../a.txt d/x.txt",
         .lines = "OK 0000\n",
         .force = true,
         .symbolic = true},
        {.name = "symbolic link onto an existing name without force",
         .kind = LINK,
         .sources = {"../a.txt"},
         .destination = "d/x.txt",
         .coreutils = "ln -s ../a.txt d/x.txt",
         .lines = "NG A002\n",
         .symbolic = true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Fresh trees for each row, as a run changes its tree and the next row counts on the files
        // being where the constructor put them.
        Fixture ours(row.crossDevice);
        Fixture gnu(row.crossDevice);
        // Both trees need the mount: with one alone, the two sides would be given different tasks.
        if (row.crossDevice && !(ours.mounted() && gnu.mounted())) {
            std::printf("skipped (no tmpfs mount here): %s\n", row.name);
            // Goes on with the next row; GTEST_SKIP would leave the whole test and drop the rows
            // that need no mount.
            continue;
        }
        // Must be taken before the run, as it is what an UNCHANGED row is held against afterwards.
        const std::string before = zyrtest::treeWithLinkGroups(ours.root());
        auto options = optionsFor(row);
        zyrrenamelinktest::offerDefaults(*options);
        // Our sources get our root and the command below gets the other one, so an absolute link
        // points into its own tree on either side.
        for (const auto& source : row.sources) options->addSource(rooted(source, ours.root()));
        options->setDestination(row.destination);
        Lines lines(row.kind);
        Answers answers;
        // A row without an answer says no; should a question come up all the same, the count below
        // gives it away.
        answers.answer = row.answer.value_or(false);
        const uint16_t code = run(row.kind, *options, ours.root(), lines, answers);
        EXPECT_EQ(outcomes(lines.text()), row.lines);
        // The exit code falls back on the most telling reason of the files.
        EXPECT_EQ(code, std::stoi(row.lines.substr(row.lines.size() - 5, 4), nullptr, 16));
        // Shows that force, no overwrite and the plain rows ask nothing, and that an interactive
        // row asks once for its one existing target.
        EXPECT_EQ(answers.asked, row.answer.has_value() ? 1 : 0);
        // The parentheses make a subshell, so the redirection covers a whole pipe such as "echo y
        // | mv -i a.txt b.txt", and an "exit 0" in a row ends no more than that subshell.
        const std::string command =
            "cd '" + gnu.root() + "' && (" + rooted(row.coreutils, gnu.root()) + ") 2>/dev/null";
        (void)std::system(command.c_str());
        EXPECT_EQ(zyrtest::treeWithLinkGroups(ours.root()),
                  row.tree == Tree::SAME ? zyrtest::treeWithLinkGroups(gnu.root()) : before);
        if (row.tree == Tree::UNCHANGED) {
            // Keeps the deliberate differences honest: should coreutils leave the tree alone as
            // well, the row would no longer show a difference and belongs under SAME.
            EXPECT_NE(zyrtest::treeWithLinkGroups(gnu.root()), before) << "coreutils differs no more";
        }
    }
}

TEST(ZyrdiRenameLinkEndToEnd, AResultLineNamesTheSourceAsGiven) {
    zyrsesstest::BothSidesSystemScope system;
    Fixture fixture(false);
    _zyr::node::ZyrnInitiatorRenameProperties options;
    zyrrenamelinktest::offerDefaults(options);
    // An absolute source beside a relative destination: the line must repeat the absolute path and
    // not shorten it to the working directory.
    options.addSource(fixture.root() + "/a.txt");
    options.setDestination("moved.txt");
    Lines lines(RENAME);
    Answers answers;
    EXPECT_EQ(run(RENAME, options, fixture.root(), lines, answers), 0);
    EXPECT_EQ(lines.text(), "OK 0000 FM 00000001 " + fixture.root() + "/a.txt\n");
}

// The requesting side takes a file as accepted before its answer leaves, so
// that the owning side's report, however soon it comes back, finds the file
// accepted and still there. The listener holds the file responder as it
// tells the file accepted, before that step's event is made, until the
// file has ended or for two seconds at most: had the answer gone first, the
// report would complete and free the file during the hold, and the step
// would be told after the file's end, of a record already freed.
TEST(ZyrdiRenameLinkEndToEnd, AFileIsTakenAsAcceptedBeforeItsAnswerLeaves) {
    // One object is both the confirmation handler and the event listener, so the thread seen while
    // answering the question can be recognised when the steps are told. Its fields are shared
    // between threads, hence the lock around each access during the run.
    struct HoldingResponder : Answers, VuriRenameLinkEventListener {
        std::optional<bool> confirm(const responder::ZyrdrRenameLinkConfirmationEvent& event) override {
            std::lock_guard<std::mutex> guard(lock);
            // Until this is set the id belongs to no thread, so a step told before the question,
            // "confirming" among them, passes without a hold.
            responderThread = std::this_thread::get_id();
            return Answers::confirm(event);
        }
        // Asked on the responder's thread just before it tells the step.
        bool followsSteps() const override {
            std::unique_lock<std::mutex> guard(lock);
            // Just the first call on the responder's thread after the question is held. Other
            // threads must pass at once, or the hold would stop the very report it waits for.
            if (held || std::this_thread::get_id() != responderThread) return true;
            // Set before the wait, which gives up the lock: a call coming in meanwhile must not
            // start a second hold.
            held = true;
            // Waiting releases the lock, so note() can add steps from another thread and wake this
            // one. The result is true only if "completed" arrives within the two seconds; when all
            // is well the wait runs to its end, so this test takes at least that long.
            endedWhileHeld = ended.wait_for(guard, std::chrono::seconds(2),
                                            [&] { return !steps.empty() && steps.back() == "completed"; });
            return true;
        }
        void fileOnConfirming(const VuriRenameLinkFileEvent&) override { note("confirming"); }
        void fileOnAccepted(const VuriRenameLinkFileEvent&) override { note("accepted"); }
        void fileOnNotifying(const VuriRenameLinkFileEvent&) override { note("notifying"); }
        void fileOnCompleted(const VuriRenameLinkFileEvent&) override { note("completed"); }
        // Rejected and failed files are noted too, so a run that goes wrong shows its real path in
        // the comparison of the steps.
        void fileOnRejected(const VuriRenameLinkFileEvent&) override { note("rejected"); }
        void fileOnError(const VuriRenameLinkFileEvent&) override { note("error"); }
        void note(const char* step) {
            std::lock_guard<std::mutex> guard(lock);
            // The step is added under the lock before the wake-up, so the held thread finds it
            // when it looks at the list again.
            steps.push_back(step);
            ended.notify_all();
        }

        // Mutable, as are the condition and the two flags, because followsSteps is const and yet
        // has to lock, wait and record the hold.
        mutable std::mutex lock;
        mutable std::condition_variable ended;
        std::thread::id responderThread;
        mutable bool held = false;
        mutable bool endedWhileHeld = false;
        std::vector<std::string> steps;
    };
    // The default listener answers for the steps while it writes them.
    if (SEFOLogWritesDebug()) GTEST_SKIP() << "the steps' DEBUG lines are written";
    zyrsesstest::BothSidesSystemScope system;
    Fixture fixture(false);
    // The question runs on the responder's thread, which the listener
    // then knows.
    _zyr::node::ZyrnInitiatorRenameProperties options;
    renameAOntoBAsked(options);
    Lines lines(RENAME);
    HoldingResponder responding;
    responding.answer = true;
    // The listener is declared before this set, which keeps a pointer to it, and so outlives it.
    // The other listeners stay null.
    _zyr::node::ZyrnRenameLinkListeners listeners(
        RENAME, nullptr, &responding, nullptr,
        _zyr::node::ZyrnListeners(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr));
    EXPECT_EQ(run(RENAME, options, fixture.root(), lines, responding, &listeners), 0);
    // Without a hold endedWhileHeld would stay false and the next check would pass having shown
    // nothing, so the test stops here.
    ASSERT_TRUE(responding.held) << "the responder told no step on its own thread";
    EXPECT_FALSE(responding.endedWhileHeld) << "the file ended before the responder had taken it as accepted";
    // The whole list is compared, so a step told twice, left out or out of order fails, and so
    // does one told after "completed".
    EXPECT_EQ(responding.steps, (std::vector<std::string>{"confirming", "accepted", "notifying", "completed"}));
    EXPECT_EQ(lines.text(), "OK 0000 FM 00000001 a.txt\n");
    EXPECT_EQ(firstLine(fixture.root() + "/b.txt"), "a");
}

// Sources too many for the opening REQUEST follow in trailing REQUESTs: each
// one is renamed or linked into the directory, and has its line.
TEST(ZyrdiRenameLinkEndToEnd, SourcesBeyondTheOpeningRequestFollowInTrailingRequests) {
    zyrsesstest::BothSidesSystemScope system;
    // With an index of up to three digits a name has at most 203 characters, within the usual
    // limit of 255 for one file name. Long names fill the opening request with far fewer files
    // than short ones would.
    const std::string name(200, 's');
    constexpr int COUNT = 800;  // about 160 KB of paths
    for (const VuriRenameLinkKind kind : {RENAME, LINK}) {
        SCOPED_TRACE(kind == RENAME ? "rename" : "link");
        Fixture fixture(false);
        ASSERT_EQ(::mkdir((fixture.root() + "/many").c_str(), 0755), 0);
        // No flag is set, so the link round makes hard links, and neither round replaces a file or
        // asks.
        auto options = optionsFor({.kind = kind});
        zyrrenamelinktest::offerDefaults(*options);
        for (int i = 0; i < COUNT; ++i) {
            const std::string source = "many/" + name + std::to_string(i);
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the operation starts.
            std::ofstream(fixture.root() + "/" + source) << i;
            options->addSource(source);
        }
        options->setDestination("e");
        Lines lines(kind);
        Answers answers;
        EXPECT_EQ(run(kind, *options, fixture.root(), lines, answers), 0);
        // One line for each source, whichever request carried it: a lost trailing request would
        // leave fewer than 800.
        EXPECT_EQ(lines.size(), static_cast<size_t>(COUNT));
        for (int i = 0; i < COUNT; ++i) {
            struct stat st {};
            EXPECT_EQ(::stat((fixture.root() + "/e/" + name + std::to_string(i)).c_str(), &st), 0) << i;
            // The old name must be gone after a rename and still there after a link; comparing the
            // two truth values covers both kinds in one check.
            EXPECT_EQ(::stat((fixture.root() + "/many/" + name + std::to_string(i)).c_str(), &st) == 0, kind == LINK)
                << i;
        }
    }
}

// Under a document root, the source swapped for a link to itself while the
// question about its target waits: the rename fails as a file not found,
// in its line, not as an internal error, and the target stays.
TEST(ZyrdiRenameLinkEndToEnd, ASourceSwappedForALoopOfLinksWhileAskedIsNotFound) {
    // Uses the question as a hook: it comes after the source and the target have been looked at
    // and before the rename is done, so the swap falls between the two.
    struct SwapThenYes : Answers {
        std::optional<bool> confirm(const responder::ZyrdrRenameLinkConfirmationEvent& event) override {
            // The link's text is relative to its own directory, so a.txt points to itself and
            // following it fails with ELOOP. If the file cannot be removed no link is tried, and
            // swapped stays false.
            swapped = ::unlink(source.c_str()) == 0 && ::symlink("a.txt", source.c_str()) == 0;
            return Answers::confirm(event);
        }
        std::string source;
        bool swapped = false;
    };
    zyrsesstest::BothSidesSystemScope system;
    Fixture fixture(false);
    _zyr::node::ZyrnResponderProperties owning;
    // The root spans the whole fixture with the same flags that the full-rights roots get in the
    // next test, so the failure comes from the swap and not from a missing right.
    owning.addDocumentRootProperty("root", fixture.root(), false, true, true, true, true);
    _zyr::node::ZyrnInitiatorRenameProperties options;
    renameAOntoBAsked(options);
    Lines lines(RENAME);
    SwapThenYes answers;
    answers.answer = true;
    answers.source = fixture.root() + "/a.txt";
    // Called directly because run() has no way to pass the owning side's settings.
    const uint16_t code = zyrrenamelinktest::runOverLoopback(
        RENAME, options, fixture.root(), {.confirmation = &answers, .output = &lines, .responder = &owning});
    // Without the swap this would be an ordinary rename that succeeds, and the checks below would
    // mislead.
    ASSERT_TRUE(answers.swapped);
    EXPECT_EQ(code, VuriRenameLinkReasons::REASON_FILE_NOT_FOUND);
    EXPECT_EQ(lines.text(), "NG A001 FM 00000001 a.txt\n");
    // The user had agreed to replace b.txt, so its old content shows that the failed rename did
    // not remove the target first.
    EXPECT_EQ(firstLine(fixture.root() + "/b.txt"), "b");
}

// Two roots: d granting reading alone, e and f everything. A move or a
// hard link between roots of other rights took the file out of the one
// that grants no change (x.txt went from d), or gave it a name in a root
// of other rights; between roots of the same rights, and within one, they
// go on as before.
TEST(ZyrdiRenameLinkEndToEnd, AMoveOrHardLinkBetweenRootsOfOtherRightsIsRefused) {
    struct Row {
        const char* name;
        VuriRenameLinkKind kind;
        const char* source;
        const char* destination;
        bool symbolic;
        uint16_t code;
        // In a refused row this is the name that must not have appeared: the hard link out of d
        // lists e/hx.txt here.
        const char* gone;   // what the run takes away, "" for nothing
        const char* there;  // what it leaves, "" for nothing
    };
    // The symbolic link into d goes through although a hard link is refused: it holds only a path
    // and gives the file no further name. Its source "../d/x.txt" is relative to e, where the link
    // lies.
    const Row rows[] = {
        {"move out of the reading root", RENAME, "d/x.txt", "e/x.txt", false, 0xA003, "", "d/x.txt"},
        {"hard link out of the reading root", LINK, "d/x.txt", "e/hx.txt", false, 0xA003, "e/hx.txt", "d/x.txt"},
        {"move into the reading root", RENAME, "e/n.txt", "d/n.txt", false, 0xA003, "d/n.txt", "e/n.txt"},
        {"move between roots of one kind", RENAME, "e/n.txt", "f/n.txt", false, 0, "e/n.txt", "f/n.txt"},
        {"hard link between roots of one kind", LINK, "e/n.txt", "f/h.txt", false, 0, "", "f/h.txt"},
        {"move within a root", RENAME, "e/n.txt", "e/m.txt", false, 0, "e/n.txt", "e/m.txt"},
        {"symbolic link to the reading root", LINK, "../d/x.txt", "e/s.txt", true, 0, "", "e/s.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zyrsesstest::BothSidesSystemScope system;
        Fixture fixture(false);
        // The fixture leaves e empty, so the rows that start in a full-rights root need this file.
        std::ofstream(fixture.root() + "/e/n.txt") << "n\n";
        _zyr::node::ZyrnResponderProperties owning;
        // The flags of d differ from those of e and f, which are alike: d to e is thus a pair with
        // other rights, and e to f a pair with the same.
        owning.addDocumentRootProperty("pub", fixture.root() + "/d", false, true, false, false, false);
        owning.addDocumentRootProperty("in", fixture.root() + "/e", false, true, true, true, true);
        owning.addDocumentRootProperty("more", fixture.root() + "/f", false, true, true, true, true);
        std::unique_ptr<_zyr::node::ZyrnInitiatorRenameLinkProperties> options =
            optionsFor({.kind = row.kind, .symbolic = row.symbolic});
        zyrrenamelinktest::offerDefaults(*options);
        options->addSource(row.source);
        options->setDestination(row.destination);
        Lines lines(row.kind);
        Answers answers;
        const uint16_t code = zyrrenamelinktest::runOverLoopback(
            row.kind, *options, fixture.root(), {.confirmation = &answers, .output = &lines, .responder = &owning});
        EXPECT_EQ(code, row.code);
        struct stat st {};
        // lstat looks at the name itself, so even a dangling link left behind would count as
        // present. An empty string means that the row has nothing to check here.
        if (*row.gone) EXPECT_NE(::lstat((fixture.root() + "/" + row.gone).c_str(), &st), 0) << row.gone;
        // Again the name itself: e/s.txt counts as made whether or not its target can be reached.
        EXPECT_EQ(::lstat((fixture.root() + "/" + row.there).c_str(), &st), 0) << row.there;
    }
}

}  // namespace zyrdi_rename_link_end_to_end_test
