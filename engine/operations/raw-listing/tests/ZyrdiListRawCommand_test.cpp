// The accepting side's ls: which option texts it takes, how the child runs
// (its paths after "--", its error lines in its output where it wrote them,
// its exit code, no descriptor of ours; seeing only the roots, the same
// listing and nothing outside), and the requesting side's default output,
// which escapes what would drive a terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/operations/raw-listing/initiator/ZyrdiListRawCommand.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawOptions.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawView.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawOutputListener.h"
#include "engine/operations/tests/OutputLogFile.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrdi_list_raw_command_test {

using _zyr::driver::listraw::initiator::ZyrdiListRawCommand;
using _zyr::driver::listraw::initiator::ZyrdiListRawOptions;

TEST(ZyrdiListRawOptions, TakesDisplayOptionsOnly) {
    struct Row {
        const char* text;
        bool taken;
        const char* refused;
    };
    const Row rows[] = {
        {"-al --full-time --group-directories-first", true, ""},
        {"", true, ""},
        {"  -l\t-h  ", true, ""},
        {"-lRtr --sort=size --time-style=long-iso --quoting-style=c", true, ""},
        {"--classify --classify=never --indicator-style=slash", true, ""},
        {"-L", false, "-L"},
        {"-la -lL", false, "-lL"},
        {"--dereference", false, "--dereference"},
        {"-w 80", false, "-w"},
        {"--hide=*", false, "--hide=*"},
        {"--time-style=+%Y", false, "--time-style=+%Y"},
        {"--sort", false, "--sort"},
        {"--full", false, "--full"},
        {"--", false, "--"},
        {"-", false, "-"},
        {"-l path", false, "path"},
        {"--color=always", false, "--color=always"},
        {"--zero", false, "--zero"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::vector<std::string> words;
        std::string refused;
        EXPECT_EQ(ZyrdiListRawOptions::read(row.text, words, refused), row.taken);
        if (!row.taken) {
            EXPECT_EQ(refused, row.refused);
            EXPECT_TRUE(words.empty());
        }
    }
    std::vector<std::string> words;
    std::string refused;
    ASSERT_TRUE(ZyrdiListRawOptions::read(" -al\t--full-time ", words, refused));
    EXPECT_EQ(words, (std::vector<std::string>{"-al", "--full-time"}));
    EXPECT_FALSE(ZyrdiListRawOptions::read(std::string("-l\0L", 4), words, refused));
}

// Everything the child printed and its exit code.
std::pair<std::string, uint16_t> run(const std::string& directory, const std::vector<std::string>& options,
                                     const std::vector<std::string>& paths) {
    ZyrdiListRawCommand command(directory, options, paths);
    std::string out;
    while (command.read(out, 1000)) {}
    return {out, command.wait()};
}

TEST(ZyrdiListRawCommand, RunsLsWithItsPathsAfterTheOptions) {
    zyrtest::TempDir dir;
    dir.write("-l", "x");
    dir.write("a", "y");
    // After "--" a name like an option is a path; the error line comes
    // where ls wrote it, before the listing, and ls's exit code stays.
    const auto [out, code] = run(dir.path(), {"-1"}, {"missing", "-l", "a"});
    EXPECT_EQ(out, "ls: cannot access 'missing': No such file or directory\n-l\na\n");
    EXPECT_EQ(code, 2);
    EXPECT_EQ(run(dir.path(), {}, {}), std::make_pair(std::string("-l\na\n"), uint16_t{0}));
}

// The child holds its standard descriptors and the directory it reads,
// nothing this process had open (here one that would survive an exec).
TEST(ZyrdiListRawCommand, GetsNoDescriptorOfOurs) {
    const int inherited = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inherited, 0);
    ASSERT_GT(inherited, 2);
    const auto [out, code] = run("/", {"-1"}, {"/proc/self/fd/"});
    ::close(inherited);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out, "0\n1\n2\n3\n");
}

// A child that cannot run ls at all fails the listing with the reason of
// the step that failed, as a failed fork does, never as an exit code ls
// itself might have given.
TEST(ZyrdiListRawCommand, AChildThatCannotRunLsFailsWithItsReason) {
    zyrtest::TempDir dir;
    dir.write("file", "x");
    const struct {
        std::string directory;
        int error;
    } rows[] = {{dir.file("missing"), ENOENT}, {dir.file("file"), ENOTDIR}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.directory);
        try {
            ZyrdiListRawCommand command(row.directory, {"-1"}, {});
            std::string out;
            while (command.read(out, 1000)) {}
            ADD_FAILURE() << "ran, exit code " << command.wait() << ", output '" << out << "'";
        } catch (const sefo::_rt::SefoStdException& e) {
            EXPECT_EQ(e.getErrorCode(), row.error);
        }
    }
}

// Run by root for a user, ls lists only what that user may read.
TEST(ZyrdiListRawCommand, RunsAsTheSessionsUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    zyrtest::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string closed = dir.file("closed");
    ASSERT_EQ(::mkdir(closed.c_str(), 0700), 0);
    dir.write("closed/secret", "x");
    const ZyrdiListRawCommand::Identity nobody{65534, 65534, {65534}};
    ZyrdiListRawCommand command(dir.path(), {"-1"}, {"closed"}, &nobody);
    std::string out;
    while (command.read(out, 1000)) {}
    EXPECT_EQ(out, "ls: cannot open directory 'closed': Permission denied\n");
    EXPECT_EQ(command.wait(), 2);
    EXPECT_EQ(run(dir.path(), {"-1"}, {"closed"}), std::make_pair(std::string("secret\n"), uint16_t{0}));
}

// Given the directories it may list beneath, ls lists none outside them,
// not even through a link that it looks up itself, and says so in its own
// line; what lies beneath them it lists as ever. Where it sees nothing
// but them, the link leads nowhere and is listed by its name.
TEST(ZyrdiListRawCommand, ListsNoDirectoryOutsideTheGivenOnes) {
    if (::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) < 0)
        GTEST_SKIP() << "no Landlock in this kernel";
    zyrtest::TempDir dir;
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "cd \"$1\" && mkdir -p root/sub outside && echo s > root/sub/s && "
                                   "echo o > outside/secret && ln -s ../outside root/away",
                                   "sh", dir.path()})
                  .status,
              0);
    const std::string root = dir.file("root");
    ZyrdiListRawCommand command(root, {"-1"}, {"away", "sub"}, nullptr, ZyrdiListRawCommand::RUN_TIME_SECONDS_, {root});
    std::string out;
    while (command.read(out, 1000)) {}
    const bool view = _zyr::driver::listraw::initiator::ZyrdiListRawView::available();
    EXPECT_EQ(out, view ? "away\n\nsub:\ns\n" : "ls: cannot open directory 'away': Permission denied\nsub:\ns\n");
    EXPECT_EQ(command.wait(), view ? 0 : ZyrdiListRawCommand::EXIT_TROUBLE_);
}

// Listings whose ls sees only the root: beneath root/ct a tree of every
// kind of name and entry and owners besides root; links out of the root
// beside it, and a folder outside.
class ZyrdiListRawCommandSeeingOnlyTheRoot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!_zyr::driver::listraw::initiator::ZyrdiListRawView::available())
            GTEST_SKIP() << "no view of the roots alone here (needs root and mount namespaces)";
        // The session's user must reach the root to list in it.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                       "cd \"$1\" && mkdir -p root/ct/sub/deeper outside && echo o > outside/secret && "
                                       "cd root/ct && echo a > a && echo 'b b' > 'a b  c' && printf n > \"$(printf "
                                       "'new\\nline')\" && printf x > \"$(printf 'bad\\377name')\" && echo d > -rf && "
                                       "echo s > sub/s && ln sub/s sub/hard && ln -s sub link && ln -s nowhere "
                                       "dangling && mkdir -m 0700 closed && chown 65534:65534 a sub/deeper && cd .. && "
                                       "ln -s \"$1/outside\" away && ln -s ../outside up",
                                       "sh", dir.path()})
                      .status,
                  0);
    }

    zyrtest::TempDir dir;
    const std::string root = dir.file("root");
};

// With the view of the root alone, ls prints byte for byte what it prints
// without, for everything beneath the root: names of every kind, several
// paths, sorting, quoting, recursion, owners, link counts, a missing path
// and ".." within the root, as root and as a user of the session.
TEST_F(ZyrdiListRawCommandSeeingOnlyTheRoot, PrintsWhatLsPrints) {
    const ZyrdiListRawCommand::Identity nobody{65534, 65534, {65534}};
    struct Row {
        std::vector<std::string> options;
        std::vector<std::string> paths;
        const ZyrdiListRawCommand::Identity* identity;
    };
    const std::vector<Row> rows = {
        {{"-al", "--full-time", "--group-directories-first"}, {"ct"}, nullptr},
        {{"-lR"}, {"ct"}, nullptr},
        {{"-1", "--sort=width"}, {"ct"}, nullptr},
        {{"-li", "--sort=version", "--quoting-style=c"},
         {"ct/sub", "ct/new\nline", "ct/a b  c", "ct/-rf", "ct"},
         nullptr},
        {{"-ld"}, {"ct/missing", "ct/sub/..", "ct/link/", "ct/bad\377name"}, nullptr},
        {{"-lStr", "--time=ctime"}, {"ct", "ct/sub"}, nullptr},
        {{"-alR"}, {"ct/sub", "ct/closed"}, &nobody},
        {{}, {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.options) + " " + ::testing::PrintToString(row.paths));
        std::string seen[2];
        uint16_t codes[2] = {};
        for (int confined = 0; confined < 2; ++confined) {
            ZyrdiListRawCommand command(root, row.options, row.paths, row.identity,
                                        ZyrdiListRawCommand::RUN_TIME_SECONDS_,
                                        confined ? std::vector<std::string>{root} : std::vector<std::string>{});
            while (command.read(seen[confined], 1000)) {}
            codes[confined] = command.wait();
        }
        EXPECT_EQ(seen[1], seen[0]);
        EXPECT_EQ(codes[1], codes[0]);
    }
}

// Seeing only the root, ls finds nothing through a link out of it, nor
// through ".." above it, nor in a folder outside that a path goes up from
// again, as though nothing were there; a link to outside is listed as it
// stands, with no sign of what it leads to.
TEST_F(ZyrdiListRawCommandSeeingOnlyTheRoot, FindsNothingOutside) {
    ZyrdiListRawCommand command(
        root, {"-ldF"},
        {"away/secret", "up/secret", "../outside/secret", "ct/link/../../away/../up/", "../outside/../root/ct", "away"},
        nullptr, ZyrdiListRawCommand::RUN_TIME_SECONDS_, {root});
    std::string out;
    while (command.read(out, 1000)) {}
    EXPECT_EQ(command.wait(), 2);
    const std::string missing = ": No such file or directory\n";
    const size_t away = out.find("away -> ");
    ASSERT_NE(away, std::string::npos) << out;
    EXPECT_EQ(out.substr(0, out.rfind('\n', away) + 1),
              "ls: cannot access 'away/secret'" + missing + "ls: cannot access 'up/secret'" + missing +
                  "ls: cannot access '../outside/secret'" + missing + "ls: cannot access 'ct/link/../../away/../up/'" +
                  missing + "ls: cannot access '../outside/../root/ct'" + missing);
    EXPECT_EQ(out.substr(away), "away -> " + dir.file("outside") + "\n");
}

// A run past its time is killed and reaped, and says so.
TEST(ZyrdiListRawCommand, ARunPastItsTimeIsKilled) {
    ZyrdiListRawCommand command("/", {"-lR"}, {"/proc", "/sys"}, nullptr, 0);
    std::string out;
    EXPECT_FALSE(command.read(out, 1000));
    EXPECT_TRUE(command.wasKilled());
    EXPECT_EQ(command.wait(), ZyrdiListRawCommand::EXIT_TROUBLE_);
}

TEST(ZyrdrListRawOutputListenerImpl, EscapesWhatWouldDriveATerminal) {
    zyrtest::TempDir dir;
    transfertest::OutputLogFile log(dir, "out.log");
    _zyr::driver::listraw::responder::ZyrdrListRawOutputListenerImpl output(log.handle());
    output.onStarted();
    output.onLineTextReceived("-rw-r--r-- 1 a a 0 \x1b[2Jname", true);
    output.onLineTextReceived("a pie", false);
    output.onLineTextReceived("ce", true);
    output.onExitNotified(2);
    const std::vector<std::string> lines = transfertest::linesOf(log.text());
    EXPECT_EQ(lines, (std::vector<std::string>{"zyr-ls starts :", "-rw-r--r-- 1 a a 0 \\#033[2Jname", "a piece", "",
                                               "ExitCode : 2"}));
}

}  // namespace zyrdi_list_raw_command_test
