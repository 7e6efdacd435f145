/*
 * Pins the translation of shell-like wildcards into regular expressions and the matching done with
 * the result. One test compares the expression text itself; the others compile it with Boost.Regex
 * and match names against it. Translation and compilation are separate steps, so a malformed class
 * shows up only when the expression is compiled.
 */
#include "engine/runtime/ZyruWildcard.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using _zyr::util::ZyruWildcard;

namespace {

bool wildcardMatches(const std::string& wildcard, const std::string& name) {
    return ZyruWildcard::matchesWithRegex(name, boost::regex(ZyruWildcard::makeRegexAsWildcard(wildcard)));
}

}  // namespace

TEST(ZyruWildcard, WildcardsBecomeAnchoredExpressions) {
    // A backslash or "!" before a bracket makes the bracket literal, so ![x!] becomes ^\[x\]$.
    // Before another character the backslash stands for itself and is doubled. The anchors make a
    // match cover the whole name, and an empty wildcard fits just the empty name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"*.txt", "^.*\\.txt$"},    {"?", "^.$"},           {"a+(b){c}", "^a\\+\\(b\\)\\{c\\}$"},
        {"^x$|y", "^\\^x\\$\\|y$"}, {"[ab]c", "^[ab]c$"},   {"\\[a\\]", "^\\[a\\]$"},
        {"a\\b", "^a\\\\b$"},       {"![x!]", "^\\[x\\]$"}, {"", "^$"},
    };
    for (const auto& [wildcard, expression] : cases) {
        EXPECT_EQ(ZyruWildcard::makeRegexAsWildcard(wildcard), expression) << wildcard;
    }
}

TEST(ZyruWildcard, WildcardMatching) {
    struct Case {
        const char* wildcard;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.txt", "notes.txt", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.txt", "notesXtxt", false},  // "." is literal
        {"user?", "user1", true},
        {"user?", "user10", false},
        {"*", "", true},
        {"[ab]ob", "bob", true},
        {"[ab]ob", "rob", false},
        {"[!ab]ob", "bob", true},  // "!" and "^" are members of a class, not negations
        {"[!ab]ob", "!ob", true},
        {"[^a]x", "^x", true},
        {"\\[a\\]", "[a]", true},
        {"\\[a\\]", "a", false},
        {"a\\b", "a\\b", true},
        {"Web*", "webadmin", false},  // case-sensitive
        {"a(b)", "a(b)", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wildcardMatches(c.wildcard, c.name), c.matches) << c.wildcard << " ~ " << c.name;
    }
    // An unclosed class is no valid expression.
    EXPECT_THROW(boost::regex(ZyruWildcard::makeRegexAsWildcard("[ab")), boost::regex_error);

    // Only "*" and "?" count as wildcards here: "[ab]" is reported as plain text although the
    // translation treats it as a class.
    for (const char* text : {"a*", "?", "*?", "dir/*.c"}) EXPECT_TRUE(ZyruWildcard::hasWildcards(text)) << text;
    for (const char* text : {"", "plain", "[ab]", "a\\b"}) EXPECT_FALSE(ZyruWildcard::hasWildcards(text)) << text;
}

TEST(ZyruWildcard, MatchingGivesUpOnPathologicalPatterns) {
    // Many stars in a row make a backtracking matcher try a huge number of splits when the final
    // "b" is missing. Boost.Regex throws when a match grows too complex; the caller must see
    // false, not that exception. The short name shows that the same expression still matches.
    const boost::regex expression(ZyruWildcard::makeRegexAsWildcard("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_FALSE(ZyruWildcard::matchesWithRegex(std::string(5000, 'a'), expression));
    EXPECT_TRUE(ZyruWildcard::matchesWithRegex(std::string(20, 'a') + "b", expression));
}
