#include "engine/runtime/ZyruWildcardRegex.h"

#include <cstring>
#include <stdexcept>

namespace _zyr::util {

std::string ZyruWildcardRegex::makeRegexAsWildcard(const std::string& wildcard) {
    std::string out = "^";
    out.reserve(wildcard.size() * 2 + 2);
    for (size_t i = 0; i < wildcard.size(); ++i) {
        const char c = wildcard[i];
        if (c == '*') {
            out += ".*";
        } else if (c == '?') {
            out += '.';
        } else if (c == '[') {
            // A class runs to the first "]" after its first member; without one
            // the "[" is literal.
            size_t j = i + 1;
            if (j < wildcard.size() && (wildcard[j] == '!' || wildcard[j] == '^')) {
                ++j;
            }
            if (j < wildcard.size() && wildcard[j] == ']') {
                ++j;
            }
            const size_t close = wildcard.find(']', j);
            if (close == std::string::npos) {
                out += "\\[";
                continue;
            }
            out += '[';
            size_t k = i + 1;
            if (wildcard[k] == '!' || wildcard[k] == '^') {
                out += '^';
                ++k;
            }
            for (; k < close; ++k) {
                // A backslash inside the class would escape in Perl syntax.
                if (wildcard[k] == '\\' || (wildcard[k] == '[' && k + 1 < close && std::strchr(":.=", wildcard[k + 1]))) {
                    out += '\\';
                }
                out += wildcard[k];
            }
            out += ']';
            i = close;
        } else if (std::strchr("\\^$.|+()[]{}", c) != nullptr && c != '\0') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    out += '$';
    return out;
}

boost::regex ZyruWildcardRegex::compile(const std::string& wildcard) {
    return boost::regex(makeRegexAsWildcard(wildcard));
}

bool ZyruWildcardRegex::matchesWithRegex(const boost::regex& expression, const std::string& text) {
    try {
        return boost::regex_match(text, expression);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace _zyr::util
