#include "engine/transfer/filter/VuriTransferFilePattern.h"

#include <cstddef>
#include <memory>
#include <stdexcept>

#include <boost/algorithm/string/replace.hpp>
#include <boost/regex.hpp>

#include "engine/operations/VuriUtility.h"
#include "engine/transfer/ZyrdtSafeName.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver::transfer::filter {

namespace {

constexpr const char* kClazz = "_zyr::driver::transfer::filter::VuriTransferFilePattern";

// Steps the matcher may take for one path: a few milliseconds of work. An
// ordinary rule takes well under a thousand.
constexpr std::ptrdiff_t kMaximumSteps = 4000000;

// The matcher is instantiated for an allocator of its own, so that the step
// bound below applies to these matches only and to no other user of the
// expression library in the process.
template <class T>
struct BoundedMatchAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = BoundedMatchAllocator<U>;
    };
    BoundedMatchAllocator() = default;
    template <class U>
    BoundedMatchAllocator(const BoundedMatchAllocator<U>&) {}
};

using Iterator = std::string::const_iterator;
using Allocator = BoundedMatchAllocator<boost::sub_match<Iterator>>;
using Traits = boost::regex_traits<char, boost::cpp_regex_traits<char>>;

}  // namespace

}  // namespace _zyr::driver::transfer::filter

namespace boost::BOOST_REGEX_DETAIL_NS {

// A fixed bound in place of the library's estimate, which grows with the
// square of the expression's length.
template <>
void perl_matcher<_zyr::driver::transfer::filter::Iterator, _zyr::driver::transfer::filter::Allocator,
                  _zyr::driver::transfer::filter::Traits>::estimate_max_state_count(std::random_access_iterator_tag*) {
    max_state_count = _zyr::driver::transfer::filter::kMaximumSteps;
}

}  // namespace boost::BOOST_REGEX_DETAIL_NS

namespace _zyr::driver::transfer::filter {

namespace {

std::string translatePiece(const std::string& piece) {
    using boost::algorithm::replace_all;
    std::string text = piece;
    replace_all(text, "\\", "\\\\");
    for (const char* special : {".", "+", "^", "$", "|", "{", "}", "(", ")"}) {
        replace_all(text, special, std::string("\\") + special);
    }
    if (_zyr::driver::VuriUtility::hasWildcards(piece)) {
        // No "/" occurs inside a piece, so "/*" marks a single star until
        // the double stars have been taken.
        replace_all(text, "*", "/*");
        replace_all(text, "/*/*", ".*");
        replace_all(text, "/*", "[^/]*");
        replace_all(text, "?", "[^/]");
    }
    return text;
}

}  // namespace

std::string VuriTransferFilePattern::toExpression(const std::string& pattern) {
    std::string expression = "^";
    if (pattern.front() != '/') {
        expression += ".*/";
    }
    size_t start = 0;
    while (start <= pattern.size()) {
        const size_t slash = pattern.find('/', start);
        const size_t end = slash == std::string::npos ? pattern.size() : slash;
        if (end > start) {
            expression += translatePiece(pattern.substr(start, end - start));
        }
        if (slash == std::string::npos) {
            break;
        }
        expression += '/';
        start = slash + 1;
    }
    expression += '$';
    return expression;
}

std::shared_ptr<const boost::regex> VuriTransferFilePattern::compile(const std::string& expression) {
    try {
        return std::make_shared<const boost::regex>(expression);
    } catch (const boost::regex_error& e) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "compile refused %s (%s).", ZyrdtSafeName::escape(expression).c_str(),
                      ZyrdtSafeName::escape(e.what()).c_str());
        throw sefo::_rt::SefoIllegalArgumentException(
            kClazz, __LINE__, "The pattern is no valid expression: " + ZyrdtSafeName::escape(e.what()));
    }
}

bool VuriTransferFilePattern::matches(const std::string& text, const boost::regex& expression) {
    boost::match_results<Iterator, Allocator> found;
    try {
        return boost::regex_match(text.cbegin(), text.cend(), found, expression);
    } catch (const std::runtime_error& e) {
        // Too many steps, or the matcher's stack exhausted.
        _SEFOLogDebug(kClazz, 0, __LINE__, "matches gave up (%s).", e.what());
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__,
                                                      "The filter rule is too complex to evaluate for this path.");
    }
}

}  // namespace _zyr::driver::transfer::filter
