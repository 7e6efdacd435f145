// Removes over a client and a server session joined by the in-process
// loop-back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/operations/remove/responder/ZyrdrRemoveOutputListener.h"
#include "engine/operations/remove/tests/ZyrdrRemoveLoopback.h"
#include "engine/operations/tests/LinesBySequence.h"
#include "engine/operations/tests/VuriHeardFiles.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FileTree.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"
#include "testsupport/TreeWatch.h"

namespace zyrdi_remove_end_to_end_test {

// "%s %04X" of each result line, in the order of the entries' sequences,
// and the paths the lines name.
struct Lines : _zyr::driver::remove::responder::ZyrdrRemoveOutputListener, zyroperationtest::LinesBySequence {
    void onFile(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path, bool,
                bool) override {
        char outcome[16];
        std::snprintf(outcome, sizeof outcome, "%s %04X", status.c_str(), reason);
        add(sequence, outcome);
        std::lock_guard<std::mutex> guard(lock);
        paths += path + "\n";
    }
    std::string outcomes() const { return joined(); }
    std::mutex lock;
    std::string paths;
};

using Heard = zyroperationtest::HeardFiles<_zyr::driver::remove::VuriRemoveEventListener,
                                           _zyr::driver::remove::VuriRemoveFileEvent>;

// Says yes to every question; before the first answer it waits until the
// owning side has walked the small tree, then runs what the test gives.
struct MeddlingConfirmation : _zyr::driver::remove::interaction::ZyrdrRemoveConfirmationEventHandler {
    explicit MeddlingConfirmation(std::string command) : command(std::move(command)) {}
    std::optional<bool> confirm(const _zyr::driver::remove::interaction::ZyrdrRemoveConfirmationEvent&) override {
        if (!meddled) {
            meddled = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            done = std::system(command.c_str()) == 0;
        }
        return true;
    }
    std::string command;
    bool meddled = false;
    bool done = false;
};

// While "rm -ri t" waits for its answers, t/d is swapped for a link to x:
// the entries found below t/d are removed from the directories the walk
// went through or not at all, never from x that the link now names.
TEST(ZyrdiRemoveEndToEnd, ADirectorySwappedForALinkWhileAnswersWaitLeadsNowhere) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string r = dir.path();
    ASSERT_EQ(std::system(("cd '" + r + "' && mkdir -p t/d/sub x/sub && echo f > t/d/sub/f && echo g > t/d/g && " +
                           "echo f > x/sub/f && echo g > x/g")
                              .c_str()),
              0);
    _zyr::node::ZyrnInitiatorRemoveProperties options;
    zyroperationtest::offerDefaults(options);
    options.setRecursive(true);
    options.setPromptEvery(true);
    options.addPath("t");
    MeddlingConfirmation swap("cd '" + r + "' && mv t/d t/walked && ln -s ../x t/d");
    Lines lines;
    EXPECT_NE(zyrremovetest::runOverLoopback(options, r, &lines, nullptr, &swap), 0);
    ASSERT_TRUE(swap.done);
    struct stat st {};
    EXPECT_EQ(::lstat((r + "/x/sub/f").c_str(), &st), 0) << lines.paths;
    EXPECT_EQ(::lstat((r + "/x/g").c_str(), &st), 0) << lines.paths;
    EXPECT_EQ(::lstat((r + "/x/sub").c_str(), &st), 0);
}

// A pattern whose directory lies outside the document root, named or
// through a link, is one refused entry named as written: nothing of that
// directory is listed to the peer, nothing in it goes.
TEST(ZyrdiRemoveEndToEnd, APatternOutsideTheRootIsOneRefusal) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string r = dir.path();
    ASSERT_EQ(std::system(("cd '" + r + "' && mkdir root outside && echo s > outside/secret1 && " +
                           "echo s > outside/secret2 && ln -s ../outside root/link && echo k > root/kept.txt")
                              .c_str()),
              0);
    _zyr::node::ZyrnResponderProperties responder;
    responder.addDocumentRootProperty("root", r + "/root", false, true, true, true, true);
    zyroperationtest::LoopbackRun<_zyr::node::ZyrnEndPointRemove> run;
    run.responder = &responder;
    for (const std::string& pattern : {std::string("link/*"), r + "/outside/*"}) {
        SCOPED_TRACE(pattern);
        ASSERT_EQ(std::system(("echo l > '" + r + "/root/gone.log'").c_str()), 0);
        _zyr::node::ZyrnInitiatorRemoveProperties options;
        zyroperationtest::offerDefaults(options);
        options.setForce(true);
        options.addPath(pattern);
        options.addPath("*.log");
        Lines lines;
        Heard heard;
        _zyr::node::ZyrnRemoveListeners listeners(
            nullptr, &heard, &lines,
            _zyr::node::ZyrnListeners(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr));
        EXPECT_EQ(zyrremovetest::runOverLoopback(options, r + "/root", &lines, &listeners, nullptr, run), 0xAFFE);
        EXPECT_EQ(heard.lines, "AFFE " + pattern + "\n0000 gone.log\n");
        struct stat st {};
        EXPECT_NE(::lstat((r + "/root/gone.log").c_str(), &st), 0);
    }
    struct stat st {};
    EXPECT_EQ(::lstat((r + "/outside/secret1").c_str(), &st), 0);
    EXPECT_EQ(::lstat((r + "/outside/secret2").c_str(), &st), 0);
    EXPECT_EQ(::lstat((r + "/root/kept.txt").c_str(), &st), 0);
}

// As a user without privileges the system's refusals are each entry's
// reason: a file in a directory it may not write to (EACCES) and another's
// file in a sticky directory (EPERM) are denied; its own file goes.
TEST(ZyrdiRemoveEndToEnd, RefusalsOfTheSystemAreTheEntriesReasons) {
    uid_t uid = 0;
    gid_t gid = 0;
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", uid, gid)) GTEST_SKIP() << "needs root and nobody";
    zyrtest::TempDir dir;
    const std::string r = dir.path();
    ASSERT_EQ(::chmod(r.c_str(), 0755), 0);
    ASSERT_EQ(std::system(("cd '" + r +
                           "' && mkdir mine closed sticky && echo m > mine/m && chown -R nobody mine && "
                           "echo c > closed/c && chmod 1777 sticky && echo t > sticky/theirs")
                              .c_str()),
              0);
    const int status = zyrtest::inChild([&] {
        if (!zyrtest::becomeUser(uid, gid)) return 2;
        zyrsesstest::BothSidesSystemScope system;
        _zyr::node::ZyrnInitiatorRemoveProperties options;
        zyroperationtest::offerDefaults(options);
        // Without questions about the files it may not write to.
        options.setForce(true);
        for (const char* path : {"mine/m", "closed/c", "sticky/theirs"}) options.addPath(path);
        Lines lines;
        const uint16_t code = zyrremovetest::runOverLoopback(options, r, &lines);
        return code == 0xA003 && lines.outcomes() == "OK 0000\nNG A003\nNG A003\n" ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    struct stat st {};
    EXPECT_NE(::lstat((r + "/mine/m").c_str(), &st), 0);
    EXPECT_EQ(::lstat((r + "/closed/c").c_str(), &st), 0);
    EXPECT_EQ(::lstat((r + "/sticky/theirs").c_str(), &st), 0);
}

// "~/x" is x in the user's own home (the server's working directory here);
// "~root/x" is x in root's home, which holds none: never the own home's x,
// nor a "root/x" beneath it.
TEST(ZyrdiRemoveEndToEnd, ATildeIsTheOwnHomeAndATildeWithANameThatUsersHome) {
    zyrsesstest::BothSidesSystemScope system;
    struct Row {
        const char* path;
        uint16_t exit;
        const char* left;  // what find lists beneath the home after it
    };
    const Row rows[] = {
        {"~/x", 0x0000, ". ./root ./root/x "},
        {"~root/x", 0xA001, ". ./root ./root/x ./x "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        zyrtest::TempDir home;
        const std::string r = home.path();
        ASSERT_EQ(std::system(("cd '" + r + "' && echo x > x && mkdir root && echo x > root/x").c_str()), 0);
        if (::access("/root/x", F_OK) == 0) GTEST_SKIP() << "root's home holds an x";
        _zyr::node::ZyrnInitiatorRemoveProperties options;
        zyroperationtest::offerDefaults(options);
        options.addPath(row.path);
        Lines lines;
        EXPECT_EQ(zyrremovetest::runOverLoopback(options, r, &lines), row.exit);
        std::string left;
        for (const char* entry : {".", "./root", "./root/x", "./x"}) {
            struct stat st {};
            if (::lstat((r + "/" + entry).c_str(), &st) == 0) left += std::string(entry) + " ";
        }
        EXPECT_EQ(left, row.left);
    }
}

// "~name/x" is x in that user's home: for a user made here whose home
// holds an x, that x goes, and neither the own home's x nor a "name/x"
// beneath it.
TEST(ZyrdiRemoveEndToEnd, ATildeWithANameIsThatUsersHome) {
    using namespace std::chrono_literals;
    if (::geteuid() != 0) GTEST_SKIP() << "making a user needs root";
    if (!zyrtest::haveProgram("useradd")) GTEST_SKIP() << "no useradd";
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir own;
    zyrtest::TempDir theirs;
    const std::string user = "zyrrm" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("cd '" + own.path() + "' && echo x > x && mkdir " + user + " && echo x > " + user +
                           "/x && echo x > '" + theirs.path() + "/x'")
                              .c_str()),
              0);
    bool made = false;
    // Another test process may hold the user database's lock a moment.
    for (int attempt = 0; attempt < 20 && !made; ++attempt) {
        made = zyrtest::runCommand({"useradd", "-M", "-r", "-U", "-d", theirs.path(), "-s", "/usr/sbin/nologin", user})
                   .status == 0;
        if (!made) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(made) << "useradd " << user;
    _zyr::node::ZyrnInitiatorRemoveProperties options;
    zyroperationtest::offerDefaults(options);
    options.addPath("~" + user + "/x");
    Lines lines;
    const uint16_t code = zyrremovetest::runOverLoopback(options, own.path(), &lines);
    for (int attempt = 0; attempt < 20 && made; ++attempt) {
        made = zyrtest::runCommand({"userdel", user}).status != 0;
        if (made) std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines.outcomes(), "OK 0000\n");
    struct stat st {};
    EXPECT_NE(::lstat((theirs.path() + "/x").c_str(), &st), 0) << "their x stayed";
    EXPECT_EQ(::lstat((own.path() + "/x").c_str(), &st), 0);
    EXPECT_EQ(::lstat((own.path() + "/" + user + "/x").c_str(), &st), 0);
}

// A measuring run (no application I/O) touches nothing: each named
// directory stands for three synthetic files and a named file for one,
// every one reported removed, while inotifywait on the tree sees no event
// before the one the test itself makes afterwards; a real directory that
// the run would leave empty stays too.
TEST(ZyrdiRemoveEndToEnd, MeasuringTouchesNothing) {
    if (!zyrtest::haveProgram("inotifywait")) GTEST_SKIP() << "inotifywait is missing";
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string r = dir.path();
    ASSERT_EQ(std::system(
                  ("cd '" + r + "' && mkdir -p d/sub empty && echo f > d/f && echo g > d/sub/g && echo x > x").c_str()),
              0);
    const std::string before = zyrtest::treeWithOwners(r);
    zyrtest::TreeWatch watch(r);
    ASSERT_TRUE(watch.ready());

    _zyr::node::ZyrnInitiatorRemoveProperties options;
    zyroperationtest::offerDefaults(options);
    options.setNoApplicationIO(true, 3, 1, 1, false, false, false);
    options.setRecursive(true);
    options.setForce(true);
    for (const char* path : {"d", "empty", "x"}) options.addPath(path);
    Lines lines;
    EXPECT_EQ(zyrremovetest::runOverLoopback(options, r, &lines), 0);
    // Three files for each directory, which goes with its last one, and
    // the file.
    std::string all;
    for (int i = 0; i < 7; ++i) all += "OK 0000\n";
    EXPECT_EQ(lines.outcomes(), all);

    const std::string first = watch.firstEventBeforeMark();
    EXPECT_NE(first.find("zz-end"), std::string::npos) << "the run touched the tree: " << first;
    EXPECT_EQ(zyrtest::treeWithOwners(r), before);
}

}  // namespace zyrdi_remove_end_to_end_test
