// rsync judges the rules: the same rules over the same tree pass the same
// entries through our list as through rsync's own filter, in a listing and
// in the deletions of a mirroring run. Rows where this system reads a
// pattern differently from rsync say so and check our reading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/transfer/filter/VuriTransferFileFilter.h"
#include "engine/transfer/filter/VuriTransferFileFilterList.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::driver::transfer::filter::VuriTransferFileFilter;
using _zyr::driver::transfer::filter::VuriTransferFileFilterList;

namespace fs = std::filesystem;

namespace vuri_transfer_file_filter_rsync_test {

using Entries = std::set<std::string>;

// The names are picked so that close patterns part: "build" is a directory at the top while
// "docs/build" is a file, so "- build/" drops the first and "- build" drops both. Directories come
// into being through the files below them, so the tree has no empty directory.
const std::vector<std::string> kFiles = {
    "a.txt",
    "a.txt.bak",
    "b.c",
    "B.C",
    "x.o",
    "ax",
    "bx",
    "^x",
    "a+b(1)",
    "a\\b",
    "build/out.o",
    "build/log.txt",
    "docs/readme.md",
    "docs/build",
    "docs/sub/t1",
    "docs/sub/t2",
    "docs/sub/tt",
    "docs/sub/deep/t3",
    "docs/src/a.c",
    "src/main.c",
    "src/lib/util.c",
    "src/lib/util.h",
};

// Files only the destination holds before a mirroring run.
const std::vector<std::string> kExtras = {"extra.o", "extra.log", "keep.log", "docs/old.txt", "docs/sub/old.o"};

// Adds to whatever the root already holds, so two calls with different lists build one merged
// tree. Each file holds its own relative name as its content.
void makeTree(const std::string& root, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const fs::path path = fs::path(root) / file;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << file;
    }
}

// The order of the rules is kept, as the first match decides. fix() has to come after the last
// add: it is what lets a "!" cancel the rules before it.
VuriTransferFileFilterList listOf(const std::vector<std::string>& rules) {
    VuriTransferFileFilterList list;
    for (const std::string& rule : rules) list.add(rule);
    list.fix();
    return list;
}

// An entry that no rule matches passes just like an accepted one, so the return value and the
// accepted flag are dropped. Both flags must start as false, because a filter run without a match
// leaves them as they were.
bool rejectedBy(const VuriTransferFileFilterList& list, const std::string& specifier, bool isDirectory,
                uint8_t operation) {
    bool accepted = false;
    bool rejected = false;
    list.performFilter(specifier, isDirectory, operation, accepted, rejected);
    return rejected;
}

// The sending side lists what hide and show let through, the receiving side
// takes what include and exclude let through; a refused directory is not
// entered.
void walk(const VuriTransferFileFilterList& list, const fs::path& root, const std::string& relative, Entries& out) {
    for (const fs::directory_entry& entry : fs::directory_iterator(root / relative)) {
        const std::string path =
            relative.empty() ? entry.path().filename().string() : relative + "/" + entry.path().filename().string();
        const std::string specifier = VuriTransferFileFilter::normalizePathSpecifier(path);
        const bool isDirectory = entry.is_directory();
        // Both questions are needed: "H *.md" answers the listing operation alone, and "- *.o" the
        // responding operation alone. With one of them left out, half of the rule kinds would seem
        // to have no effect.
        if (rejectedBy(list, specifier, isDirectory, VuriTransferFileFilter::OP_SOURCE_LISTING) ||
            rejectedBy(list, specifier, isDirectory, VuriTransferFileFilter::OP_DESTINATION_FILE_RESPONDING)) {
            // Skipping here also skips the descent. "- /build/" thus removes "build/out.o"
            // although the rule does not match that path itself.
            continue;
        }
        out.insert(path);
        if (isDirectory) walk(list, root, path, out);
    }
}

Entries ourListing(const std::string& source, const std::vector<std::string>& rules) {
    Entries entries;
    walk(listOf(rules), source, "", entries);
    return entries;
}

// The fixed options come first and the rules follow in their given order, which rsync also judges
// by first match. "-n" keeps every run dry, so one destination serves all rows.
std::vector<std::string> rsyncCommand(const std::vector<std::string>& rules) {
    std::vector<std::string> argv = {"rsync", "-rn", "--out-format=%n"};
    for (const std::string& rule : rules) argv.push_back("--filter=" + rule);
    return argv;
}

// rsync's dry-run names one entry a line, directories with a trailing "/",
// the root as "./", and deletions as "deleting NAME".
std::vector<std::string> rsyncLines(std::vector<std::string> argv) {
    // A function that returns a value cannot use the ASSERT macros, so a failed run is recorded
    // here and its output is still split.
    const zyrtest::CommandResult result = zyrtest::runCommand(argv);
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < result.out.size()) {
        size_t end = result.out.find('\n', start);
        // A last line without a newline is kept, while a final newline adds no empty line: "a\nb"
        // and "a\nb\n" both give two lines.
        if (end == std::string::npos) end = result.out.size();
        lines.push_back(result.out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The destination should not exist: rsync then has to create everything it lets through and so
// names every passed entry, where a filled destination would hide files that are up to date. The
// "/" after the source makes rsync copy its contents, so the names are relative to the root like
// those of walk.
Entries rsyncListing(const std::string& source, const std::string& destination, const std::vector<std::string>& rules) {
    std::vector<std::string> argv = rsyncCommand(rules);
    argv.push_back(source + "/");
    argv.push_back(destination);
    Entries entries;
    for (std::string line : rsyncLines(argv)) {
        if (line == "./") continue;
        // rsync prints "docs/sub/" where walk records "docs/sub"; without this step no directory
        // would compare equal.
        if (!line.empty() && line.back() == '/') line.pop_back();
        entries.insert(line);
    }
    return entries;
}

Entries rsyncDeletions(const std::string& source, const std::string& destination,
                       const std::vector<std::string>& rules) {
    std::vector<std::string> argv = rsyncCommand(rules);
    // The position counts on rsyncCommand starting with "rsync" and "-rn"; the option lands right
    // after these two.
    argv.insert(argv.begin() + 2, "--delete");
    argv.push_back(source + "/");
    argv.push_back(destination + "/");
    Entries deleted;
    for (const std::string& line : rsyncLines(argv)) {
        // The run also names files it would transfer, so the prefix picks out the deletions, and 9
        // is the length of "deleting ". Directories are left out because kExtras holds files
        // alone.
        if (line.rfind("deleting ", 0) == 0 && line.back() != '/') deleted.insert(line.substr(9));
    }
    return deleted;
}

// Before the receiving side deletes an extra file it asks the sending side,
// which refuses what exclude and protect cover.
Entries ourDeletions(const std::vector<std::string>& rules) {
    // Only kExtras can be candidates here, since the destination shares all other files with the
    // source. Should rsync delete one of the shared files, the comparison fails, as this result
    // can never contain it.
    const VuriTransferFileFilterList list = listOf(rules);
    Entries deleted;
    for (const std::string& extra : kExtras) {
        if (!rejectedBy(list, VuriTransferFileFilter::normalizePathSpecifier(extra), false,
                        VuriTransferFileFilter::OP_SOURCE_FILE_DELETE_CHECKING)) {
            deleted.insert(extra);
        }
    }
    return deleted;
}

std::string show(const Entries& entries) {
    std::string text;
    for (const std::string& entry : entries) text += entry + " ";
    return text;
}

// A row without a difference is a plain comparison with rsync. The text is dereferenced to find
// that out, so it must not be null.
struct ListingRow {
    std::vector<std::string> rules;
    // Empty: rsync passes the same entries. Otherwise this system reads the
    // pattern differently: the reason, and the entries (with everything
    // below them) that our list alone refuses.
    const char* difference = "";
    std::vector<std::string> refusedHere = {};
};

class VuriTransferFileFilterRsyncTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp and the test body is not run, so no test sees an unset
    // _source.
    void SetUp() override {
        if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is not installed";
        _source = _dir.file("src");
        makeTree(_source, kFiles);
    }

    zyrtest::TempDir _dir;
    std::string _source;
};

TEST_F(VuriTransferFileFilterRsyncTest, ListingPassesWhatRsyncPasses) {
    const std::vector<ListingRow> rows = {
        {{"- *.o"}},
        {{"+ */", "+ *.c", "- *"}},
        {{"+ *.c", "- *"}},
        {{"exclude *.o", "include *.c"}},
        {{"- /build/"}},
        {{"- build/"}},
        {{"- build"}},
        {{"- /a.txt"}},
        {{"- *.txt"}},
        {{"- *.C"}},
        {{"- ?.c"}},
        {{"- docs/**/t?"}},
        {{"- sub/t?"}},
        {{"- **/t1"}},
        {{"- src/*.c"}},
        {{"- /docs/sub/*"}},
        {{"+ */", "-! *.c"}},
        {{"exclude,! *.c"}},
        {{"H *.md"}},
        {{"S a.txt", "H *.txt"}},
        {{"P *.o"}},
        {{"R x.o", "- *.o"}},
        {{"- [ab]x"}},
        {{"- [[:upper:]]*"}},
        {{"- a+b(1)"}},
        {{"- *.o", "!", "- *.c"}},
        {{"- *t*x*t*"}},
        {{"- **/*u*b*/**t*"}},
        {{"+ */", "+ *.*.*", "- *"}},
        {{"- [^a]x"}, "a caret inside brackets is a plain caret here; rsync negates the class", {"^x", "ax"}},
        {{"- docs/***"},
         "a triple star covers what lies below the directory, not the directory itself as in rsync",
         {"docs/build", "docs/readme.md", "docs/src", "docs/sub"}},
        {{"- a\\*"}, "a backslash is an ordinary character here; rsync reads it as an escape", {"a\\b"}},
    };
    // Without rules both sides must name the same tree, otherwise a difference in a row would say
    // nothing about its rules. The full listing is also what the expected entries of the differing
    // rows are cut from.
    const Entries all = ourListing(_source, {});
    ASSERT_EQ(all, rsyncListing(_source, _dir.file("none"), {}));
    for (const ListingRow& row : rows) {
        std::string rules;
        for (const std::string& rule : row.rules) rules += "[" + rule + "] ";
        SCOPED_TRACE(rules);
        const Entries ours = ourListing(_source, row.rules);
        const Entries theirs = rsyncListing(_source, _dir.file("none"), row.rules);
        if (*row.difference == '\0') {
            EXPECT_EQ(ours, theirs) << "ours: " << show(ours) << "\nrsync: " << show(theirs);
            continue;
        }
        Entries expected;
        for (const std::string& entry : all) {
            bool refused = false;
            for (const std::string& top : row.refusedHere) {
                // The added "/" limits the prefix to whole components: "docs/sub" covers
                // "docs/sub/deep/t3" but would not cover a "docs/subway".
                refused = refused || entry == top || entry.rfind(top + "/", 0) == 0;
            }
            if (!refused) expected.insert(entry);
        }
        EXPECT_EQ(ours, expected) << row.difference << "\nours: " << show(ours);
        EXPECT_NE(ours, theirs) << "rsync now agrees: " << row.difference;
    }
}

// protect and risk touch deletion only; exclude protects and include
// exposes there too.
TEST_F(VuriTransferFileFilterRsyncTest, MirroringDeletesWhatRsyncDeletes) {
    // The destination holds the source's files plus the extras, so the extras are what a mirroring
    // run has to remove.
    const std::string destination = _dir.file("dst");
    makeTree(destination, kFiles);
    makeTree(destination, kExtras);
    const std::vector<std::vector<std::string>> rows = {
        {},
        {"P *.log"},
        {"R keep.log", "P *.log"},
        {"- *.o"},
        {"exclude *.o", "risk *.o"},
        {"+ extra.o", "- *.o"},
        {"P /docs/*"},
        {"P old.*"},
    };
    for (const std::vector<std::string>& rules : rows) {
        std::string text;
        for (const std::string& rule : rules) text += "[" + rule + "] ";
        SCOPED_TRACE(text);
        EXPECT_EQ(ourDeletions(rules), rsyncDeletions(_source, destination, rules));
    }
}

}  // namespace vuri_transfer_file_filter_rsync_test
