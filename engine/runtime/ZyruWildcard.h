#pragma once

#include <string>

#include <boost/regex.hpp>

namespace _zyr::util {

// Shell-style wildcards as regular expressions, for name patterns, owner and
// group maps and directory listings. Every operation is static.
class ZyruWildcard {
public:
    ZyruWildcard() = delete;

    static bool hasWildcards(const std::string& text);
    // "*" any run of characters, "?" one character, "[...]" a bracket
    // expression ("!" and "^" inside it do not negate), "\[" and "\]" (or
    // "![" and "!]") literal brackets, every other character literal; the
    // result is anchored at both ends.
    static std::string makeRegexAsWildcard(const std::string& wildcard);
    // Whether the expression matches the whole text. A match the expression
    // library gives up on (too complex) counts as no match.
    static bool matchesWithRegex(const std::string& text, const boost::regex& expression);
};

}  // namespace _zyr::util
