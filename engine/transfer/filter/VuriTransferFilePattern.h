#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace _zyr::driver::transfer::filter {

// The glob pattern of a filter rule as an anchored regular expression, and
// the match of a path specifier against it.
//
// Patterns come from the user and from the peer, so the match must not
// backtrack: the expression is taken apart into its atoms (a character, a
// bracket expression, "." or "[^/]", each perhaps repeated by "*"), and the
// path runs through all of them at once, one bit per atom. A match costs
// the path's length times the atoms' count divided by 64, whatever the
// pattern, and gives the answer the expression library would give.
class VuriTransferFilePattern {
public:
    // "*" any text within one component, "**" any text, "?" one character
    // other than "/"; a bracket expression stays a character class; the
    // other characters of the expression syntax are escaped. A pattern that
    // does not begin with "/" matches the last components of a path at any
    // depth. The pattern must not be empty.
    static std::string toExpression(const std::string& pattern);
    // The compiled expression; a text that is no valid expression (an
    // unbalanced "[") throws SefoIllegalArgumentException. Only texts made
    // by toExpression are understood.
    static std::shared_ptr<const VuriTransferFilePattern> compile(const std::string& expression);

    // Whether the expression matches the whole text.
    bool matches(const std::string& text) const;

private:
    // An atom whose bracket expression holds a two-letter collating element
    // ("[[=ae=]]" matches "ae"): the expression library decides at each
    // position whether it takes one character or two, from the next one.
    struct TwoLetterAtom {
        struct Pair {
            unsigned char first;
            unsigned char second;
            bool takesOne;
            bool takesTwo;
        };
        size_t index = 0;
        std::array<bool, 256> singles{};
        std::vector<Pair> pairs;
    };

    VuriTransferFilePattern() = default;

    void _closure(std::vector<uint64_t>& states) const;

    size_t _atoms = 0;
    size_t _words = 0;
    // For each byte, the atoms that take it (256 rows of _words words).
    std::vector<uint64_t> _takes;
    // The atoms repeated by "*".
    std::vector<uint64_t> _repeated;
    std::vector<TwoLetterAtom> _twoLetterAtoms;
};

}  // namespace _zyr::driver::transfer::filter
