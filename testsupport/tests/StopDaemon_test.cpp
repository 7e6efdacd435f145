#include "testsupport/StopDaemon.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

// A daemon that removes its socket as it ends, a moment after it is told
// to, as ssh-agent does: once stopDaemon returns the socket is gone, where
// the folder's removal racing the daemon's found it vanish and left the
// folder behind.
TEST(StopDaemon, ReturnsOnceTheDaemonHasRemovedWhatItRemovesAsItEnds) {
    zyrtest::TempDir dir;
    const std::string sock = dir.write("sock", "");
    const std::string ready = dir.file("ready");
    // Started in the background of a shell that then exits: no child of
    // the test's. It tells once its trap is set: told to end before that,
    // on a loaded machine, it ended at once without removing anything.
    const zyrtest::CommandResult started =
        zyrtest::runCommand({"sh", "-c",
                             "(trap 'sleep 0.3; rm -f \"$0\"; exit 0' TERM; : >\"$1\"; while :; do sleep 0.05; done) "
                             "</dev/null >/dev/null 2>&1 & echo $!",
                             sock, ready});
    ASSERT_EQ(started.status, 0) << started.err;
    struct stat st {};
    for (int i = 0; i < 1000 && ::lstat(ready.c_str(), &st) != 0; ++i) ::usleep(10000);
    ASSERT_EQ(::lstat(ready.c_str(), &st), 0) << "the daemon never set its trap";
    zyrtest::stopDaemon(static_cast<pid_t>(std::stoi(started.out)));
    EXPECT_NE(::lstat(sock.c_str(), &st), 0) << "the daemon was still ending";
}

}  // namespace
