// The skip rules of the walk: which entries are passed over, which are
// reported as skipped, and which go to the peer as what.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/initiator/ZyrdtiFileFinderRules.h"
#include "engine/transfer/initiator/tests/FinderTestManager.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

using _zyr::_rt::ZyrFile;
using _zyr::driver::transfer::initiator::ZyrdtiFileFinderRules;
using findertest::FinderRun;
using findertest::FinderTestManager;
using findertest::Record;

namespace {

void touch(const std::string& path, const std::string& content = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << content;
}

std::vector<std::string> names(const std::vector<Record>& records) {
    std::vector<std::string> result;
    for (const Record& record : records) {
        if (!record.enter && !record.exit) result.push_back(record.specifier);
    }
    std::sort(result.begin(), result.end());
    return result;
}

const Record* find(const std::vector<Record>& records, const std::string& specifier) {
    for (const Record& record : records) {
        if (record.specifier == specifier) return &record;
    }
    return nullptr;
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override { _src = _dir.file("src"); }

    std::vector<Record> walk(const std::vector<std::string>& sources) {
        FinderRun run(_manager);
        return run.walk(sources);
    }

    zyrtest::TempDir _dir;
    std::string _src;
    FinderTestManager _manager;
};

TEST(ZyrdtiFileFinderRules, WorkFileNamesCompareExactly) {
    const struct {
        const char* name;
        bool own;
    } rows[] = {
        {".zyr.out", true},         {".zyr.in", true},          {".zyr.diag", true}, {".zyr.statistics.1234", true},
        {".zyr.statistics.", true}, {".zyr.statistics", false}, {".ZYR.OUT", false}, {".zyr.Out", false},
        {".zyr.out.bak", false},    {"x.zyr.out", false},       {"zyr.out", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ZyrdtiFileFinderRules::hasZyrSpecificFileName(ZyrFile(std::string("/d/") + row.name)), row.own)
            << row.name;
    }
}

TEST_F(RulesTest, WorkFilesArePassedOverExceptAsRootOrUnderPatterns) {
    touch(_src + "/.zyr.statistics.1234");
    touch(_src + "/.zyr.out");
    touch(_src + "/.ZYR.OUT");
    touch(_src + "/sub/.zyr.in/f");
    touch(_src + "/f");
    _manager.options.getSkipZyrFile = true;
    EXPECT_EQ(names(walk({_src})), (std::vector<std::string>{"./.ZYR.OUT", "./f"}));

    FinderTestManager root;
    root.options.getSkipZyrFile = true;
    FinderRun rootRun(root);
    EXPECT_EQ(names(rootRun.walk({_src + "/.zyr.statistics.1234"})),
              (std::vector<std::string>{".zyr.statistics.1234"}));

    FinderTestManager pattern;
    pattern.options.getSkipZyrFile = true;
    FinderRun patternRun(pattern);
    EXPECT_EQ(names(patternRun.walk({_src + "/.zyr*"})),
              (std::vector<std::string>{"./.zyr.out", "./.zyr.statistics.1234"}));
}

TEST_F(RulesTest, SafeLinksStayInsideTheCopyTree) {
    touch(_src + "/sub/file");
    const struct {
        const char* link;
        const char* target;
        bool safe;
    } rows[] = {
        {"up", "../outside", false},
        {"down", "sub/file", true},
        {"abs", "/etc/passwd", false},
        {"sub/back", "../down", true},
        {"sub/out", "../../x", false},
        {"dot", ".", true},
        // Judged on the joined path: it leaves the tree only on the way.
        {"updown", "../src/sub", true},
    };
    for (const auto& row : rows) {
        const std::string link = _src + "/" + row.link;
        ASSERT_EQ(::symlink(row.target, link.c_str()), 0) << row.link;
        EXPECT_EQ(ZyrdtiFileFinderRules::isSafeSymlink(ZyrFile(link), _src), row.safe) << row.link;
    }
    EXPECT_THROW(ZyrdtiFileFinderRules::isSafeSymlink(ZyrFile(_src + "/sub/file"), _src),
                 sefo::_rt::SefoIllegalArgumentException);
}

TEST_F(RulesTest, LinksGoAsLinksOrAreSkippedAsTheOptionsSay) {
    touch(_src + "/f");
    touch(_dir.file("outside"));
    ASSERT_EQ(::symlink("f", (_src + "/in").c_str()), 0);
    ASSERT_EQ(::symlink("../outside", (_src + "/out").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (_src + "/dead").c_str()), 0);
    std::vector<Record> records = walk({_src});
    EXPECT_EQ(names(records), (std::vector<std::string>{"./dead", "./f", "./in", "./out"}));
    ASSERT_NE(find(records, "./in"), nullptr);
    EXPECT_TRUE(find(records, "./in")->link);
    EXPECT_EQ(find(records, "./in")->linkTarget, "f");

    _manager.options.getNoDeadSymbolicLink = true;
    EXPECT_EQ(names(walk({_src})), (std::vector<std::string>{"./f", "./in", "./out"}));

    // Only safe links: the one that leaves the tree of "src/" is passed over.
    FinderTestManager safeOnly;
    safeOnly.options.isSyncEx = true;
    safeOnly.options.isSyncExMakeFilelinks = true;
    safeOnly.options.isSyncExSafeLinks = true;
    FinderRun safeRun(safeOnly);
    EXPECT_EQ(names(safeRun.walk({_src + "/"})), (std::vector<std::string>{"./dead", "./f", "./in"}));

    // Copied as their targets, links are files; the dead one has none.
    FinderTestManager copied;
    copied.options.isCopySymbolicLink = true;
    FinderRun copiedRun(copied);
    records = copiedRun.walk({_src});
    ASSERT_NE(find(records, "./in"), nullptr);
    EXPECT_FALSE(find(records, "./in")->link);
}

// Without devices and specials the rsync-compatible options report each one
// skipped with 0x2C10; with them it goes as what it is; without the
// rsync-compatible options it goes as a plain file.
TEST_F(RulesTest, DevicesAndSpecialsFollowTheRsyncOptions) {
    touch(_src + "/f");
    ASSERT_EQ(::mkfifo((_src + "/fifo").c_str(), 0600), 0);
    const bool root = ::geteuid() == 0;
    if (root) ASSERT_EQ(::mknod((_src + "/null").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);

    std::vector<Record> plain = walk({_src});
    ASSERT_NE(find(plain, "./fifo"), nullptr);
    EXPECT_FALSE(find(plain, "./fifo")->special);
    EXPECT_EQ(find(plain, "./fifo")->abortReason, 0);

    FinderTestManager without;
    without.options.isSyncEx = true;
    without.options.isSyncExRsyncCompatible = true;
    FinderRun withoutRun(without);
    const std::vector<Record> skipped = withoutRun.walk({_src});
    ASSERT_NE(find(skipped, "./fifo"), nullptr);
    EXPECT_EQ(find(skipped, "./fifo")->abortReason, ZyrdtiFileFinderRules::REASON_SKIPPED_NON_REGULAR_);
    if (root) EXPECT_EQ(find(skipped, "./null")->abortReason, ZyrdtiFileFinderRules::REASON_SKIPPED_NON_REGULAR_);
    EXPECT_EQ(find(skipped, "./f")->abortReason, 0);

    FinderTestManager with;
    with.options = without.options;
    with.options.isSyncExDevices = true;
    with.options.isSyncExSpecials = true;
    FinderRun withRun(with);
    const std::vector<Record> sent = withRun.walk({_src});
    EXPECT_TRUE(find(sent, "./fifo")->special);
    EXPECT_EQ(find(sent, "./fifo")->abortReason, 0);
    if (root) EXPECT_TRUE(find(sent, "./null")->device);
}

TEST_F(RulesTest, NameAndContentRulesPassEntriesOver) {
    touch(_src + "/.hidden");
    touch(_src + "/.dotdir/f");
    touch(_src + "/empty", "");
    touch(_src + "/big", std::string(100, 'x'));
    touch(_src + "/small", "xy");
    touch(_src + "/refused");
    const struct {
        const char* what;
        void (*set)(FinderTestManager&);
        std::vector<std::string> expected;
    } rows[] = {
        {"everything",
         [](FinderTestManager&) {},
         {"./.dotdir/f", "./.hidden", "./big", "./empty", "./refused", "./small"}},
        {"no dot files",
         [](FinderTestManager& m) { m.options.isNoCopyFileStartWithDot = true; },
         {"./.dotdir/f", "./big", "./empty", "./refused", "./small"}},
        {"no dot directories",
         [](FinderTestManager& m) { m.options.isNoCopyDirectoryStartWithDot = true; },
         {"./.hidden", "./big", "./empty", "./refused", "./small"}},
        {"no empty files",
         [](FinderTestManager& m) { m.options.isNoCopyEmptyFile = true; },
         {"./.dotdir/f", "./.hidden", "./big", "./refused", "./small"}},
        {"size limits checked by an old peer",
         [](FinderTestManager& m) {
             m.protocolVersion = 0x08;
             m.options.getMaximumFileSize = 50;
             m.options.isSyncEx = true;
             m.options.getSyncExMinimumFileSize = 1;
         },
         {"./.dotdir/f", "./.hidden", "./refused", "./small"}},
        {"size limits not checked by a newer peer",
         [](FinderTestManager& m) {
             m.protocolVersion = 0x09;
             m.options.getMaximumFileSize = 50;
         },
         {"./.dotdir/f", "./.hidden", "./big", "./empty", "./refused", "./small"}},
        // The sending side lists what hide and show rules let through.
        {"filter rules",
         [](FinderTestManager& m) { m.options.getSyncExFileFilterList.add("H /big"); },
         {"./.dotdir/f", "./.hidden", "./empty", "./refused", "./small"}},
        {"not recursive",
         [](FinderTestManager& m) { m.options.isFindInRecursive = false; },
         {"./.hidden", "./big", "./empty", "./refused", "./small"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FinderTestManager manager;
        row.set(manager);
        manager.options.getSyncExFileFilterList.fix();
        FinderRun run(manager);
        EXPECT_EQ(names(run.walk({_src})), row.expected);
    }
    // An old peer's document roots refuse what they do not hold.
    FinderTestManager roots;
    roots.protocolVersion = 0;
    roots.documentRootRefuses.insert(_src + "/refused");
    FinderRun rootsRun(roots);
    EXPECT_EQ(names(rootsRun.walk({_src})),
              (std::vector<std::string>{"./.dotdir/f", "./.hidden", "./big", "./empty", "./small"}));
}

// A name pattern applies at every level below a wildcard source, unless
// directories are taken whatever their names.
TEST_F(RulesTest, PatternAppliesToSubdirectories) {
    touch(_src + "/sa/s1");
    touch(_src + "/sa/t1");
    touch(_src + "/tb/s2");
    EXPECT_EQ(names(walk({_src + "/s*"})), (std::vector<std::string>{"./sa/s1"}));
    FinderTestManager any;
    any.options.isFindAlongAnyDir = true;
    FinderRun anyRun(any);
    EXPECT_EQ(names(anyRun.walk({_src + "/s*"})), (std::vector<std::string>{"./sa/s1", "./tb/s2"}));
    // Case matters: "S*" matches neither.
    FinderTestManager upper;
    FinderRun upperRun(upper);
    EXPECT_TRUE(names(upperRun.walk({_src + "/S*"})).empty());
}

TEST(ZyrdtiFileFinderRules, OnlyOldPeersAskTheWalkToValidate) {
    EXPECT_TRUE(ZyrdtiFileFinderRules::requiresFileValidationInFinder(0x00));
    EXPECT_TRUE(ZyrdtiFileFinderRules::requiresFileValidationInFinder(0x07));
    EXPECT_TRUE(ZyrdtiFileFinderRules::requiresFileValidationInFinder(0x08));
    EXPECT_FALSE(ZyrdtiFileFinderRules::requiresFileValidationInFinder(0x09));
    EXPECT_FALSE(ZyrdtiFileFinderRules::requiresFileValidationInFinder(0x10));
}

}  // namespace
