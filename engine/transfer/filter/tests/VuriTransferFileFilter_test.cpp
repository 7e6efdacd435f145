/*
 * Checks filter rules from their text to their verdict, first one rule alone and then a list of
 * rules. Rule texts are normalized, loaded and turned into anchored expressions, and tables of
 * cases then run them against path specifiers for each operation. A verdict comes back in two
 * flags that a match sets and nothing clears, so the tests reset them between evaluations where an
 * old value would mislead. The list tests cover the first match, the effect of "!" once fix() has
 * run, the explicit iteration and copying. Refused input must throw and leave the rule or list as
 * it was, and control characters must reach the log escaped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/transfer/filter/VuriTransferFileFilter.h"
#include "engine/transfer/filter/VuriTransferFileFilterList.h"
#include "engine/transfer/filter/VuriTransferFilePattern.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::driver::transfer::filter::VuriTransferFileFilter;
using _zyr::driver::transfer::filter::VuriTransferFileFilterList;
using _zyr::driver::transfer::filter::VuriTransferFilePattern;
using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;

namespace vuri_transfer_file_filter_test {

using Rule = VuriTransferFileFilter;

// The operation selects the rule kinds that have a say: hide and show for the listing, exclude and
// include for responding, and exclude, protect, include and risk for the delete check. The last
// one turns exclude round: it accepts what the rule covers.
constexpr uint8_t kListing = Rule::OP_SOURCE_LISTING;
constexpr uint8_t kResponding = Rule::OP_DESTINATION_FILE_RESPONDING;
constexpr uint8_t kDeleteChecking = Rule::OP_SOURCE_FILE_DELETE_CHECKING;
constexpr uint8_t kDeleteExcluded = Rule::OP_SOURCE_FILE_DELETE_EXCLUDED_CHECKING;

struct NormalizeCase {
    const char* text;
    bool asExclude;
    bool asInclude;
    std::optional<std::string> result;  // none: refused
};

TEST(VuriTransferFileFilterTest, NormalizeGivesTheLongFormOrRefuses) {
    // With neither flag the text must be a rule of its own; with one flag, a text that is not read
    // as a rule becomes the pattern of that kind. " x" therefore gives "exclude  x" with two
    // blanks, the second belonging to the pattern. After a short form the comma before "!" may be
    // left out, so "-! *.o" and "-,! *.o" give the same long form.
    const std::vector<NormalizeCase> cases = {
        {"- *.o", false, false, "exclude *.o"},
        {"-! *.o", false, false, "exclude,! *.o"},
        {"-,! *.o", false, false, "exclude,! *.o"},
        {"!", false, false, "clear"},
        {"-Z", false, false, "exclude,Z"},
        {"H x", false, false, "hide x"},
        {"dir-merge .rules", false, false, "dir-merge .rules"},
        {"*.o", true, false, "exclude *.o"},
        {"+ *.c", true, false, "include *.c"},
        {"- *.c", false, true, "exclude *.c"},
        {"P x", true, false, "protect x"},
        {"!", true, false, "clear"},
        {" x", true, false, "exclude  x"},
        {"", true, false, "exclude "},
        {"*.c", false, true, "include *.c"},
        {"a b", true, false, std::nullopt},  // a second-place blank makes it a rule, and "a" is none
        {" x", false, false, std::nullopt},
        {"", false, false, std::nullopt},
        {"x *.o", false, false, std::nullopt},
        {"h x", false, false, std::nullopt},  // short forms are case-sensitive
        {"x", true, true, std::nullopt},
    };
    for (const NormalizeCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' " + std::to_string(c.asExclude) + std::to_string(c.asInclude));
        if (c.result) {
            EXPECT_EQ(Rule::normalize(c.text, c.asExclude, c.asInclude), *c.result);
        } else {
            EXPECT_THROW(Rule::normalize(c.text, c.asExclude, c.asInclude), SefoIllegalArgumentException);
        }
    }
}

struct LoadCase {
    std::string text;
    uint8_t rule;
    uint32_t modifiers;
    std::string pattern;
};

TEST(VuriTransferFileFilterTest, LoadParsesKindModifiersAndPattern) {
    // The first blank ends the kind and its modifiers, and all that follows is the pattern, so "a
    // b  c" keeps its double blank. A comma with nothing after it is accepted and sets no
    // modifier.
    const std::vector<LoadCase> cases = {
        {"exclude *.o", Rule::RULE_EXCLUDE, 0, "*.o"},
        {"include,! a b  c", Rule::RULE_INCLUDE, Rule::MODIFIER_NEGATE, "a b  c"},
        {"exclude,Z", Rule::RULE_EXCLUDE, Rule::MODIFIER_WORK_FILES, ""},
        {"exclude, x", Rule::RULE_EXCLUDE, 0, "x"},
        {"merge .rules", Rule::RULE_MERGE, 0, ".rules"},
        {": .rules", Rule::RULE_DIR_MERGE, 0, ".rules"},
        {"S /keep/", Rule::RULE_SHOW, 0, "/keep/"},
        {"R x", Rule::RULE_RISK, 0, "x"},
        {"clear", Rule::RULE_CLEAR, 0, ""},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.text);
        Rule rule;
        rule.load(c.text, Rule::RULE_NONE);
        EXPECT_EQ(rule.getRule(), c.rule);
        EXPECT_EQ(rule.getModifiers(), c.modifiers);
        EXPECT_EQ(rule.getPatternOrFilename(), c.pattern);
    }
}

TEST(VuriTransferFileFilterTest, LoadRefusesBadRulesAndKeepsTheRule) {
    // The long word needs its comma, so "exclude! x" fails although "-! x" is fine. "Z" stands
    // alone: it goes with neither a pattern, nor "!", nor include. "clear" takes no pattern, and a
    // tab does not replace the blank.
    for (const std::string text :
         {"exclude,Z x", "include,Z", "exclude,!Z", "exclude,Z!", "exclude! x", "exclude,,! x", "clear x",
          "exclude_from x", "exclude_from", "exclude\tx", "exclude\x7fx", "exclude\xc3\xa9 x", "excludes x", "+? x"}) {
        SCOPED_TRACE(text);
        Rule rule;
        // A good rule is loaded first so that a half-done load would show: a refused text must
        // change neither kind nor pattern.
        rule.load("hide kept", Rule::RULE_NONE);
        EXPECT_THROW(rule.load(text, Rule::RULE_NONE), SefoIllegalArgumentException);
        EXPECT_EQ(rule.toString(), "hide kept");
    }
}

TEST(VuriTransferFileFilterTest, DefaultKindPutsTheWordInFront) {
    Rule rule;
    // The same object is loaded again and again; each load replaces the former rule completely.
    rule.load("*.o", Rule::RULE_EXCLUDE);
    EXPECT_EQ(rule.toString(), "exclude *.o");
    rule.load("*.c", Rule::RULE_INCLUDE);
    EXPECT_EQ(rule.toString(), "include *.c");
    // The default kind is limited: merge cannot stand in front of a bare pattern.
    EXPECT_THROW(rule.load("x", Rule::RULE_MERGE), SefoIllegalArgumentException);
    EXPECT_EQ(Rule::validate("*.o", true, false).toString(), "exclude *.o");
}

TEST(VuriTransferFileFilterTest, ToStringShowsNegationButNotTheMarker) {
    // "-Z" prints as "exclude " with its blank and without the modifier, so the printed text is
    // not enough to rebuild such a rule.
    EXPECT_EQ(Rule::validate("-! /a/", false, false).toString(), "exclude,! /a/");
    EXPECT_EQ(Rule::validate("-Z", false, false).toString(), "exclude ");
    EXPECT_EQ(Rule::validate("!", false, false).toString(), "clear ");
}

TEST(VuriTransferFileFilterTest, SettersAcceptOnlyLoadableKinds) {
    Rule rule;
    for (uint8_t refused : {0, 10, 129, 130}) {
        EXPECT_THROW(rule.setRule(refused), SefoIllegalArgumentException) << int(refused);
    }
    // The parts can be set one by one, here the pattern before the kind. "/a.c" does not match
    // "*.o", the negation turns that into a match, and a matching protect rule rejects the
    // deletion.
    rule.setPatternOrFilename("*.o");
    rule.setRule(Rule::RULE_PROTECT);
    rule.setModifiers(Rule::MODIFIER_NEGATE);
    bool accepted = false;
    bool rejected = false;
    EXPECT_TRUE(rule.performFilter("/a.c", false, kDeleteChecking, accepted, rejected));
    EXPECT_TRUE(rejected);
}

TEST(VuriTransferFileFilterTest, PatternsBecomeAnchoredExpressions) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"*.txt", "^.*/[^/]*\\.txt$"},      {"/build/", "^/build/$"},
        {"src/**/t?", "^.*/src/.*/t[^/]$"}, {"a+b(1)", "^.*/a\\+b\\(1\\)$"},
        {"dir/***", "^.*/dir/.*[^/]*$"},    {"a\\*", "^.*/a\\\\[^/]*$"},
        {"[^a]x", "^.*/[\\^a]x$"},          {"x|y{2}$", "^.*/x\\|y\\{2\\}\\$$"},
    };
    for (const auto& [pattern, expression] : cases) {
        EXPECT_EQ(VuriTransferFilePattern::toExpression(pattern), expression) << pattern;
    }
}

struct MatchCase {
    const char* rule;
    const char* specifier;
    bool isDirectory;
    uint8_t operation;
    int expected;  // 0 no match, 1 accepted, 2 rejected
};

TEST(VuriTransferFileFilterTest, OneRuleMatchesByPathOperationAndKind) {
    // Neighbouring rows differ in one property, so a failure points at its cause. An exclude rule
    // rejects in the delete check, accepts in the check for excluded files and is silent in the
    // listing. Negation does not make an empty pattern match, and it does not lift the
    // directory-only limit of a trailing "/".
    const std::vector<MatchCase> cases = {
        {"- *.txt", "/x.txt", false, kResponding, 2},
        {"- *.txt", "/d/x.txt", false, kResponding, 2},
        {"- *.txt", "/x.txt.bak", false, kResponding, 0},
        {"- /x.txt", "/x.txt", false, kResponding, 2},
        {"- /x.txt", "/d/x.txt", false, kResponding, 0},
        {"- X.txt", "/x.txt", false, kResponding, 0},  // case-sensitive
        {"- a\\*", "/a\\bc", false, kResponding, 2},
        {"- a\\*", "/abc", false, kResponding, 0},
        {"- [^a]x", "/^x", false, kResponding, 2},
        {"- [^a]x", "/ax", false, kResponding, 2},
        {"- [^a]x", "/bx", false, kResponding, 0},
        {"- [[:digit:]]x", "/7x", false, kResponding, 2},
        {"- t?", "/t/", false, kResponding, 0},  // "?" never stands for "/"
        {"- d/*", "/d/e/f", false, kResponding, 0},
        {"- d/**", "/d/e/f", false, kResponding, 2},
        {"- build/", "/build", true, kResponding, 2},
        {"- build/", "/build", false, kResponding, 0},
        {"- build/", "/a/build", true, kResponding, 2},
        {"-! /build/", "/x", false, kResponding, 0},  // negated, directory-only: never a file
        {"-! /build/", "/x", true, kResponding, 2},
        {"-! *.c", "/a.c", false, kResponding, 0},
        {"-! *.c", "/a.h", false, kResponding, 2},
        {"exclude ", "/a", false, kResponding, 0},  // an empty pattern matches nothing
        {"exclude,! ", "/a", false, kResponding, 0},
        {"-Z", "/.zyr.out", false, kResponding, 0},
        {"- *", "/", true, kResponding, 0},  // the root never matches
        {"- *", "", false, kResponding, 0},
        {"+ *", "/a", false, kResponding, 1},
        {"H *", "/a", false, kListing, 2},
        {"S *", "/a", false, kListing, 1},
        {"- *", "/a", false, kListing, 0},  // the listing follows hide and show only
        {"H *", "/a", false, kResponding, 0},
        {"P *", "/a", false, kResponding, 0},
        {"- *", "/a", false, kDeleteChecking, 2},
        {"P *", "/a", false, kDeleteChecking, 2},
        {"+ *", "/a", false, kDeleteChecking, 1},
        {"R *", "/a", false, kDeleteChecking, 1},
        {"H *", "/a", false, kDeleteChecking, 0},
        {"- *", "/a", false, kDeleteExcluded, 1},
        {"P *", "/a", false, kDeleteExcluded, 0},
        {"merge *", "/a", false, kResponding, 0},
        {"- *", "/a", false, 2, 0},  // no such operation
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.specifier + " dir=" + std::to_string(c.isDirectory) +
                     " op=" + std::to_string(c.operation));
        const Rule rule = Rule::validate(c.rule, false, false);
        bool accepted = false;
        bool rejected = false;
        // The return value tells whether the rule matched, and the flags tell which way; starting
        // from false, one match sets exactly one of them.
        EXPECT_EQ(rule.performFilter(c.specifier, c.isDirectory, c.operation, accepted, rejected), c.expected != 0);
        EXPECT_EQ(accepted, c.expected == 1);
        EXPECT_EQ(rejected, c.expected == 2);
    }
}

TEST(VuriTransferFileFilterTest, AMatchLeavesTheOtherFlagAlone) {
    const Rule rule = Rule::validate("- *", false, false);
    // accepted is set beforehand on purpose: the match adds rejected and does not clear it, so
    // both end up true. A caller that reuses its flags has to reset them itself.
    bool accepted = true;
    bool rejected = false;
    EXPECT_TRUE(rule.performFilter("/a", false, kResponding, accepted, rejected));
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(rejected);
}

TEST(VuriTransferFileFilterTest, AnEmptyRuleCannotBeEvaluatedNorExported) {
    // A rule that was never loaded has no kind, so it can give no verdict. Evaluation reports this
    // as an illegal state, while the two transfer calls report through the interprocess exception.
    Rule rule;
    bool accepted = false;
    bool rejected = false;
    EXPECT_THROW(rule.performFilter("/a", false, kResponding, accepted, rejected), SefoIllegalStateException);
    EXPECT_THROW(rule.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(rule.importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
}

TEST(VuriTransferFileFilterTest, PathSpecifiersHaveOneLeadingSlash) {
    // One leading "./" is removed and no more, so "././a" keeps its second dot as "/./a". An empty
    // path and "." both become the root "/", which no rule matches.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {".", "/"}, {"", "/"}, {"./a/b", "/a/b"}, {"a/b", "/a/b"}, {"././a", "/./a"}, {"./", "/"},
    };
    for (const auto& [path, specifier] : cases) {
        EXPECT_EQ(Rule::normalizePathSpecifier(path), specifier) << path;
    }
}

// Patterns come from the peer: an expression error is a refused rule, never
// an escaping library exception.
TEST(VuriTransferFileFilterTest, APatternThatIsNoExpressionIsRefused) {
    VuriTransferFileFilterList list;
    // An unclosed bracket, an unknown character class and a reversed range fail in different ways
    // inside an expression, yet all must surface as the same exception.
    for (const char* text : {"- [a", "- a[", "+ [[:nosuch:]]", "- [z-a]"}) {
        EXPECT_THROW(list.add(std::string(text)), SefoIllegalArgumentException) << text;
    }
    // A refused text must not leave a rule behind in the list.
    EXPECT_TRUE(list.empty());
    Rule rule = Rule::validate("- kept", false, false);
    // The new pattern has to prove valid before it replaces the old one, otherwise the rule would
    // be left with a pattern it cannot match.
    EXPECT_THROW(rule.setPatternOrFilename("[a"), SefoIllegalArgumentException);
    EXPECT_EQ(rule.getPatternOrFilename(), "kept");
}

// A few stars before a long literal against a long path: the expression
// library's own bound grows with the square of the expression's length and
// would let one evaluation run for hours. The rule decides at once, and a
// protect rule that matches protects.
TEST(VuriTransferFileFilterTest, ACatastrophicPatternIsDecidedQuickly) {
    // Six times "**a" asks for six of the path's 4000 letters in order, which can be chosen in
    // about 5.7e18 ways; trying them in turn would never end in practice. As one bit per atom, the
    // first rule has about 2014 atoms, or 32 words for each character of the path.
    std::string pattern;
    for (int i = 0; i < 6; ++i) pattern += "**a";
    VuriTransferFileFilterList list;
    list.add("P " + pattern + std::string(2000, 'c'));
    // This rule misses the path as it stands and matches once a "b" is appended, so both outcomes
    // are timed. The first rule fails on both paths, as they hold no "c".
    list.add("P " + pattern + "*b");
    const std::string path = "/" + std::string(4000, 'a');
    bool accepted = false;
    bool rejected = false;
    // The steady clock is not moved by changes to the system time, so the measured span can be
    // relied on.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(list.performFilter(path, false, kDeleteChecking, accepted, rejected));
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(rejected);
    EXPECT_TRUE(list.performFilter(path + "b", false, kDeleteChecking, accepted, rejected));
    EXPECT_TRUE(rejected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // An ordinary rule still decides a path as long.
    VuriTransferFileFilterList ordinary;
    ordinary.add(std::string("P **/a*/*.log"));
    // The flag is still true from the evaluation before; without the reset the last check would
    // pass even if this rule did nothing.
    rejected = false;
    EXPECT_TRUE(ordinary.performFilter(path + "/x/" + std::string(200, 'a') + "/b.log", false, kDeleteChecking,
                                       accepted, rejected));
    EXPECT_TRUE(rejected);
}

bool evaluate(const VuriTransferFileFilterList& list, const std::string& specifier, uint8_t operation, bool& accepted,
              bool& rejected, bool isDirectory = false) {
    // The list leaves the flags alone when nothing matches, so a verdict from the previous call
    // would otherwise be taken for a new one.
    accepted = false;
    rejected = false;
    return list.performFilter(specifier, isDirectory, operation, accepted, rejected);
}

TEST(VuriTransferFileFilterListTest, TheFirstMatchingRuleDecides) {
    VuriTransferFileFilterList list;
    list.add(std::string("+ *.c"));
    list.add(std::string("- *"));
    list.fix();
    bool accepted = false;
    bool rejected = false;
    EXPECT_TRUE(evaluate(list, "/d/x.c", kResponding, accepted, rejected));
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(rejected);
    EXPECT_TRUE(evaluate(list, "/d/y.h", kResponding, accepted, rejected));
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(rejected);
    // Include and exclude have no say in the listing, so the same path that was accepted above
    // finds no matching rule here.
    EXPECT_FALSE(evaluate(list, "/d/x.c", kListing, accepted, rejected));

    VuriTransferFileFilterList none;
    // Both flags start as true to show that an empty list writes neither of them; with false a
    // clearing list would go unnoticed.
    accepted = true;
    rejected = true;
    EXPECT_FALSE(none.performFilter("/a", false, kResponding, accepted, rejected));
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(rejected);
}

TEST(VuriTransferFileFilterListTest, FixInvalidatesEveryRuleBeforeTheLastClear) {
    VuriTransferFileFilterList list;
    // The last "!" is at index 3, so the rules 0 to 2 become invalid, the earlier "!" among them,
    // while the last "!" itself stays valid. "+ *" is then the one rule left to decide, which is
    // why "/a.o" and "/a.c" are both accepted.
    for (const char* text : {"- *.o", "!", "- *.c", "!", "+ *"}) list.add(std::string(text));
    list.fix();
    bool accepted = false;
    bool rejected = false;
    EXPECT_TRUE(evaluate(list, "/a.o", kResponding, accepted, rejected));
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(evaluate(list, "/a.c", kResponding, accepted, rejected));
    EXPECT_TRUE(accepted);
    list.resetIterator();
    std::vector<bool> invalid;
    while (list.hasNext()) invalid.push_back(list.getNext().isInvalid());
    // The parentheses around the vector are needed: the preprocessor would take the commas between
    // the braces for separators of macro arguments.
    EXPECT_EQ(invalid, (std::vector<bool>{true, true, true, false, false}));
}

TEST(VuriTransferFileFilterListTest, DeleteExcludedCheckingAcceptsWhatIsExcluded) {
    VuriTransferFileFilterList list;
    list.add(std::string("- *.o"));
    list.fix();
    bool accepted = false;
    bool rejected = false;
    // Accepted means yes to the question asked, here whether an excluded file may go. In the plain
    // delete check the same rule would reject.
    EXPECT_TRUE(evaluate(list, "/a.o", kDeleteExcluded, accepted, rejected));
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(rejected);
}

TEST(VuriTransferFileFilterListTest, ExplicitIterationNeedsAResetAndEnds) {
    VuriTransferFileFilterList list;
    EXPECT_THROW(list.hasNext(), SefoIllegalStateException);
    EXPECT_THROW(list.getNext(), SefoIllegalStateException);
    list.add(std::string("- a"));
    list.add(std::string("+ b"));
    list.resetIterator();
    ASSERT_TRUE(list.hasNext());
    EXPECT_EQ(list.getNext().toString(), "exclude a");
    EXPECT_EQ(list.getNext().toString(), "include b");
    // Reading past the end throws but does not close the iteration, so hasNext can still answer
    // false once. That false answer closes it, and any further call needs resetIterator first.
    EXPECT_THROW(list.getNext(), SefoIllegalStateException);
    EXPECT_FALSE(list.hasNext());
    EXPECT_THROW(list.hasNext(), SefoIllegalStateException);
    list.resetIterator();
    EXPECT_TRUE(list.hasNext());
}

TEST(VuriTransferFileFilterListTest, CopiesHoldTheRulesAndNoIteration) {
    VuriTransferFileFilterList list;
    list.add(std::string("- a"));
    list.add(std::string("!"));
    list.fix();
    list.resetIterator();
    VuriTransferFileFilterList copy(list);
    EXPECT_THROW(copy.hasNext(), SefoIllegalStateException);
    VuriTransferFileFilterList assigned;
    assigned.add(std::string("+ x"));
    assigned.resetIterator();
    // The target was in the middle of an iteration over its own rule. The assignment replaces the
    // rules and ends that iteration, so no position into the old rules survives.
    assigned = list;
    EXPECT_EQ(assigned.size(), 2U);
    EXPECT_THROW(assigned.hasNext(), SefoIllegalStateException);
    assigned.resetIterator();
    // The first rule was invalidated by fix() on the source list. The target never calls fix(), so
    // the flag must have come along with the rule.
    EXPECT_TRUE(assigned.getNext().isInvalid());  // the invalid flag is copied
    const VuriTransferFileFilterList& same = assigned;
    // Assigning a list to itself must keep its rules; an assignment that cleared the target before
    // copying would lose them.
    assigned = same;
    EXPECT_EQ(assigned.size(), 2U);
    // Clearing the source must not touch the copy, which holds rules of its own.
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(copy.size(), 2U);
}

// A peer's pattern and the paths it is matched against reach the debug log
// with their control characters escaped, so a newline cannot forge a line
// and a terminal escape never reaches a terminal that shows the log.
class VuriTransferFileFilterLogTest : public transfertest::TransferLogCapture {};

TEST_F(VuriTransferFileFilterLogTest, PatternsAndPathsAreLoggedEscaped) {
    VuriTransferFileFilterList list;
    // The literal is split after the escape character because a hexadecimal escape takes in every
    // hex digit that follows, and the "c" is one.
    list.add(
        "- a\nOK\x1b"
        "c*");
    list.fix();
    bool accepted = false;
    bool rejected = false;
    list.performFilter(
        "/a\nOK\x1b"
        "cb",
        false, kResponding, accepted, rejected);
    // Matching works on the raw bytes, so the newline in the pattern still meets the newline in
    // the path. The escaping belongs to the log alone.
    EXPECT_TRUE(rejected);
    bool seen = false;
    for (const transfertest::LoggedLine& line : logged()) {
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find('\x1b'), std::string::npos) << line.text;
        // Each control character appears as a backslash, a "#" and three octal digits: newline is
        // 10, so 012, and escape is 27, so 033. The flag makes sure such a line was logged at all,
        // since the two checks above also hold for an empty log.
        seen = seen || line.text.find("\\#012OK\\#033") != std::string::npos;
    }
    EXPECT_TRUE(seen);
}

}  // namespace vuri_transfer_file_filter_test
