#include "engine/operations/callback-script/ZyrnCallbackScript.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/operations/callback-script/ZyrnCallbackParameters.h"
#include "engine/operations/tests/BrokenDownTime.h"
#include "engine/operations/tests/EndPointLogCapture.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/TempDir.h"
#include "testsupport/ThreadFutexCalls.h"

using _zyr::node::ZyrnCallbackParameters;
using _zyr::node::ZyrnCallbackScript;

namespace zyrn_callback_script_test {

// Records its arguments, its initial environment, its working directory and
// whether the descriptor the test left open reached it.
const char* const RECORDING_SCRIPT =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > \"$HOME/args\"\n"
    "/bin/cat /proc/$$/environ > \"$HOME/env\"\n"
    "pwd > \"$HOME/cwd\"\n"
    "if [ -e /proc/$$/fd/$LEAK_FD ]; then echo leaked; else echo closed; fi > \"$HOME/fd\"\n";

struct tm someTime(int second) {
    return brokenDownTime(2026, 1, 2, 3, 4, second);
}

class ZyrnCallbackScriptTest : public endpoint_log_capture::EndPointLogCapture {
protected:
    void SetUp() override {
        endpoint_log_capture::EndPointLogCapture::SetUp();
        home = dir.file("home");
        ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.file("outside").c_str(), 0755), 0);
    }
    std::string script(const std::string& path, const std::string& body, mode_t mode = 0755) {
        dir.write(path, body);
        ::chmod(dir.file(path).c_str(), mode);
        return dir.file(path);
    }
    void configure(const std::string& path, bool homeIsolation = false, bool logical = false, bool noSymlink = false,
                   uint16_t exitCode = 0xA001) {
        const struct tm start = someTime(5);
        const struct tm end = someTime(9);
        params.update(path, homeIsolation, logical, noSymlink, exitCode, &start, &end, "10.1.2.3:4000", "alice",
                      "rename", "/saved/params", "/saved/output");
    }
    void run(const std::string& pwd, int timeout = ZyrnCallbackScript::TIMEOUT_SECONDS_) {
        ZyrnCallbackScript::run(params, "alice", home, pwd, timeout);
    }
    bool ran() const { return ::access((home + "/args").c_str(), F_OK) == 0; }
    std::string recorded(const std::string& name) const { return zyrtest::readFile(home + "/" + name); }

    zyrtest::TempDir dir;
    std::string home;
    ZyrnCallbackParameters params;
};

TEST_F(ZyrnCallbackScriptTest, ParametersRefuseNullTimesAndGiveTheirTexts) {
    const struct tm t = someTime(0);
    EXPECT_THROW(params.update("s", false, false, false, 1, &t, nullptr, "", "", "", "", ""),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_EQ(params.getScriptPath(), "");
    configure("s");
    std::string text;
    params.queryExitCode(text);
    EXPECT_EQ(text, "40961");
    params.queryStartDateAndTime(text);
    EXPECT_EQ(text, "2026/01/02 03:04:05");
    params.queryEndDateAndTime(text);
    EXPECT_EQ(text, "2026/01/02 03:04:09");
}

TEST_F(ZyrnCallbackScriptTest, RunsWithItsCommandLineFourVariablesAndNoStrayDescriptor) {
    const int null = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
    const int leaked = ::fcntl(null, F_DUPFD, 50);  // inheritable on purpose
    ::close(null);
    ASSERT_GE(leaked, 50);
    configure(
        script("home/cb.sh", std::string(RECORDING_SCRIPT)
                                 .replace(std::string(RECORDING_SCRIPT).find("$LEAK_FD"), 8, std::to_string(leaked))),
        true);
    run(home);
    ::close(leaked);
    ASSERT_TRUE(ran()) << all();
    EXPECT_EQ(recorded("args"),
              "40961\n2026/01/02 03:04:05\n2026/01/02 03:04:09\n10.1.2.3:4000\nalice\nrename\n/saved/params\n"
              "/saved/output\n");
    EXPECT_EQ(recorded("env"), std::string("HOME=") + home + '\0' + "USER=alice" + '\0' + "USERNAME=alice" + '\0' +
                                   "LOGNAME=alice" + '\0');
    EXPECT_EQ(recorded("cwd"), home + "\n");
    EXPECT_EQ(recorded("fd"), "closed\n");
    EXPECT_TRUE(logged("callback done.", 2)) << all();
}

TEST_F(ZyrnCallbackScriptTest, ScriptsThatFailTheChecksAreNotRun) {
    const std::string good = script("home/cb.sh", RECORDING_SCRIPT);
    const std::string outsideScript = script("outside/cb.sh", RECORDING_SCRIPT);
    const std::string link = dir.file("home/link.sh");
    ASSERT_EQ(::symlink(outsideScript.c_str(), link.c_str()), 0);
    const std::string dangling = dir.file("home/dangling.sh");
    ASSERT_EQ(::symlink(dir.file("none").c_str(), dangling.c_str()), 0);
    const std::string plain = script("home/plain.sh", RECORDING_SCRIPT, 0644);
    const std::string groupWritable = script("home/gw.sh", RECORDING_SCRIPT, 0775);
    const std::string linkToGroupWritable = dir.file("home/gwlink.sh");
    ASSERT_EQ(::symlink(groupWritable.c_str(), linkToGroupWritable.c_str()), 0);

    struct Case {
        const char* name;
        std::string path;
        bool homeIsolation;
        bool logical;
        bool noSymlink;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"no script", "", false, false, false, "callback skipped [script_path_empty]."},
        {"missing", dir.file("home/none.sh"), false, false, false, "callback skipped [script_not_found]."},
        {"dangling link", dangling, false, false, false, "callback skipped [script_not_found]."},
        {"link refused", link, false, false, true, "callback skipped [symlink]."},
        {"outside the home", outsideScript, true, false, false, "callback skipped [out_of_home]."},
        {"link leading outside", link, true, false, false, "callback skipped [out_of_home]."},
        {"not executable", plain, false, false, false, "callback skipped [script_not_executable]."},
        {"group-writable", groupWritable, false, false, false, "writable by no one else."},
        {"link to a group-writable file", linkToGroupWritable, false, false, false, "writable by no one else."},
    };
    for (const auto& c : cases) {
        configure(c.path, c.homeIsolation, c.logical, c.noSymlink);
        run(home);
        EXPECT_FALSE(ran()) << c.name;
        EXPECT_TRUE(logged(c.line)) << c.name << "\n" << all();
    }
    configure(good, true);
    ZyrnCallbackScript::run(params, "alice", "", home);
    EXPECT_FALSE(ran()) << "home isolation without a home";
    EXPECT_FALSE(logged("callback done.")) << all();
}

TEST_F(ZyrnCallbackScriptTest, ALinkIsFollowedUnlessRefusedAndTestedLogicallyWhenAsked) {
    const std::string outsideScript = script("outside/cb.sh", RECORDING_SCRIPT);
    const std::string link = dir.file("home/link.sh");
    ASSERT_EQ(::symlink(outsideScript.c_str(), link.c_str()), 0);
    configure(link, true, true);
    run(home);
    EXPECT_TRUE(ran()) << all();
    EXPECT_EQ(recorded("args").substr(0, 6), "40961\n");
}

// Finds a file beside itself by its own name, as scripts commonly do.
const char* const SELF_FINDING_SCRIPT =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$0\" > \"$HOME/self\"\n"
    "/bin/cat \"$(dirname \"$0\")/beside\" > \"$HOME/args\" 2>/dev/null\n";

TEST_F(ZyrnCallbackScriptTest, AnInterpretedScriptSeesItsConfiguredPathUnlessOthersCouldReplaceIt) {
    ASSERT_EQ(::mkdir(dir.file("home/tools").c_str(), 0755), 0);
    const std::string path = script("home/tools/cb.sh", SELF_FINDING_SCRIPT);
    dir.write("home/tools/beside", "found\n");
    configure(path);
    run(home);
    EXPECT_EQ(recorded("self"), path + "\n") << all();
    EXPECT_EQ(recorded("args"), "found\n") << all();

    // In a directory others may write to, the checked file still runs, but
    // only through its descriptor.
    ::unlink((home + "/args").c_str());
    ASSERT_EQ(::chmod(dir.file("home/tools").c_str(), 0777), 0);
    run(home);
    ::chmod(dir.file("home/tools").c_str(), 0755);
    EXPECT_EQ(recorded("self"), "/dev/fd/3\n") << all();
    EXPECT_TRUE(logged("callback done.", 2)) << all();
}

TEST_F(ZyrnCallbackScriptTest, FailuresOfTheScriptAreLoggedWithTheirStatus) {
    configure(script("home/three.sh", "#!/bin/sh\nexit 3\n"));
    run(home);
    EXPECT_TRUE(logged("Child process terminated with a status not successful on calling callback script (3).", 3))
        << all();
    run(dir.file("no-such-directory"));
    EXPECT_TRUE(logged("Child process terminated with a status not successful on calling callback script (201).", 3))
        << all();
}

TEST_F(ZyrnCallbackScriptTest, AScriptThatDoesNotEndIsKilledAndReaped) {
    configure(script("home/hang.sh", "#!/bin/sh\nexec /bin/sleep 1000\n"));
    run(home, 1);
    EXPECT_TRUE(logged("Callback script did not end within 1 seconds, so it was killed", 3)) << all();
    EXPECT_TRUE(logged("Child process terminated with a signal on calling callback script (signal=9).", 3)) << all();
    EXPECT_TRUE(logged("callback done.", 2));
}

TEST_F(ZyrnCallbackScriptTest, AScriptIsWaitedForOnItsEndWithoutPausesOfTheClock) {
    configure(script("home/nap.sh", "#!/bin/sh\nexec /bin/sleep 0.5\n"));
    const zyrtest::SleepCalls sleeps;
    if (!sleeps.available()) GTEST_SKIP() << sleeps.reason();
    run(home);
    EXPECT_TRUE(logged("callback done.", 2)) << all();
    // The script's own sleep counts once; a wait that paused and looked
    // again made a dozen pauses over the half second.
    EXPECT_LE(sleeps.calls(), 1);
}

}  // namespace zyrn_callback_script_test
