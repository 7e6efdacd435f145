/*
 * Compares the wildcard listing with what find(1) reports for the same real directory, then checks
 * escapes, rebuilt specifiers and refused patterns. Each case goes through load, which starts the
 * listing, and listed, which drains it into sorted names. One filter is reused within a test, so
 * the cases also show that a new pattern replaces the earlier one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/operations/files/VuriWildcardsFilenameFilter.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::_rt::ZyrFile;
using _zyr::driver::VuriWildcardsFilenameFilter;

namespace vuri_wildcards_filename_filter_test {

std::vector<std::string> listed(VuriWildcardsFilenameFilter& filter) {
    std::vector<std::string> names;
    while (filter.hasNext()) {
        // createNext hands over ownership, so each entry is freed after its name is taken.
        std::unique_ptr<ZyrFile> entry(filter.createNext());
        if (!entry) break;
        names.push_back(entry->getName());
    }
    // A directory is read in no particular order, so both sides are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

bool load(VuriWildcardsFilenameFilter& filter, const std::string& pattern, const std::string& specifier) {
    // The file is named by the specifier, wildcard and all, and need not exist: only its parent is
    // listed. It is gone when load returns, so the filter has to keep a parent of its own.
    std::unique_ptr<ZyrFile> file(ZyrFile::createInstance(specifier));
    return filter.loadWildcardsPattern(pattern, specifier, *file);
}

class VuriWildcardsFilenameFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(dir.file("d").c_str(), 0755), 0);
        // The odd names are there for a reason: "x+y(1).txt" holds characters special to a regular
        // expression, "[a].txt" holds brackets, and ".hidden.txt" must be matched by "*" as find
        // does.
        for (const char* name : {"a.txt", "b.txt", "c.log", "ab.log", ".hidden.txt", "x+y(1).txt", "[a].txt"}) {
            dir.write(std::string("d/") + name, "");
        }
    }
    std::string specifier(const std::string& pattern) const { return dir.file("d/" + pattern); }
    zyrtest::TempDir dir;
};

// The entries listed for a pattern are those find(1) names with -name, for
// patterns that mean the same to both.
TEST_F(VuriWildcardsFilenameFilterTest, ListsWhatFindNames) {
    if (!zyrtest::haveProgram("find")) {
        GTEST_SKIP() << "find missing";
    }
    VuriWildcardsFilenameFilter filter;
    // "?.log" takes "c.log" but not "ab.log", "[ab]*" leaves out "[a].txt", and "*.none" must give
    // an empty list on both sides.
    for (const char* pattern : {"*.txt", "?.log", "[ab]*", "*", "x+y(?).txt", "*.none"}) {
        ASSERT_TRUE(load(filter, pattern, specifier(pattern))) << pattern;
        // The depth options limit find to the direct entries and leave out the directory itself;
        // "%f" prints the bare name.
        auto r = zyrtest::runCommand(
            {"find", dir.file("d"), "-mindepth", "1", "-maxdepth", "1", "-name", pattern, "-printf", "%f\\n"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> expected;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) expected.push_back(line);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed(filter), expected) << pattern;
    }
}

TEST_F(VuriWildcardsFilenameFilterTest, EscapedBracketsAndSpecifiers) {
    VuriWildcardsFilenameFilter filter;
    // Escaped brackets are plain characters: only "[a].txt" matches, not "a.txt" or "ab.log",
    // which the set [a] would take.
    ASSERT_TRUE(load(filter, "\\[a\\]*", specifier("\\[a\\]*")));
    EXPECT_EQ(listed(filter), std::vector<std::string>{"[a].txt"});
    EXPECT_EQ(filter.getSpecifier("[a].txt"), dir.file("d/[a].txt"));

    // No wildcard: nothing is loaded and nothing listed, also after an
    // earlier pattern.
    ASSERT_TRUE(load(filter, "*.log", specifier("*.log")));
    EXPECT_FALSE(load(filter, "a.txt", specifier("a.txt")));
    EXPECT_FALSE(filter.hasNext());
    EXPECT_EQ(filter.createNext(), nullptr);

    try {
        load(filter, "*.txt", specifier("*.log"));
        ADD_FAILURE() << "a specifier without the pattern at its end was accepted";
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        const std::string message = "The given path specifier dose not contain the given pattern at the tail (" +
                                    specifier("*.log") + ", pattern=*.txt).";
        // Searched for within what(), so the test does not depend on any text around the message.
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    // "[a*" counts as a wildcard and does end the specifier, so it gets as far as the expression,
    // where the unclosed bracket is refused.
    EXPECT_THROW(load(filter, "[a*", specifier("[a*")), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_FALSE(filter.hasNext());
}

}  // namespace vuri_wildcards_filename_filter_test
