#pragma once

#include <memory>
#include <string>

#include <boost/regex_fwd.hpp>

namespace _zyr::driver::transfer::filter {

// The glob pattern of a filter rule as an anchored regular expression, and
// the match of a path specifier against it. Every operation is static.
//
// Patterns come from the user and from the peer, so the match is bounded:
// the expression library gives up after a fixed number of steps whatever the
// lengths of pattern and path (its own bound grows with the square of the
// expression's length times the path's, which lets a long pattern with a few
// stars run for minutes), and giving up is reported, not taken as no match.
class VuriTransferFilePattern {
public:
    VuriTransferFilePattern() = delete;

    // "*" any text within one component, "**" any text, "?" one character
    // other than "/"; a bracket expression stays a character class; the
    // other characters of the expression syntax are escaped. A pattern that
    // does not begin with "/" matches the last components of a path at any
    // depth. The pattern must not be empty.
    static std::string toExpression(const std::string& pattern);
    // The compiled expression; a text that is no valid expression (an
    // unbalanced "[") throws SefoIllegalArgumentException.
    static std::shared_ptr<const boost::regex> compile(const std::string& expression);
    // Whether the expression matches the whole text. A match that exceeds the
    // step bound throws SefoIllegalArgumentException.
    static bool matches(const std::string& text, const boost::regex& expression);
};

}  // namespace _zyr::driver::transfer::filter
