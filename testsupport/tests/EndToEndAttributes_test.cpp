// Make-directories and changes of modes and owners between the test client
// and the test server, each its own process: rows that GNU mkdir, chmod,
// chown and chgrp run on a twin of the server's tree, in one terminal
// session over TCP and Kelv; and, with rm's, as an unprivileged user, for
// whom the system refuses what is not the user's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "testsupport/tests/EndToEndCoreutilsRows.h"
#include "testsupport/tests/EndToEndTestUser.h"

namespace {

using namespace zyrtest::e2e;

// Files and directories with known modes, a link to a file, one to a
// directory beside it and one inside a directory that leads out of it.
const char* const MAKE_ATTRIBUTES_TREE =
    "umask 022 && mkdir -p d/sub e keep && echo a > a.txt && echo f > d/f && echo g > d/sub/g && "
    "ln -s ../keep d/lk && echo k > keep/k && echo x > e/x && ln -s keep dirlink && ln -s a.txt filelink";

class EndToEndAttributes : public EndToEndCoreutilsRows, public ::testing::WithParamInterface<const char*> {};

// A directory that is there already is no error with -p; one in place of a
// file is not a directory (0xA00A) and one without its parent is not made
// (0x2C05), where mkdir fails as well. chmod -R leaves links met in the
// walk alone; a named link's target changes.
TEST_P(EndToEndAttributes, MakeDirectoriesAndModesAgreeWithCoreutils) {
    const CoreutilsRow rows[] = {
        {"mkdir ct/n1", "mkdir n1", "0x0000"},
        {"mkdir -p ct/p/q/r", "mkdir -p p/q/r", "0x0000"},
        // Unlike mkdir's status, the exit code is the reason of the
        // directory that was there already ("OK A002").
        {"mkdir -p ct/p/q", "mkdir -p p/q", "0xA002"},
        {"mkdir ct/a.txt", "mkdir a.txt 2>/dev/null; exit 0", "0xA00A"},
        {"mkdir ct/none/x", "mkdir none/x 2>/dev/null; exit 0", "0x2C05"},
        {"chmod 600 ct/a.txt", "chmod 600 a.txt", "0x0000"},
        {"chmod -R 750 ct/d", "chmod -R 750 d", "0x0000"},
        {"chmod -R go-rx,u+w ct/e", "chmod -R go-rx,u+w e", "0x0000"},
        {"chmod u+x,g=u ct/keep/k", "chmod u+x,g=u keep/k", "0x0000"},
        {"chmod 700 ct/dirlink", "chmod 700 dirlink", "0x0000"},
        {"chmod -R a+X ct/p", "chmod -R a+X p", "0x0000"},
        // A pattern that is none fails alone; the other path changes.
        {"chmod 600 ct/[x ct/a.txt", "chmod 600 a.txt", "0xA00F"},
    };
    runRows(GetParam(), MAKE_ATTRIBUTES_TREE, rows);
}

// chown -R alone does not follow links (and changes a link met in the walk
// itself), -H follows a named link to a directory, -L every link, -h
// changes a named link itself; without -h a named link's target changes.
TEST_P(EndToEndAttributes, OwnersAgreeWithCoreutils) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving files away needs root";
    const CoreutilsRow rows[] = {
        {"chown -R 1234:5678 ct/d", "chown -R 1234:5678 d", "0x0000"},
        {"chown -h 4321 ct/filelink", "chown -h 4321 filelink", "0x0000"},
        {"chown 4322 ct/filelink", "chown 4322 filelink", "0x0000"},
        {"chown -R -L 77 ct/d", "chown -R -L 77 d", "0x0000"},
        {"chown -R -H :88 ct/dirlink", "chown -R -H :88 dirlink", "0x0000"},
        {"chgrp -R 66 ct/e", "chgrp -R 66 e", "0x0000"},
        // A file that is not there is a file error (0xA00F).
        {"chown 55:66 ct/missing", "chown 55:66 missing 2>/dev/null; exit 0", "0xA00F"},
    };
    runRows(GetParam(), MAKE_ATTRIBUTES_TREE, rows);
}

// The server and coreutils run as a user made for the test, who owns the
// trees but for a file, a directory it may not write to and one it may
// not search, which are root's.
class EndToEndUnprivileged : public EndToEndAttributes {
protected:
    void SetUp() override {
        EndToEndAttributes::SetUp();
        if (IsSkipped()) return;
        if (!EndToEndTestUser::possible()) GTEST_SKIP() << "making a user needs root, useradd and setpriv";
        user = std::make_unique<EndToEndTestUser>("zyrattr");
        ASSERT_TRUE(user->made());
        serveAs(*user, work, {root, twin});
        coreutilsWrapper = user->wrapper();
    }
    void TearDown() override {
        EndToEnd::TearDown();
        server.reset();
        user.reset();
    }

    // The tree, the user's but for theirs, locked and closed.
    std::string tree() const {
        return "umask 022 && mkdir -p mine/sub locked closed && echo m > mine/m && echo s > mine/sub/s && "
               "echo p > prot && chmod 444 prot && echo q > prot2 && chmod 444 prot2 && echo t > theirs && "
               "echo c > closed/c && echo l > locked/l && chown -R " +
               std::to_string(user->uid) + ":" + std::to_string(user->gid) +
               " . && chown 0:0 theirs locked locked/l closed closed/c && chmod 700 closed";
    }

    std::unique_ptr<EndToEndTestUser> user;
};

// What is not the user's is refused with the system's reason: a directory
// in one it may not write to or search is denied (0xA003), a mode of
// another's file and an owner given away are not permitted (0xB802); its
// own entries change. A write-protected file is asked about (rm asks only
// on a terminal, so its twin keeps it by not being removed at all).
TEST_P(EndToEndUnprivileged, RefusalsAgreeWithCoreutils) {
    const CoreutilsRow rows[] = {
        {"mkdir ct/mine/new", "mkdir mine/new", "0x0000"},
        {"mkdir ct/locked/new", "mkdir locked/new 2>/dev/null; exit 0", "0xA003"},
        {"mkdir ct/closed/new", "mkdir closed/new 2>/dev/null; exit 0", "0xA003"},
        {"chmod 600 ct/mine/m", "chmod 600 mine/m", "0x0000"},
        {"chmod 600 ct/theirs", "chmod 600 theirs 2>/dev/null; exit 0", "0xB802"},
        {"chmod 600 ct/closed/c", "chmod 600 closed/c 2>/dev/null; exit 0", "0xA003"},
        {"chown 0 ct/mine/m", "chown 0 mine/m 2>/dev/null; exit 0", "0xB802"},
        {"answer=no rm ct/prot", "true", "0x2C03"},
        {"answer=yes rm ct/prot2", "rm prot2", "0x0000"},
        // Not the user's, so asked about too; once allowed, denied.
        {"answer=yes rm ct/locked/l", "rm locked/l 2>/dev/null; exit 0", "0xA003"},
        {"rm -r ct/mine", "rm -r mine", "0x0000"},
    };
    runRows(GetParam(), tree(), rows);
}

INSTANTIATE_TEST_SUITE_P(Transports, EndToEndUnprivileged, ::testing::Values("tcp", "kelv"),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Transports, EndToEndAttributes, ::testing::Values("tcp", "kelv"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
