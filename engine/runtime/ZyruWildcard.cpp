#include "engine/runtime/ZyruWildcard.h"

#include <stdexcept>

#include <boost/algorithm/string/replace.hpp>

#include "sefo/_std/log.h"

namespace _zyr::util {

namespace {

constexpr const char* kClazz = "_zyr::util::ZyruWildcard";

}  // namespace

bool ZyruWildcard::hasWildcards(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

std::string ZyruWildcard::makeRegexAsWildcard(const std::string& wildcard) {
    using boost::algorithm::replace_all;
    std::string text = wildcard;
    // Escaped brackets are set aside first, so that they survive the
    // doubling of backslashes and come back as literal brackets.
    replace_all(text, "\\[", "![");
    replace_all(text, "\\]", "!]");
    replace_all(text, "\\", "\\\\");
    for (const char* special : {".", "+", "^", "$", "|", "{", "}", "(", ")"}) {
        replace_all(text, special, std::string("\\") + special);
    }
    replace_all(text, "![", "\\[");
    replace_all(text, "!]", "\\]");
    replace_all(text, "*", ".*");
    replace_all(text, "?", ".");
    return "^" + text + "$";
}

bool ZyruWildcard::matchesWithRegex(const std::string& text, const boost::regex& expression) {
    try {
        return boost::regex_match(text, expression);
    } catch (const std::runtime_error& e) {
        // Patterns such as "*a*a*a*a*b" against a long name exhaust the
        // matcher; a name that cannot be decided is not matched.
        _SEFOLogDebug(kClazz, 0, __LINE__, "matches_with_regex gave up (%s).", e.what());
        return false;
    }
}

}  // namespace _zyr::util
