#include "engine/transfer/ZyrdtSafeName.h"

namespace _zyr::driver::transfer {

namespace {

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

bool isDecimal(char c) {
    return c >= '0' && c <= '9';
}

// A backslash that a reader could take for an escape (rsync's test: "\#"
// and three decimal digits).
bool looksLikeEscapeAt(std::string_view text, size_t i) {
    return i + 4 < text.size() && text[i] == '\\' && text[i + 1] == '#' && isDecimal(text[i + 2]) &&
           isDecimal(text[i + 3]) && isDecimal(text[i + 4]);
}

// "\#ooo" starting at text[i] with a value that fits a byte.
bool isEscapeAt(std::string_view text, size_t i) {
    return i + 4 < text.size() && text[i] == '\\' && text[i + 1] == '#' && text[i + 2] >= '0' && text[i + 2] <= '3' &&
           isOctal(text[i + 3]) && isOctal(text[i + 4]);
}

void appendEscaped(std::string& out, unsigned char c) {
    out += '\\';
    out += '#';
    out += static_cast<char>('0' + ((c >> 6) & 7));
    out += static_cast<char>('0' + ((c >> 3) & 7));
    out += static_cast<char>('0' + (c & 7));
}

}  // namespace

std::string ZyrdtSafeName::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t done = 0;  // text before this is in out
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool control = (c < 0x20 && c != '\t') || c == 0x7F || looksLikeEscapeAt(text, i);
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (!control && !c1) continue;
        out.append(text.substr(done, i - done));
        appendEscaped(out, c);
        if (c1) appendEscaped(out, static_cast<unsigned char>(text[++i]));
        done = i + 1;
    }
    out.append(text.substr(done));
    return out;
}

std::string ZyrdtSafeName::unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t done = 0;  // text before this is in out
    for (size_t i = text.find('\\'); i != std::string_view::npos; i = text.find('\\', i)) {
        if (!isEscapeAt(text, i)) {
            ++i;
            continue;
        }
        out.append(text.substr(done, i - done));
        out += static_cast<char>(((text[i + 2] - '0') << 6) | ((text[i + 3] - '0') << 3) | (text[i + 4] - '0'));
        i += 5;
        done = i;
    }
    out.append(text.substr(done));
    return out;
}

}  // namespace _zyr::driver::transfer
