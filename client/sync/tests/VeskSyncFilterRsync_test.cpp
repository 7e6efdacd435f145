// Filter rules judged by rsync: each line the validator accepts, as the
// launch hands it to the engine, selects in a synchronisation to the test
// server what rsync selects with the normalised line on a twin tree; each
// line it refuses is one rsync refuses too, or one refused on purpose.
#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/sync/tests/SyncTwinRuns.h"
#include "client/sync/VeskSyncFilter.h"
#include "client/sync/VeskSyncZsyncOptionParser.h"
#include "client/sync/VeskSynchronizationRunConfiguration.h"

namespace {

using namespace std::chrono_literals;

// The source tree, and what the destination holds before a run: an older
// copy, an extra file and an extra file of a kind a rule excludes. ".filter"
// holds a rule that would exclude every C file if anyone read it.
const char* const kMakeTrees =
    "rm -rf src dst && mkdir -p src/sub/deep dst/src/sub && "
    "for f in a.tmp b.c keep.txt x 'x ' keep sub/x.tmp sub/y.c sub/deep/z.c .zyr.out _zyr.out .zyr.in "
    ".zyr.statistics.1 .hidden; do echo \"$f\" > \"src/$f\"; done && echo '- *.c' > src/.filter && "
    "echo old > dst/src/b.c && echo gone > dst/src/gone && echo kept > dst/src/keep && "
    "echo old > dst/src/sub/old.tmp";

// The engine's own work files, as rsync options.
const std::vector<std::string> kWorkFiles = {"--exclude=.zyr.out", "--exclude=.zyr.in", "--exclude=.zyr.diag",
                                             "--exclude=.zyr.statistics.*"};
const std::vector<std::string> kWorkFilesBoth = {
    "--exclude=.zyr.out", "--exclude=.zyr.in", "--exclude=.zyr.diag", "--exclude=.zyr.statistics.*",
    "--exclude=_zyr.out", "--exclude=_zyr.in", "--exclude=_zyr.diag", "--exclude=_zyr.statistics.*"};

class SyncFilterRsync : public kobtest::TwinRuns {
protected:
    std::string entries(const std::string& folder) {
        return sh(folder, "find . -mindepth 1 -printf '%P %y\\n' | LC_ALL=C sort");
    }

    // The fields' run through the engine to the server, beside rsync's run
    // with the given options on the twin; both destinations' entries.
    std::pair<std::string, std::string> runFields(const QStringList& fields, bool multiPlatform, bool deleting,
                                                  const std::vector<std::string>& rsyncOptions) {
        const std::string twin = dir.file("twin");
        QDir().mkpath(QString::fromStdString(twin));
        sh(local, kMakeTrees);
        sh(twin, kMakeTrees);
        sh(root, "rm -rf dst && cp -a \"" + local + "/dst\" .");
        std::list<std::string> filters;
        VeskSyncZsyncOptionParser::queryFilters(filters, fields, multiPlatform, true);
        fs::KobZyrTransferOptions options;
        // Hidden and system files shown, as rsync sees every file.
        options.addFlags(0x2000 | 0x4000);
        if (deleting) options.addFlags(0x8);
        options.setFilters(filters);
        std::vector<std::string> rsync;
        if (deleting) rsync.push_back("--delete");
        rsync.insert(rsync.end(), rsyncOptions.begin(), rsyncOptions.end());
        runBoth(options, twin, rsync);
        return {entries(root + "/dst"), entries(twin + "/dst")};
    }
};

struct Accepted {
    QStringList fields;
    bool deleting = false;
    bool multiPlatform = true;
    // rsync's options for the same run; by default each field, normalised,
    // as one --filter.
    const std::vector<std::string>* rsync = nullptr;
};

const std::vector<std::string> kNoRule;
const std::vector<std::string> kWorkFilesAndC = {"--exclude=.zyr.out", "--exclude=.zyr.in", "--exclude=.zyr.diag",
                                                 "--exclude=.zyr.statistics.*", "--filter=exclude *.c"};

TEST_F(SyncFilterRsync, AcceptedRulesSelectWhatRsyncSelects) {
    const Accepted rows[] = {
        {{"- *.tmp"}},
        {{"exclude *.tmp"}},
        {{"- *.tmp"}, true},
        {{"-! *.c"}},
        {{"-,!! *.c"}},
        {{"+ a.tmp", "- *.tmp"}},
        {{"include a.tmp", "exclude *.tmp"}},
        {{"- /src/sub/"}},
        {{"- /sub"}},
        {{"- sub/"}},
        {{"- keep.txt/"}},
        {{"- x "}},
        {{"- deep/*.c"}},
        {{"H *.tmp"}},
        {{"hide *.tmp"}},
        {{"S a.tmp", "H *.tmp"}},
        {{"P keep"}, true},
        {{"protect keep"}, true},
        {{"R keep", "P *"}, true},
        {{"risk keep", "protect *"}, true},
        {{"- *.tmp", "!", "- *.c"}},
        {{"- *.tmp", "clear"}},
        {{"", "- *.c", ""}},
        {{"-H"}, false, true, &kWorkFilesBoth},
        {{"--zyr-exclude"}, false, true, &kWorkFilesBoth},
        {{"exclude,H"}, false, true, &kWorkFilesBoth},
        {{"-,H"}, false, true, &kWorkFilesBoth},
        {{"-H"}, false, false, &kWorkFiles},
        {{"-H", "- *.c"}, true, false, &kWorkFilesAndC},
        // Carried, never read: rsync runs without them.
        {{": .filter"}, false, true, &kNoRule},
        {{"dir-merge .filter"}, false, true, &kNoRule},
    };
    for (const Accepted& row : rows) {
        SCOPED_TRACE(row.fields.join(QStringLiteral(" | ")).toStdString() + (row.deleting ? " (delete)" : ""));
        std::vector<std::string> rsync;
        if (row.rsync) {
            rsync = *row.rsync;
        } else {
            for (const QString& f : row.fields) {
                if (f.isEmpty()) continue;
                rsync.push_back("--filter=" + VeskSyncFilter::_normalize(f).toStdString());
            }
        }
        bool valid = true;
        for (const QString& f : row.fields) valid = valid && VeskSyncFilter::validate(f);
        EXPECT_TRUE(valid);
        const auto [ours, theirs] = runFields(row.fields, row.multiPlatform, row.deleting, rsync);
        EXPECT_EQ(ours, theirs);
    }
}

// A merge rule names a file of rules; the run carries it and neither side
// opens the file, whose rules would exclude everything.
TEST_F(SyncFilterRsync, MergeRulesAreCarriedAndNoFileIsOpened) {
    const std::string rules = dir.write("rules", "- *\n");
    for (const QString& line : {QStringLiteral(". ") + QString::fromStdString(rules),
                                QStringLiteral("merge ") + QString::fromStdString(rules)}) {
        SCOPED_TRACE(line.toStdString());
        ASSERT_TRUE(VeskSyncFilter::validate(line));
        zyrtest::SpawnedProgram watch({"/usr/bin/inotifywait", "-m", "-e", "open", "--format", "%w%f", rules},
                                      dir.file("inotify.err"));
        for (int i = 0; i < 200 && watch.errorOutput().find("Watches established") == std::string::npos; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_NE(watch.errorOutput().find("Watches established"), std::string::npos) << watch.errorOutput();
        const auto [ours, theirs] = runFields({line}, true, false, kNoRule);
        EXPECT_EQ(ours, theirs);
        // The watch itself works: a read of the file is seen.
        EXPECT_EQ(sh(local, "cat \"" + rules + "\""), "- *\n");
        EXPECT_EQ(watch.readLine(5s), rules);
        EXPECT_EQ(watch.readLine(200ms), std::nullopt);
    }
}

enum class Refused { kByRsyncToo, kOnPurpose };

TEST_F(SyncFilterRsync, RefusedRulesAreRefusedByRsyncOrOnPurpose) {
    const std::pair<const char*, Refused> rows[] = {
        {"-", Refused::kByRsyncToo},
        {"-   ", Refused::kOnPurpose},  // rsync takes it as a rule without a pattern
        {"clear x", Refused::kByRsyncToo},
        {"!x", Refused::kByRsyncToo},
        {"Hide x", Refused::kByRsyncToo},
        {"exclude,H *.o", Refused::kByRsyncToo},
        {"include,H", Refused::kByRsyncToo},
        {"-,!H", Refused::kByRsyncToo},
        {"exclude!x", Refused::kByRsyncToo},
        {"exclude,,x", Refused::kByRsyncToo},
        {"-/ x", Refused::kOnPurpose},               // a modifier we do not carry
        {"exclude_from list", Refused::kOnPurpose},  // not a rule word here
        {"excludes x", Refused::kByRsyncToo},
        {"-\tx", Refused::kByRsyncToo},
        {" - x", Refused::kByRsyncToo},
        {"# x", Refused::kByRsyncToo},
        {"EXCLUDE x", Refused::kByRsyncToo},
        {"--exclude=x", Refused::kByRsyncToo},
    };
    sh(local, kMakeTrees);
    for (const auto& [line, why] : rows) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(VeskSyncFilter::validate(QString::fromUtf8(line)));
        const zyrtest::CommandResult r = zyrtest::runCommand(
            {"rsync", "-rn", std::string("--filter=") + line, local + "/src", local + "/rsync-dst/"});
        EXPECT_EQ(r.status != 0, why == Refused::kByRsyncToo) << r.err;
        // A run that holds it does not reach the engine.
        VeskSynchronizationRunConfiguration c(false, "/l", "/r", false, false, false, false, false, false, -1, -1,
                                              false, "", false, false, false, false, false, false, "", "", false, false,
                                              false, false, false, false, false, false, false, false, false, false, "",
                                              "", "", "", true, {QString::fromUtf8(line)});
        EXPECT_FALSE(c.isRunnable());
    }
}

}  // namespace
