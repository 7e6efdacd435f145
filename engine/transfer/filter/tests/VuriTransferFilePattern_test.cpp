/*
 * Checks the transfer filter's own pattern matcher against three references: Boost.Regex, Python's
 * fnmatch and a time limit. A rule first goes through toExpression, and the resulting expression
 * is given to compile, whose object answers matches for a path. The Boost comparisons feed that
 * same expression to both engines, so they test the matcher and not the translation. Refusing a
 * rule is a result of its own, kept apart from not matching. The tests share no state, and the
 * random ones use fixed seeds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/regex.hpp>

#include "engine/transfer/filter/VuriTransferFilePattern.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/RunCommand.h"

using _zyr::driver::transfer::filter::VuriTransferFilePattern;
using sefo::_rt::SefoIllegalArgumentException;

namespace {

// What the expression library answers for the pattern's expression: the
// way rules were matched before. None when it refuses the expression; a
// match it gives up on throws.
std::optional<bool> libraryMatches(const std::string& pattern, const std::string& text) {
    std::unique_ptr<boost::regex> expression;
    try {
        expression = std::make_unique<boost::regex>(VuriTransferFilePattern::toExpression(pattern));
    } catch (const boost::regex_error&) {
        return std::nullopt;
    }
    // The match stands outside the try block, so an exception thrown here leaves the function
    // instead of being reported as a refused expression.
    return boost::regex_match(text, *expression);
}

std::optional<bool> ourMatches(const std::string& pattern, const std::string& text) {
    try {
        return VuriTransferFilePattern::compile(VuriTransferFilePattern::toExpression(pattern))->matches(text);
    } catch (const SefoIllegalArgumentException&) {
        return std::nullopt;
    }
}

std::string show(const std::optional<bool>& result) {
    // The empty case must be tested first, because the value is only read once it is known to
    // exist. Comparing these words instead of the optionals makes a failed check print the answer
    // in plain text.
    return !result ? "refused" : *result ? "match" : "no match";
}

struct PatternCase {
    std::string pattern;
    std::string text;
    std::optional<bool> expected;  // none: refused
};

// Stars, classes and the characters of the expression syntax, and the odd
// corners of brackets that hold stars or name classes and equivalences.
TEST(VuriTransferFilePatternTest, MatchesAsTheExpressionLibraryOnATable) {
    // Built by count because a plain literal would end at the NUL. The row that uses it shows that
    // "?" accepts a NUL byte.
    const std::string nul(1, '\0');
    const std::vector<PatternCase> cases = {
        {"*.txt", "/a/b.txt", true},
        {"*.txt", "/a/b/txt", false},
        {"*.txt", "/.txt", true},
        {"/*.txt", "/a/b.txt", false},
        {"/build/", "/build/", true},
        {"build/", "/x/build/", true},
        {"src/**/t?", "/src/a/b/t1", true},
        {"src/**/t?", "/src/t1", false},
        {"src/**/t?", "/src/a/t/", false},
        {"a+b(1)", "/a+b(1)", true},
        {"a+b(1)", "/aab1", false},
        {"dir/***", "/dir/x/y", true},
        {"dir/***", "/dir", false},
        {"a\\*", "/a\\bc", true},
        {"a\\*", "/a*", false},
        {"[^a]x", "/^x", true},
        {"[^a]x", "/bx", false},
        {"x|y{2}$", "/x|y{2}$", true},
        {"[]a]", "/]", true},
        {"[a-c]*", "/by", true},
        {"[a-c]*", "/dy", false},
        {"[[:alpha:]]?", "/Q9", true},
        {"[[:alpha:]]?", "/99", false},
        {"[[=a=]]x", "/Ax", true},
        {"[[=ae=]]b", "/aeb", true},
        {"[[=ae=]]b", "/ab", false},
        {"x[[=ae=]]*y", "/xaeaey", true},
        {"x[[=ae=]]*y", "/xaey", true},
        {"x[[=ae=]]*y", "/xay", false},
        {"[a[=ss=]]*", "/assa", true},
        {"[*]", "/[[]", true},
        {"[*]", "/*", false},
        {"a[*", "/a[^[", true},
        {"[?]", "/^]", true},
        {"[**]", "/*", true},
        {"[!.]", "/!", true},
        {"[\\]", "/\\", true},
        {"*", "/a\nb", true},
        {"a?b", std::string("/a") + nul + "b", true},
        {"**", "/\xff/\x80", true},
        {"[\x80-\xff]", "/\xe9", true},
        {"[a", "/a", std::nullopt},
        {"[z-a]", "/a", std::nullopt},
        {"[[:nope:]]", "/a", std::nullopt},
        {"[[=xy=]]", "/xy", std::nullopt},
        {"x]", "/x]", true},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE("pattern " + c.pattern + " text " + c.text);
        // Checking the library against the table as well separates a wrong expectation, which
        // fails here, from a matcher fault, which fails only on the next line.
        EXPECT_EQ(show(libraryMatches(c.pattern, c.text)), show(c.expected));
        EXPECT_EQ(show(ourMatches(c.pattern, c.text)), show(c.expected));
    }
}

// Random patterns of the pieces rules are made of, over paths of the same
// letters: every answer, refusals included, is the library's.
TEST(VuriTransferFilePatternTest, MatchesAsTheExpressionLibraryOnRandomPatterns) {
    // Lone "[", "]" and "[?" let brackets open, close or swallow later pieces by chance, which
    // also yields expressions that are refused.
    const std::vector<std::string> pieces = {
        "a",   "b",  "/", "*", "**", "?", ".", "\\",          "[",       "]",        "[ab]", "[a-b]", "[]a]",
        "[*]", "[?", "^", "!", "-",  ":", "=", "[[:alpha:]]", "[[=a=]]", "[[=ae=]]", "e",    "+",     "(",
    };
    const std::string letters = "ab/e.*[]\\^";
    // The standard fixes this generator's sequence, and the draws are reduced with a plain
    // remainder instead of a library distribution, so a failing round comes back on every run.
    std::mt19937 random(20240611);
    int compared = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string pattern;
        const int length = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < length; ++i) pattern += pieces[random() % pieces.size()];
        std::unique_ptr<boost::regex> library;
        std::shared_ptr<const VuriTransferFilePattern> ours;
        const std::string expression = VuriTransferFilePattern::toExpression(pattern);
        // A refusal leaves the pointer null, and that null is what the comparison below reads.
        try {
            library = std::make_unique<boost::regex>(expression);
        } catch (const boost::regex_error&) {}
        try {
            ours = VuriTransferFilePattern::compile(expression);
        } catch (const SefoIllegalArgumentException&) {}
        // This must end the test on a mismatch: the loop below runs whenever library is set and
        // then uses ours without checking it.
        ASSERT_EQ(library == nullptr, ours == nullptr) << "pattern " << pattern;
        for (int path = 0; path < 8 && library; ++path) {
            std::string text = "/";
            const int size = static_cast<int>(random() % 10);
            for (int i = 0; i < size; ++i) text += letters[random() % letters.size()];
            bool expected = false;
            try {
                expected = boost::regex_match(text, *library);
            } catch (const std::runtime_error&) {
                continue;  // the library gave up
            }
            ASSERT_EQ(ours->matches(text), expected) << "pattern " << pattern << " text " << text;
            ++compared;
        }
    }
    // At most 4000 times 8, or 32000, comparisons are possible. The lower bound keeps the test
    // from passing when nearly everything was refused or given up.
    EXPECT_GT(compared, 10000);
}

// Within one component a rule's "*", "?" and brackets without a caret or an
// exclamation mark are the shell's, and a backslash is an ordinary
// character as in Python's fnmatch: it judges the same names.
TEST(VuriTransferFilePatternTest, ComponentGlobsMatchAsPythonsFnmatch) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    // Brackets come only as whole pieces, so no star or question mark can land inside one. Listing
    // "*" twice doubles its share to 2 in 11.
    const std::vector<std::string> pieces = {"a", "b", "*", "*", "?", "[ab]", "[b-c]", "[]a]", ".", "\\", "+"};
    // There is no slash here, so each name stays a single component.
    const std::string letters = "abc.\\+]";
    std::mt19937 random(7);
    std::vector<std::pair<std::string, std::string>> cases;
    for (int round = 0; round < 3000; ++round) {
        std::string pattern;
        const int length = 1 + static_cast<int>(random() % 7);
        for (int i = 0; i < length; ++i) pattern += pieces[random() % pieces.size()];
        std::string name;
        const int size = static_cast<int>(random() % 9);
        for (int i = 0; i < size; ++i) name += letters[random() % letters.size()];
        cases.emplace_back(pattern, name);
    }
    // These two repeat stars over long runs of "a", which is costly for a matcher that backtracks.
    // The first cannot match, as its name has no "b"; the second does.
    cases.emplace_back(std::string(30, '*') + "b", std::string(60, 'a'));
    cases.emplace_back("*a*a*a*a*a*a*a*a*a*a*a*a*b", std::string(80, 'a') + "b");
    std::string input;
    // Hex keeps each pair on one line with one separator. An empty name leaves a single field,
    // which the script fills up with an empty string.
    for (const auto& [pattern, name] : cases) input += zyrtest::toHex(pattern) + " " + zyrtest::toHex(name) + "\n";
    const zyrtest::CommandResult judged =
        zyrtest::runCommand({"python3", "-c",
                             "import sys, fnmatch\n"
                             "for line in sys.stdin:\n"
                             "    p, n = (bytes.fromhex(f).decode('latin-1') for f in (line.split() + [''])[:2])\n"
                             "    print(1 if fnmatch.fnmatchcase(n, p) else 0)\n"},
                            input);
    ASSERT_EQ(judged.status, 0) << judged.err;
    // Each verdict is one digit and a newline, so verdict i sits at index i * 2. A wrong length
    // would make the indexing below read the wrong case or run past the end.
    ASSERT_EQ(judged.out.size(), cases.size() * 2);
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& [pattern, name] = cases[i];
        // The slash turns the bare name into a path for the matcher. A refused pattern also fails
        // here, since Python's side only yields a match or no match.
        EXPECT_EQ(show(ourMatches(pattern, "/" + name)), show(judged.out[i * 2] == '1'))
            << "pattern " << pattern << " name " << name;
    }
}

// Many stars over a long name took the library millions of steps per path,
// and it gave up; each path now costs its length times the pattern's.
TEST(VuriTransferFilePatternTest, ManyStarsCostLinearTime) {
    std::string stars;
    for (int i = 0; i < 40; ++i) stars += "*a";
    // The first and third rows lack the tail their pattern needs, so every placement of the stars
    // is in vain. The last needs "**" to cross the slash in "/x/".
    const std::vector<std::pair<std::string, std::string>> rows = {
        {stars + "*b", "/" + std::string(3000, 'a')},
        {stars + "*b", "/" + std::string(3000, 'a') + "b"},
        {"**a**a**a**a**a**a" + std::string(2000, 'c'), "/" + std::string(4000, 'a')},
        {"**a**a**a**a**a**a" + std::string(20, 'c'), "/x/" + std::string(4000, 'a') + std::string(20, 'c')},
    };
    const std::vector<bool> expected = {false, true, false, true};
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto pattern = VuriTransferFilePattern::compile(VuriTransferFilePattern::toExpression(rows[i].first));
        for (int repeat = 0; repeat < 100; ++repeat) {
            ASSERT_EQ(pattern->matches(rows[i].second), expected[i]) << rows[i].first;
        }
    }
    // The limit covers four compilations and 400 matches, about 12 ms per match on average.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
