#pragma once

#include <string>

#include <boost/regex.hpp>

namespace _zyr::util {

// Shell-style wildcards as regular expressions: "*" any run of characters,
// "?" one character, a bracket class stays a class ("[!..]" negates), every
// other character literal, anchored at both ends.
class ZyruWildcardRegex {
public:
    static std::string makeRegexAsWildcard(const std::string& wildcard);
    // Compiles the wildcard (Perl syntax, case-sensitive). A text that does
    // not compile throws boost::regex_error.
    static boost::regex compile(const std::string& wildcard);
    // Whole-text match. A match the expression library gives up on (too
    // complex) counts as no match.
    static bool matchesWithRegex(const boost::regex& expression, const std::string& text);
};

}  // namespace _zyr::util
