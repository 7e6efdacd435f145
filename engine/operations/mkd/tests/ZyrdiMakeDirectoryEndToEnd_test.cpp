// Make-directories over a client and a server session joined by the
// in-process loop-back, judged against GNU mkdir on the same trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/operations/mkd/tests/VuriMakeDirectoryLoopback.h"
#include "engine/operations/tests/LinesBySequence.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FileTree.h"
#include "testsupport/TempDir.h"

namespace zyrdi_make_directory_end_to_end_test {

using _zyr::driver::mkd::interaction::ZyrdrMakeDirectoryOutputListener;
using _zyr::driver::mkd::interaction::ZyrdrMakeDirectoryOutputLog;

// The result lines, in the order of the directories' sequences.
struct Lines : ZyrdrMakeDirectoryOutputListener, zyroperationtest::LinesBySequence {
    void onDirectory(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason,
                     const std::string& path) override {
        add(sequence, ZyrdrMakeDirectoryOutputLog::line(status, reason, sequence, path));
    }
    // "%s %04X" of each line, one a line.
    std::string outcomes() const { return joined(7); }
};

// The same small tree for us and for GNU mkdir: a directory with a file, a
// file at the top, a link to the directory and a dangling link.
class Fixture {
public:
    Fixture() {
        const std::string make = "cd '" + _dir.path() +
                                 "' && mkdir d && echo x > d/x.txt && echo f > f.txt && ln -s d dl && "
                                 "ln -s none dangling";
        EXPECT_EQ(std::system(make.c_str()), 0);
    }
    const std::string& root() const { return _dir.path(); }

private:
    zyrtest::TempDir _dir;
};

struct Case {
    const char* name;
    std::vector<std::string> paths;
    bool parents = false;
    const char* gnu;    // run in the fixture's root
    std::string lines;  // "%s %04X" of each directory, one a line
    uint16_t exit = 0;
};

TEST(ZyrdiMakeDirectoryEndToEnd, MakesTheTreesGnuMkdirMakes) {
    zyrsesstest::BothSidesSystemScope system;
    ::umask(022);
    const std::vector<Case> cases = {
        {.name = "one directory", .paths = {"n"}, .gnu = "mkdir n", .lines = "OK 0000\n"},
        {.name = "several, in order, one below another",
         .paths = {"a", "a/b", "d/c"},
         .gnu = "mkdir a a/b d/c",
         .lines = "OK 0000\nOK 0000\nOK 0000\n"},
        {.name = "missing parent without parents",
         .paths = {"p/q"},
         .gnu = "mkdir p/q",
         .lines = "NG 2C05\n",
         .exit = 0x2C05},
        {.name = "missing parents made",
         .paths = {"p/q/r"},
         .parents = true,
         .gnu = "mkdir -p p/q/r",
         .lines = "OK 0000\n"},
        // Deliberate difference: an existing directory is reported (OK A002)
        // and kept as the exit code, where GNU mkdir -p exits 0.
        {.name = "existing directory with parents",
         .paths = {"d"},
         .parents = true,
         .gnu = "mkdir -p d",
         .lines = "OK A002\n",
         .exit = 0xA002},
        {.name = "existing directory", .paths = {"d"}, .gnu = "mkdir d", .lines = "OK A002\n", .exit = 0xA002},
        {.name = "link to a directory counts as one",
         .paths = {"dl"},
         .parents = true,
         .gnu = "mkdir -p dl",
         .lines = "OK A002\n",
         .exit = 0xA002},
        {.name = "through a link to a directory",
         .paths = {"dl/new/deep"},
         .parents = true,
         .gnu = "mkdir -p dl/new/deep",
         .lines = "OK 0000\n"},
        {.name = "over an existing file: not a directory",
         .paths = {"f.txt"},
         .gnu = "mkdir f.txt",
         .lines = "NG A00A\n",
         .exit = 0xA00A},
        {.name = "below an existing file",
         .paths = {"f.txt/x"},
         .parents = true,
         .gnu = "mkdir -p f.txt/x",
         .lines = "NG A00A\n",
         .exit = 0xA00A},
        {.name = "over a dangling link",
         .paths = {"dangling"},
         .parents = true,
         .gnu = "mkdir -p dangling",
         .lines = "NG A00A\n",
         .exit = 0xA00A},
        {.name = "below a dangling link: its target is never made",
         .paths = {"dangling/x"},
         .parents = true,
         .gnu = "mkdir -p dangling/x",
         .lines = "NG A00A\n",
         .exit = 0xA00A},
        {.name = "a failure among successes",
         .paths = {"ok1", "f.txt", "ok2"},
         .gnu = "mkdir ok1 f.txt ok2",
         .lines = "OK 0000\nNG A00A\nOK 0000\n",
         .exit = 0xA00A},
        {.name = "home and dot components",
         .paths = {"~/h", "./d/../dd"},
         .parents = true,
         .gnu = "mkdir -p h dd",
         .lines = "OK 0000\nOK 0000\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Fixture ours;
        Fixture gnu;
        _zyr::node::ZyrnInitiatorMakeDirectoryProperties options;
        zyroperationtest::offerDefaults(options);
        options.setParents(row.parents);
        for (const auto& path : row.paths) options.addPath(path);
        Lines lines;
        uint16_t code = 0xFFFF;
        try {
            code = zyrmkdtest::runOverLoopback(options, ours.root(), &lines);
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(lines.outcomes(), row.lines);
        EXPECT_EQ(code, row.exit);
        (void)std::system(("cd '" + gnu.root() + "' && (" + row.gnu + ") 2>/dev/null").c_str());
        EXPECT_EQ(zyrtest::treeWithOwners(ours.root()), zyrtest::treeWithOwners(gnu.root()));
    }
}

TEST(ZyrdiMakeDirectoryEndToEnd, AResultLineNamesThePathAsGivenEscaped) {
    zyrsesstest::BothSidesSystemScope system;
    Fixture fixture;
    _zyr::node::ZyrnInitiatorMakeDirectoryProperties options;
    zyroperationtest::offerDefaults(options);
    options.addPath("new\nline");
    Lines lines;
    EXPECT_EQ(zyrmkdtest::runOverLoopback(options, fixture.root(), &lines), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.first(), "OK 0000 DC 00000001 new\\#012line");
    struct stat st {};
    EXPECT_EQ(::stat((fixture.root() + "/new\nline").c_str(), &st), 0);
}

// Paths too many for the opening REQUEST follow in trailing REQUESTs, all
// made, in order.
TEST(ZyrdiMakeDirectoryEndToEnd, PathsBeyondTheOpeningRequestFollowInTrailingRequests) {
    zyrsesstest::BothSidesSystemScope system;
    Fixture fixture;
    _zyr::node::ZyrnInitiatorMakeDirectoryProperties options;
    zyroperationtest::offerDefaults(options);
    const std::string name(200, 'n');
    constexpr int COUNT = 800;  // about 160 KB of paths
    for (int i = 0; i < COUNT; ++i) options.addPath(name + std::to_string(i));
    Lines lines;
    EXPECT_EQ(zyrmkdtest::runOverLoopback(options, fixture.root(), &lines), 0);
    EXPECT_EQ(lines.size(), static_cast<size_t>(COUNT));
    for (int i = 0; i < COUNT; ++i) {
        struct stat st {};
        EXPECT_EQ(::stat((fixture.root() + "/" + name + std::to_string(i)).c_str(), &st), 0) << i;
    }
}

// Nothing to make: the operation is not negotiated and nothing changes.
TEST(ZyrdiMakeDirectoryEndToEnd, NoPathIsNoOperation) {
    zyrsesstest::BothSidesSystemScope system;
    Fixture fixture;
    const std::string before = zyrtest::treeWithOwners(fixture.root());
    _zyr::node::ZyrnInitiatorMakeDirectoryProperties options;
    zyroperationtest::offerDefaults(options);
    Lines lines;
    EXPECT_THROW(zyrmkdtest::runOverLoopback(options, fixture.root(), &lines), std::runtime_error);
    EXPECT_EQ(zyrtest::treeWithOwners(fixture.root()), before);
}

// As a user without privileges the system's refusals are each directory's
// reason: one in a directory it may not write to and one behind a directory
// it may not search are denied (EACCES); one in its own directory is made.
TEST(ZyrdiMakeDirectoryEndToEnd, RefusalsOfTheSystemAreTheDirectoriesReasons) {
    uid_t uid = 0;
    gid_t gid = 0;
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", uid, gid)) GTEST_SKIP() << "needs root and nobody";
    Fixture fixture;
    const std::string r = fixture.root();
    ASSERT_EQ(::chmod(r.c_str(), 0755), 0);
    ASSERT_EQ(std::system(("cd '" + r + "' && mkdir mine closed && chown nobody mine && chmod 700 closed").c_str()), 0);
    const int status = zyrtest::inChild([&] {
        if (!zyrtest::becomeUser(uid, gid)) return 2;
        zyrsesstest::BothSidesSystemScope system;
        _zyr::node::ZyrnInitiatorMakeDirectoryProperties options;
        zyroperationtest::offerDefaults(options);
        for (const char* path : {"mine/new", "denied", "closed/new"}) options.addPath(path);
        Lines lines;
        const uint16_t code = zyrmkdtest::runOverLoopback(options, r, &lines);
        return code == 0xA003 && lines.outcomes() == "OK 0000\nNG A003\nNG A003\n" ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    struct stat st {};
    ASSERT_EQ(::stat((r + "/mine/new").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, uid);
    EXPECT_NE(::stat((r + "/denied").c_str(), &st), 0);
    EXPECT_NE(::stat((r + "/closed/new").c_str(), &st), 0);
}

}  // namespace zyrdi_make_directory_end_to_end_test
