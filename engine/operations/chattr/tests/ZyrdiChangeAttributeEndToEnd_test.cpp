// Change-attributes over a client and a server session joined by the
// in-process loop-back, judged against GNU chmod and chown on the same
// trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/operations/chattr/tests/VuriChangeAttributeLoopback.h"
#include "engine/operations/tests/LinesBySequence.h"
#include "engine/operations/tests/VuriHeardFiles.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FileTree.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/TreeWatch.h"

namespace zyrdi_change_attribute_end_to_end_test {

using _zyr::driver::chattr::interaction::ZyrdrChangeAttributeOutputListener;
using _zyr::driver::chattr::interaction::ZyrdrChangeAttributeOutputLog;
using _zyr::node::ZyrnInitiatorChangeAttributeProperties;

// The result lines, in the order of the files' sequences.
struct Lines : ZyrdrChangeAttributeOutputListener, zyroperationtest::LinesBySequence {
    void onFile(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path) override {
        add(sequence, ZyrdrChangeAttributeOutputLog::line(status, reason, sequence, path));
    }
    // "%s %04X" of each line, one a line.
    std::string outcomes() const { return joined(7); }
};

// The same tree for us and for GNU: a directory with a file, a
// subdirectory, links to a file and to a directory and a link back up (a
// cycle once links are followed), a file and links at the top, one of them
// dangling.
class Fixture {
public:
    Fixture() {
        const std::string make = "cd '" + _dir.path() +
                                 "' && mkdir -p d/sub && echo f > d/f && echo g > d/sub/g && ln -s f d/lf && "
                                 "ln -s sub d/ld && ln -s .. d/sub/up && echo t > top.txt && ln -s top.txt lt && "
                                 "ln -s d ldir && ln -s nowhere dangling && chmod 644 d/f d/sub/g top.txt";
        EXPECT_EQ(std::system(make.c_str()), 0);
    }
    const std::string& root() const { return _dir.path(); }

private:
    zyrtest::TempDir _dir;
};

// The switches of one row, as the test client sets them for its words.
struct Switches {
    bool recursive = false;
    bool noDereference = false;
    bool ignoreLink = false;
    bool followCmdLinkDir = false;
    bool followAll = false;
    bool noFollow = false;
};

struct Case {
    const char* name;
    std::vector<std::string> paths;
    Switches switches = {};
    std::optional<uint32_t> mode = std::nullopt;  // a substitute mode
    std::string modifiers = "";                   // else a chmod-style text
    std::optional<uint32_t> uid = std::nullopt;
    std::optional<uint32_t> gid = std::nullopt;
    const char* gnu;    // run in the fixture's root
    std::string lines;  // "%s %04X" of each file, one a line
};

void apply(const Case& row, ZyrnInitiatorChangeAttributeProperties& options) {
    options.setRecursive(row.switches.recursive);
    options.setNoDereference(row.switches.noDereference);
    options.setIgnoreLink(row.switches.ignoreLink);
    options.setFollowCmdLinkDir(row.switches.followCmdLinkDir);
    options.setFollowAll(row.switches.followAll);
    options.setNoFollow(row.switches.noFollow);
    if (row.mode) {
        options.setUsingModeSubstitute(true);
        options.setModesSubstitute(*row.mode);
    }
    options.setModeModifiers(row.modifiers);
    if (row.uid) {
        options.setUsingOwnerUidNumber(true);
        options.setUidNumber(*row.uid);
    }
    if (row.gid) {
        options.setUsingOwnerGidNumber(true);
        options.setGidNumber(*row.gid);
    }
    for (const auto& path : row.paths) options.addPath(path);
}

// chmod: links met in a walk are left alone and a named link's target
// changes (ignore_link); with -h the link itself (whose mode cannot change).
// chown: -R alone is -P (no_follow); -H follows named links to
// directories, -L every one; -h changes links themselves.
constexpr Switches CHMOD{.ignoreLink = true};
constexpr Switches CHMOD_R{.recursive = true, .ignoreLink = true};
constexpr Switches CHOWN{};
constexpr Switches CHOWN_H{.noDereference = true};
constexpr Switches CHOWN_R{.recursive = true, .noFollow = true};
constexpr Switches CHOWN_RH{.recursive = true, .followCmdLinkDir = true};
constexpr Switches CHOWN_RL{.recursive = true, .followAll = true};
constexpr Switches CHOWN_R_H{.recursive = true, .noDereference = true, .noFollow = true};
constexpr Switches CHOWN_RH_H{.recursive = true, .noDereference = true, .followCmdLinkDir = true};

TEST(ZyrdiChangeAttributeEndToEnd, ChangesTheTreesGnuChmodAndChownChange) {
    zyrsesstest::BothSidesSystemScope system;
    ::umask(022);
    if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
    const std::vector<Case> cases = {
        {.name = "chmod -R numeric",
         .paths = {"d"},
         .switches = CHMOD_R,
         .mode = 0750,
         .gnu = "chmod -R 750 d",
         .lines = "OK 0000\n"},
        {.name = "chmod -R several symbolic modifiers",
         .paths = {"d"},
         .switches = CHMOD_R,
         .modifiers = "u+x,g-w,o=",
         .gnu = "chmod -R u+x,g-w,o= d",
         .lines = "OK 0000\n"},
        {.name = "chmod -R a+rwX and a named link to a directory walked",
         .paths = {"ldir"},
         .switches = CHMOD_R,
         .modifiers = "a+rwX",
         .gnu = "chmod -R a+rwX ldir",
         .lines = "OK 0000\n"},
        {.name = "chmod of a named link changes its target",
         .paths = {"lt"},
         .switches = CHMOD,
         .mode = 0600,
         .gnu = "chmod 600 lt",
         .lines = "OK 0000\n"},
        {.name = "chmod -h of a link changes nothing",
         .paths = {"lt"},
         .switches = CHOWN_H,
         .mode = 0600,
         .gnu = "chmod -h 600 lt 2>/dev/null; exit 0",
         .lines = "OK 0000\n"},
        {.name = "chown -R (-P): links themselves",
         .paths = {"d", "ldir"},
         .switches = CHOWN_R,
         .uid = 1234,
         .gid = 5678,
         .gnu = "chown -R 1234:5678 d ldir",
         .lines = "OK 0000\nOK 0000\n"},
        {.name = "chown -R -H: a named link to a directory is walked",
         .paths = {"ldir"},
         .switches = CHOWN_RH,
         .uid = 1234,
         .gid = 5678,
         .gnu = "chown -R -H 1234:5678 ldir",
         .lines = "OK 0000\n"},
        // Deliberate difference: GNU reports the cycle and exits 1; here
        // the directory reached again is skipped and the file succeeds.
        {.name = "chown -R -L: every link followed, the cycle ends",
         .paths = {"d"},
         .switches = CHOWN_RL,
         .uid = 1234,
         .gid = 5678,
         .gnu = "chown -R -L 1234:5678 d 2>/dev/null; exit 0",
         .lines = "OK 0000\n"},
        {.name = "chown -h: the link itself",
         .paths = {"lt"},
         .switches = CHOWN_H,
         .uid = 1234,
         .gnu = "chown -h 1234 lt",
         .lines = "OK 0000\n"},
        {.name = "chown of a link: its target",
         .paths = {"lt"},
         .switches = CHOWN,
         .uid = 1234,
         .gnu = "chown 1234 lt",
         .lines = "OK 0000\n"},
        {.name = "chown -R -h of a named link to a directory: the link only",
         .paths = {"ldir"},
         .switches = CHOWN_R_H,
         .uid = 1234,
         .gnu = "chown -R -h 1234 ldir",
         .lines = "OK 0000\n"},
        {.name = "chown -R -H -h: the link and the tree below, not the directory",
         .paths = {"ldir"},
         .switches = CHOWN_RH_H,
         .uid = 1234,
         .gnu = "chown -R -H -h 1234 ldir",
         .lines = "OK 0000\n"},
        {.name = "chgrp -R",
         .paths = {"d"},
         .switches = CHOWN_R,
         .gid = 5678,
         .gnu = "chgrp -R 5678 d",
         .lines = "OK 0000\n"},
        {.name = "a dangling link fails among successes",
         .paths = {"top.txt", "dangling", "d/f"},
         .switches = CHOWN,
         .uid = 1234,
         .gnu = "chown 1234 top.txt dangling d/f 2>/dev/null; exit 0",
         .lines = "OK 0000\nNG A00F\nOK 0000\n"},
        {.name = "a pattern stands for the matching entries of its directory",
         .paths = {"d/*", "nomatch*"},
         .switches = CHMOD,
         .mode = 0,
         .gnu = "chmod 0 d/f d/sub",
         .lines = "OK 0000\nOK 0000\nOK 0000\nOK 0000\n"},
        {.name = "a missing file fails",
         .paths = {"missing"},
         .switches = CHMOD,
         .mode = 0700,
         .gnu = "chmod 700 missing 2>/dev/null; exit 0",
         .lines = "NG A00F\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Fixture ours;
        Fixture gnu;
        ZyrnInitiatorChangeAttributeProperties options;
        zyroperationtest::offerDefaults(options);
        apply(row, options);
        Lines lines;
        try {
            zyrchattrtest::runOverLoopback(options, ours.root(), &lines);
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(lines.outcomes(), row.lines);
        ASSERT_EQ(std::system(("cd '" + gnu.root() + "' && (" + row.gnu + ")").c_str()), 0);
        EXPECT_EQ(zyrtest::treeWithOwners(ours.root()), zyrtest::treeWithOwners(gnu.root()));
    }
}

// The exit code: 0 when every file changed, else the last failed file's
// reason; a result line names the path as given, escaped.
TEST(ZyrdiChangeAttributeEndToEnd, ExitCodeAndResultLines) {
    zyrsesstest::BothSidesSystemScope system;
    Fixture fixture;
    ASSERT_EQ(std::system(("touch '" + fixture.root() + "/new\nline'").c_str()), 0);
    ZyrnInitiatorChangeAttributeProperties options;
    zyroperationtest::offerDefaults(options);
    options.setUsingModeSubstitute(true);
    options.setModesSubstitute(0700);
    options.addPath("new\nline");
    options.addPath("missing");
    options.addPath("top.txt");
    Lines lines;
    EXPECT_EQ(zyrchattrtest::runOverLoopback(options, fixture.root(), &lines), 0xA00F);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.first(), "OK 0000 CA 00000001 new\\#012line");
    struct stat st {};
    ASSERT_EQ(::stat((fixture.root() + "/top.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// Paths too many for the opening REQUEST follow in trailing REQUESTs, all
// changed.
TEST(ZyrdiChangeAttributeEndToEnd, PathsBeyondTheOpeningRequestFollowInTrailingRequests) {
    zyrsesstest::BothSidesSystemScope system;
    Fixture fixture;
    const std::string name(200, 'n');
    constexpr int COUNT = 800;  // about 160 KB of paths
    ASSERT_EQ(std::system(("cd '" + fixture.root() + "' && i=0; while [ $i -lt " + std::to_string(COUNT) +
                           " ]; do touch " + name + "$i; i=$((i+1)); done")
                              .c_str()),
              0);
    ZyrnInitiatorChangeAttributeProperties options;
    zyroperationtest::offerDefaults(options);
    options.setModeModifiers("u+x");
    for (int i = 0; i < COUNT; ++i) options.addPath(name + std::to_string(i));
    Lines lines;
    EXPECT_EQ(zyrchattrtest::runOverLoopback(options, fixture.root(), &lines), 0);
    EXPECT_EQ(lines.size(), static_cast<size_t>(COUNT));
    for (int i = 0; i < COUNT; ++i) {
        struct stat st {};
        ASSERT_EQ(::stat((fixture.root() + "/" + name + std::to_string(i)).c_str(), &st), 0) << i;
        EXPECT_EQ(st.st_mode & 0100, 0100u) << i;
    }
}

// As a user without privileges the system's refusals are each file's
// reason: a mode of another's file and an owner given away are not
// permitted (EPERM), a file behind a directory it may not search is denied
// (EACCES); its own file still changes.
TEST(ZyrdiChangeAttributeEndToEnd, RefusalsOfTheSystemAreTheFilesReasons) {
    uid_t uid = 0;
    gid_t gid = 0;
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", uid, gid)) GTEST_SKIP() << "needs root and nobody";
    Fixture fixture;
    const std::string r = fixture.root();
    ASSERT_EQ(::chmod(r.c_str(), 0755), 0);
    ASSERT_EQ(std::system(("cd '" + r +
                           "' && echo m > mine && chown nobody mine && mkdir closed && echo c > "
                           "closed/c && chmod 700 closed && echo o > theirs")
                              .c_str()),
              0);
    const int status = zyrtest::inChild([&] {
        if (!zyrtest::becomeUser(uid, gid)) return 2;
        zyrsesstest::BothSidesSystemScope system;
        ZyrnInitiatorChangeAttributeProperties options;
        zyroperationtest::offerDefaults(options);
        options.setUsingModeSubstitute(true);
        options.setModesSubstitute(0600);
        for (const char* path : {"mine", "theirs", "closed/c"}) options.addPath(path);
        Lines lines;
        zyrchattrtest::runOverLoopback(options, r, &lines);
        if (lines.outcomes() != "OK 0000\nNG B802\nNG A003\n") return 3;
        ZyrnInitiatorChangeAttributeProperties giving;
        zyroperationtest::offerDefaults(giving);
        giving.setUsingOwnerUidNumber(true);
        giving.setUidNumber(0);
        giving.addPath("mine");
        Lines given;
        return zyrchattrtest::runOverLoopback(giving, r, &given) == 0xB802 && given.outcomes() == "NG B802\n" ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
    struct stat st {};
    ASSERT_EQ(::stat((r + "/mine").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, uid);
    ASSERT_EQ(::stat((r + "/theirs").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(::stat((r + "/closed/c").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A pattern whose directory lies outside the document root, named or
// through a link, is one refused file named as written: nothing of that
// directory is listed to the peer or changed; a pattern inside it changes
// its matches.
TEST(ZyrdiChangeAttributeEndToEnd, APatternOutsideTheRootIsOneRefusal) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string r = dir.path();
    ASSERT_EQ(std::system(("cd '" + r + "' && mkdir root outside && echo s > outside/secret1 && " +
                           "echo s > outside/secret2 && ln -s ../outside root/link && echo i > root/in.txt && " +
                           "chmod 644 outside/secret1 outside/secret2 root/in.txt")
                              .c_str()),
              0);
    _zyr::node::ZyrnResponderProperties responder;
    responder.addDocumentRootProperty("root", r + "/root", false, true, true, true, true);
    zyroperationtest::LoopbackRun<_zyr::node::ZyrnEndPointChangeAttribute> run;
    run.responder = &responder;
    for (const std::string& pattern : {std::string("link/*"), r + "/outside/*"}) {
        SCOPED_TRACE(pattern);
        ZyrnInitiatorChangeAttributeProperties options;
        zyroperationtest::offerDefaults(options);
        options.setUsingModeSubstitute(true);
        options.setModesSubstitute(0600);
        options.addPath(pattern);
        options.addPath("*.txt");
        Lines lines;
        zyroperationtest::HeardFiles<_zyr::driver::chattr::VuriChangeAttributeEventListener,
                                     _zyr::driver::chattr::VuriChangeAttributeFileEvent>
            heard;
        _zyr::node::ZyrnChangeAttributeListeners listeners(
            nullptr, &heard, &lines,
            _zyr::node::ZyrnListeners(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr));
        EXPECT_EQ(zyrchattrtest::runOverLoopback(options, r + "/root", &lines, &listeners, run), 0xAFFE);
        EXPECT_EQ(heard.lines, "AFFE " + pattern + "\n0000 in.txt\n");
    }
    for (const char* path : {"/outside/secret1", "/outside/secret2", "/root/in.txt"}) {
        struct stat st {};
        ASSERT_EQ(::stat((r + path).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, std::string(path) == "/root/in.txt" ? 0600u : 0644u) << path;
    }
}

// A measuring run reports every file and changes nothing: inotifywait on
// the tree sees no event before the test's own.
TEST(ZyrdiChangeAttributeEndToEnd, MeasuringTouchesNothing) {
    if (!zyrtest::haveProgram("inotifywait")) GTEST_SKIP() << "inotifywait is missing";
    zyrsesstest::BothSidesSystemScope system;
    Fixture fixture;
    const std::string before = zyrtest::treeWithOwners(fixture.root());
    zyrtest::TreeWatch watch(fixture.root());
    ASSERT_TRUE(watch.ready());
    ZyrnInitiatorChangeAttributeProperties options;
    zyroperationtest::offerDefaults(options);
    options.setNoApplicationIO(true, 1, 1, 1, false, false, false);
    options.setRecursive(true);
    options.setUsingModeSubstitute(true);
    options.setModesSubstitute(0);
    options.setUsingOwnerUidNumber(true);
    options.setUidNumber(4321);
    options.addPath("d");
    Lines lines;
    EXPECT_EQ(zyrchattrtest::runOverLoopback(options, fixture.root(), &lines), 0);
    EXPECT_EQ(lines.outcomes(), "OK 0000\n");
    const std::string first = watch.firstEventBeforeMark();
    EXPECT_NE(first.find("zz-end"), std::string::npos) << "the run touched the tree: " << first;
    EXPECT_EQ(zyrtest::treeWithOwners(fixture.root()), before);
}

// Nothing to change and nowhere to change it: the operation is not
// negotiated.
TEST(ZyrdiChangeAttributeEndToEnd, NoPathOrNoChangeIsNoOperation) {
    zyrsesstest::BothSidesSystemScope system;
    Fixture fixture;
    const std::string before = zyrtest::treeWithOwners(fixture.root());
    {
        ZyrnInitiatorChangeAttributeProperties options;
        zyroperationtest::offerDefaults(options);
        options.setModeModifiers("a+x");
        Lines lines;
        EXPECT_THROW(zyrchattrtest::runOverLoopback(options, fixture.root(), &lines), std::runtime_error);
    }
    {
        ZyrnInitiatorChangeAttributeProperties options;
        zyroperationtest::offerDefaults(options);
        options.addPath("d");
        Lines lines;
        EXPECT_THROW(zyrchattrtest::runOverLoopback(options, fixture.root(), &lines), std::runtime_error);
    }
    EXPECT_EQ(zyrtest::treeWithOwners(fixture.root()), before);
}

}  // namespace zyrdi_change_attribute_end_to_end_test
