// The skip rules of the walk: which entries are passed over, which are
// reported as skipped, and which go to the peer as what.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/initiator/sources/ZyrdtiFileFinderRules.h"
#include "engine/transfer/initiator/tests/FinderRig.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/TempDir.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace fs = std::filesystem;

using _zyr::_rt::ZyrFile;
using _zyr::driver::transfer::initiator::ZyrdtiFileFinderRules;
using findertest::FinderRig;
using findertest::FinderRun;
using findertest::Record;
using findertest::walkWith;

namespace zyrdti_file_finder_rules_test {

// Parent directories are made first, since an output stream does not create them. The temporary
// stream is closed at the end of its statement, so the content is written before any walk starts.
// The default content is one byte, so a file counts as empty only where a test passes "" itself.
void touch(const std::string& path, const std::string& content = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << content;
}

// Reduces a walk to the specifiers of its entries. The enter and exit markers of directories are
// left out, so a directory shows only through the files listed below it. Entries reported as
// skipped stay in, and an entry listed twice appears twice. The result is in byte order, so
// expected lists must be too: "." sorts before letters and upper case before lower case, as in
// "./.ZYR.OUT" before "./f".
std::vector<std::string> names(const std::vector<Record>& records) {
    std::vector<std::string> result;
    for (const Record& record : records) {
        if (!record.enter && !record.exit) result.push_back(record.specifier);
    }
    std::sort(result.begin(), result.end());
    return result;
}

// Returns the first record with exactly this specifier, or null. The pointer leads into the
// caller's vector, so it is valid only until that vector is assigned again or destroyed.
const Record* find(const std::vector<Record>& records, const std::string& specifier) {
    for (const Record& record : records) {
        if (record.specifier == specifier) return &record;
    }
    return nullptr;
}

// Members are destroyed in reverse order, so the rig goes before the temporary directory that
// holds the tree it walked.
class RulesTest : public ::testing::Test {
protected:
    // Only the path is set here; the first touch() below it creates the folder. Keeping the source
    // one level below the temporary directory leaves room beside it for files that lie outside the
    // copy tree.
    void SetUp() override { _src = _dir.file("src"); }

    std::vector<Record> walk(const std::vector<std::string>& sources,
                             const std::function<void(FinderRig&)>& set = nullptr) {
        return walkWith(_rig, sources, set);
    }

    zyrtest::TempDir _dir;
    std::string _src;
    std::unique_ptr<FinderRig> _rig;
};

// Only the last part of the path decides, and none of these files is created. Three names must
// match in full, while ".zyr.statistics." is a prefix that needs its final dot but nothing after
// it.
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
    const auto skip = [](FinderRig& rig) { rig.v.getSkipZyrFile = true; };
    // "sub" is walked, but its only content lies in a directory named ".zyr.in", which is passed
    // over with everything in it, so "./sub/.zyr.in/f" is not listed.
    EXPECT_EQ(names(walk({_src}, skip)), (std::vector<std::string>{"./.ZYR.OUT", "./f"}));
    // A source that names the work file itself is listed in spite of the option, here without the
    // leading "./".
    EXPECT_EQ(names(walk({_src + "/.zyr.statistics.1234"}, skip)), (std::vector<std::string>{".zyr.statistics.1234"}));
    // The pattern lets work files through as well. ".ZYR.OUT" stays out because it differs in
    // case, and "./f" because it does not match.
    EXPECT_EQ(names(walk({_src + "/.zyr*"}, skip)), (std::vector<std::string>{"./.zyr.out", "./.zyr.statistics.1234"}));
}

// A relative target is resolved from the link's own folder and compared with the root. "sub/back"
// to "../down" gives src/sub/../down, which is src/down and inside; "sub/out" to "../../x" climbs
// past src and is outside. The root itself, reached by "dot", counts as inside, and an absolute
// target outside it does not.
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
    // The question is defined only for links: a regular file gets an exception, not false.
    EXPECT_THROW(ZyrdtiFileFinderRules::isSafeSymlink(ZyrFile(_src + "/sub/file"), _src),
                 sefo::_rt::SefoIllegalArgumentException);
}

TEST_F(RulesTest, LinksGoAsLinksOrAreSkippedAsTheOptionsSay) {
    touch(_src + "/f");
    touch(_dir.file("outside"));
    // The three links differ in where they lead: to a file inside the tree, to an existing file
    // outside it, and to nothing. symlink() accepts a target that does not exist.
    ASSERT_EQ(::symlink("f", (_src + "/in").c_str()), 0);
    ASSERT_EQ(::symlink("../outside", (_src + "/out").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (_src + "/dead").c_str()), 0);
    std::vector<Record> records = walk({_src});
    EXPECT_EQ(names(records), (std::vector<std::string>{"./dead", "./f", "./in", "./out"}));
    ASSERT_NE(find(records, "./in"), nullptr);
    EXPECT_TRUE(find(records, "./in")->link);
    EXPECT_EQ(find(records, "./in")->linkTarget, "f");

    EXPECT_EQ(names(walk({_src}, [](FinderRig& rig) { rig.v.getNoDeadSymbolicLink = true; })),
              (std::vector<std::string>{"./f", "./in", "./out"}));

    // Only safe links: the one that leaves the tree of "src/" is passed over.
    const auto safeOnly = [](FinderRig& rig) {
        rig.v.isSyncEx = true;
        rig.v.isSyncExMakeFilelinks = true;
        rig.v.isSyncExSafeLinks = true;
    };
    // "dead" is still listed, since its missing target would lie inside the tree: safety is judged
    // by the path and not by whether the target exists.
    EXPECT_EQ(names(walk({_src + "/"}, safeOnly)), (std::vector<std::string>{"./dead", "./f", "./in"}));

    // Copied as their targets, links are files.
    records = walk({_src}, [](FinderRig& rig) { rig.v.isCopySymbolicLink = true; });
    // The assignment replaced the records, so the link is looked up afresh; a pointer from the
    // earlier walk would dangle.
    ASSERT_NE(find(records, "./in"), nullptr);
    EXPECT_FALSE(find(records, "./in")->link);
}

// Without devices and specials the rsync-compatible options report each one
// skipped with 0x2C10; with them it goes as what it is. Without the
// rsync-compatible options a device goes as a plain file, while a FIFO,
// which could only be read once some writer opened it, is reported skipped.
TEST_F(RulesTest, DevicesAndSpecialsFollowTheRsyncOptions) {
    touch(_src + "/f");
    ASSERT_EQ(::mkfifo((_src + "/fifo").c_str(), 0600), 0);
    // Creating a device node needs privileges that a FIFO does not, so the device checks run only
    // as root and the FIFO checks run for every user.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mknod((_src + "/null").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    }

    const std::vector<Record> plain = walk({_src});
    ASSERT_NE(find(plain, "./fifo"), nullptr);
    EXPECT_EQ(find(plain, "./fifo")->abortReason, ZyrpReasonCodes::REASON_SKIPPED_NON_REGULAR);
    if (root) {
        EXPECT_FALSE(find(plain, "./null")->device);
        EXPECT_EQ(find(plain, "./null")->abortReason, 0);
    }

    const auto without = [](FinderRig& rig) {
        rig.v.isSyncEx = true;
        rig.v.isSyncExRsyncCompatible = true;
    };
    const std::vector<Record> skipped = walk({_src}, without);
    ASSERT_NE(find(skipped, "./fifo"), nullptr);
    EXPECT_EQ(find(skipped, "./fifo")->abortReason, ZyrpReasonCodes::REASON_SKIPPED_NON_REGULAR);
    if (root) {
        EXPECT_EQ(find(skipped, "./null")->abortReason, ZyrpReasonCodes::REASON_SKIPPED_NON_REGULAR);
    }
    // An ordinary file beside the skipped ones keeps reason 0, so the skip is reported for the
    // entry alone and does not spread.
    EXPECT_EQ(find(skipped, "./f")->abortReason, 0);

    // Builds on the options of the walk before, so the two added switches alone account for the
    // different outcome.
    const std::vector<Record> sent = walk({_src}, [&without](FinderRig& rig) {
        without(rig);
        rig.v.isSyncExDevices = true;
        rig.v.isSyncExSpecials = true;
    });
    EXPECT_TRUE(find(sent, "./fifo")->special);
    EXPECT_EQ(find(sent, "./fifo")->abortReason, 0);
    if (root) {
        EXPECT_TRUE(find(sent, "./null")->device);
    }
}

TEST_F(RulesTest, NameAndContentRulesPassEntriesOver) {
    // The sizes matter to the limits below: ".hidden" and ".dotdir/f" hold 1 byte, "empty" 0,
    // "big" 100 and "small" 2.
    touch(_src + "/.hidden");
    touch(_src + "/.dotdir/f");
    touch(_src + "/empty", "");
    touch(_src + "/big", std::string(100, 'x'));
    touch(_src + "/small", "xy");
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the rows cannot capture anything.
        void (*set)(FinderRig&);
        std::vector<std::string> expected;
    } rows[] = {
        {"everything", [](FinderRig&) {}, {"./.dotdir/f", "./.hidden", "./big", "./empty", "./small"}},
        {"no dot files",
         [](FinderRig& r) { r.v.isNoCopyFileStartInDot = true; },
         {"./.dotdir/f", "./big", "./empty", "./small"}},
        {"no dot directories",
         [](FinderRig& r) { r.v.isNoCopyDirectoryStartInDot = true; },
         {"./.hidden", "./big", "./empty", "./small"}},
        {"no empty files",
         [](FinderRig& r) { r.v.isNoCopyEmptyFile = true; },
         {"./.dotdir/f", "./.hidden", "./big", "./small"}},
        {"size limits checked for a 1.0 peer",
         [](FinderRig& r) {
             // With limits of 1 and 50, "empty" (0) and "big" (100) drop out, while the files of
             // exactly 1 byte stay: the minimum is inclusive.
             r.v.isSyncEx = true;
             r.v.getSyncExMaximumFileSize = 50;
             r.v.getSyncExMinimumFileSize = 1;
             r.setUp(FinderRig::oldest());
         },
         {"./.dotdir/f", "./.hidden", "./small"}},
        {"size limits left to a newer peer",
         [](FinderRig& r) {
             // The same limits without the oldest peer's setup: all five files are listed, even
             // those outside the limits.
             r.v.isSyncEx = true;
             r.v.getSyncExMaximumFileSize = 50;
             r.v.getSyncExMinimumFileSize = 1;
         },
         {"./.dotdir/f", "./.hidden", "./big", "./empty", "./small"}},
        // The sending side lists what hide and show rules let through.
        {"filter rules",
         [](FinderRig& r) { r.v.getSyncExFileFilterList.add("H /big"); },
         {"./.dotdir/f", "./.hidden", "./empty", "./small"}},
        {"not recursive",
         [](FinderRig& r) { r.v.isCopyInRecursive = false; },
         {"./.hidden", "./big", "./empty", "./small"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(names(walk({_src}, row.set)), row.expected);
    }
}

// A name pattern applies at every level below a wildcard source, unless
// directories are taken whatever their names.
TEST_F(RulesTest, PatternAppliesToSubdirectories) {
    // For "s*", "sa" matches and is entered, where "s1" matches and "t1" does not; "tb" does not
    // match, so "s2" is never reached. With isAnyDirs "tb" is entered too and "s2" is found, but
    // "t1" is still refused, as files must match in either case.
    touch(_src + "/sa/s1");
    touch(_src + "/sa/t1");
    touch(_src + "/tb/s2");
    EXPECT_EQ(names(walk({_src + "/s*"})), (std::vector<std::string>{"./sa/s1"}));
    EXPECT_EQ(names(walk({_src + "/s*"}, [](FinderRig& rig) { rig.v.isAnyDirs = true; })),
              (std::vector<std::string>{"./sa/s1", "./tb/s2"}));
    // Case matters: "S*" matches neither.
    EXPECT_TRUE(names(walk({_src + "/S*"})).empty());
}

}  // namespace zyrdti_file_finder_rules_test
