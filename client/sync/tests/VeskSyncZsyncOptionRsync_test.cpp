// The zsync option line judged by rsync: each line the parser accepts,
// read into the run's options as the launch reads them, gives through the
// engine to the test server the tree rsync makes with the same line on a
// twin tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/sync/tests/SyncTwinRuns.h"
#include "client/sync/VeskSyncZsyncOptionParser.h"

namespace {

using P = VeskSyncZsyncOptionParser;

// Files of several modes and owners, links inside and out of the tree, a
// FIFO and a device. "../outside" lies beside the source folder.
const char* const kMakeTree =
    "rm -rf src dst outside && mkdir -p src/d dst && echo out > outside && "
    "echo f > src/f && echo x > src/x && echo g > src/d/g && chmod 640 src/f && chmod 755 src/x && "
    "chmod 750 src/d && chown 1234:1235 src/f && ln -s f src/ln && ln -s d src/dl && ln -s ../outside src/out && "
    "mkfifo src/fifo && mknod src/null c 1 3";

// The options of a run as the launch reads them from the line.
fs::KobZyrTransferOptions optionsOf(const QString& line) {
    fs::KobZyrTransferOptions o;
    const std::pair<const QString*, int> switches[] = {
        {&P::ZSYNC_OPT_LINKS_, 0x8000},
        {&P::ZSYNC_OPT_SAFE_LINKS_, 0x10000},
        {&P::ZSYNC_OPT_COPY_LINKS_, 0x20000},
        {&P::ZSYNC_OPT_COPY_DIRLINKS_, 0x40000},
        {&P::ZSYNC_OPT_COPY_UNSAFE_LINKS_, 0x80000},
        {&P::ZSYNC_OPT_PERMS_, 0x1000000},
        {&P::ZSYNC_OPT_EXEC_, 0x2000000},
        {&P::ZSYNC_OPT_OWNER_, 0x4000000},
        {&P::ZSYNC_OPT_GROUP_, 0x8000000},
        {&P::ZSYNC_OPT_DEV_, 0x10000000},
        {&P::ZSYNC_OPT_SPEC_, 0x20000000},
        {&P::ZSYNC_OPT_NUMID_, 0x40000000},
    };
    o.addFlags(0x2000 | 0x4000);
    for (const auto& [option, flag] : switches) {
        if (P::hasSwitch(line, *option)) o.addFlags(flag);
    }
    o.setChmod(P::valueOf(line, P::ZSYNC_OPT_CHMOD_).toStdString());
    std::string usermap, groupmap;
    const std::string chown = P::valueOf(line, P::ZSYNC_OPT_CHOWN_).toStdString();
    if (chown.empty() || !fs::KobZyrTransferOptions::parseChown(chown, usermap, groupmap)) {
        usermap = P::valueOf(line, P::ZSYNC_OPT_USERMAP_).toStdString();
        groupmap = P::valueOf(line, P::ZSYNC_OPT_GROUPMAP_).toStdString();
    }
    o.setUsermap(usermap);
    o.setGroupmap(groupmap);
    return o;
}

class SyncOptionsRsync : public kobtest::TwinRuns {};

TEST_F(SyncOptionsRsync, AcceptedOptionLinesGiveRsyncsRun) {
    if (::geteuid() != 0) GTEST_SKIP() << "owners, groups and devices need root";
    const char* const lines[] = {
        "",
        "--links",
        "-l",
        "-l --safe-links",
        "--copy-links",
        "-L",
        "-l --copy-dirlinks",
        "-lk",
        "-l --copy-unsafe-links",
        "--perms",
        "-p",
        "--executability",
        "-E",
        "-p --owner",
        "-po",
        "-p --group",
        "-pg",
        "-pog --numeric-ids",
        "--devices",
        "--specials",
        "-D",
        "-p --chmod=go-w",
        "-p --chmod u+x,Dg-x",
        "-po --chmod Dg+s",
        "--chmod=F600",
        "-o --usermap=1234:4321",
        "-g --groupmap 1235:5321",
        "--chown=4321:5321",
        "--chown 4321",
        "-lpogD --numeric-ids",
    };
    const std::string twin = dir.file("twin");
    QDir().mkpath(QString::fromStdString(twin));
    for (const char* text : lines) {
        SCOPED_TRACE(text);
        const QString line = QString::fromUtf8(text);
        ASSERT_TRUE(P::canRun(line));
        sh(local, kMakeTree);
        sh(twin, kMakeTree);
        sh(root, "rm -rf dst && mkdir dst");
        std::vector<std::string> rsync;
        for (const QString& token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            rsync.push_back(token.toStdString());
        runBoth(optionsOf(line), twin, rsync);
        const std::string judge = "find dst -mindepth 1 -printf '%P %y %m %U %G %l\\n' | LC_ALL=C sort";
        EXPECT_EQ(sh(root, judge), sh(twin, judge));
    }
}

}  // namespace
