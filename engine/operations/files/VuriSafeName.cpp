#include "engine/operations/files/VuriSafeName.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace _zyr::driver {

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

// The length of the well-formed UTF-8 character at text[i] (a byte of 0x80
// or more), or 0 when the bytes there are no such character.
size_t utf8Length(std::string_view text, size_t i) {
    const auto at = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
    const unsigned char c = at(0);
    size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;   // no overlong forms
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at(1) < low || at(1) > high) return 0;
    for (size_t k = 2; k < length; ++k) {
        if (at(k) < 0x80 || at(k) > 0xBF) return 0;
    }
    return length;
}

void appendEscaped(std::string& out, unsigned char c) {
    out += '\\';
    out += '#';
    out += static_cast<char>('0' + ((c >> 6) & 7));
    out += static_cast<char>('0' + ((c >> 3) & 7));
    out += static_cast<char>('0' + (c & 7));
}

// Whether the byte is one the escaping below may act on: a control
// character, DEL, a backslash (which may begin what looks like an escape) or
// a byte of a multi-byte character. Text without any is its own escape.
bool mayBeEscaped(unsigned char c) {
    return (c < 0x20 && c != '\t') || c >= 0x7F || c == '\\';
}

// Whether any byte of the text may be escaped. Eight bytes are looked at
// together: a word with no byte below 0x20, none of DEL or a backslash and
// none of 0x80 or above holds none, and a word with one is looked at byte by
// byte (a tab, which stays, also sends it there). A name is told this way
// for every report of every file, most often to find nothing.
bool anyMayBeEscaped(std::string_view text) {
    constexpr uint64_t ONES = 0x0101010101010101ULL;
    constexpr uint64_t HIGH_BITS = 0x8080808080808080ULL;
    // The high bit of a byte of the result is set where a byte below 0x80
    // in word is below limit (a byte below it, at least, sets it).
    const auto below = [](uint64_t word, uint8_t limit) { return (word - ONES * limit) & ~word; };
    const auto equal = [&](uint64_t word, uint8_t value) { return below(word ^ (ONES * value), 1); };
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step where the processor compares them at once, the
    // rest of a name of 16 bytes or more in one last step over its last 16.
    // The signed comparison takes the bytes from 0x80 up for negative, below
    // 0x20, which they may be escaped as anyway.
    const auto marked = [](const char* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i control =
            _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
        const __m128i other =
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
        return _mm_movemask_epi8(_mm_or_si128(control, other)) != 0;
    };
    if (text.size() >= 16) {
        for (; i + 16 <= text.size(); i += 16) {
            if (marked(text.data() + i)) return true;
        }
        return i < text.size() && marked(text.data() + text.size() - 16);
    }
#endif
    for (; i + sizeof(uint64_t) <= text.size(); i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (((word | below(word, 0x20) | equal(word, 0x7F) | equal(word, '\\')) & HIGH_BITS) == 0) continue;
        for (size_t k = i; k < i + sizeof(uint64_t); ++k) {
            if (mayBeEscaped(static_cast<unsigned char>(text[k]))) return true;
        }
    }
    for (; i < text.size(); ++i) {
        if (mayBeEscaped(static_cast<unsigned char>(text[i]))) return true;
    }
    return false;
}

}  // namespace

std::string VuriSafeName::escape(std::string_view text) {
    std::string out;
    escapeOnto(out, text);
    return out;
}

void VuriSafeName::escapeOnto(std::string& out, std::string_view text) {
    if (!anyMayBeEscaped(text)) {
        out.append(text);
        return;
    }
    out.reserve(out.size() + text.size());
    size_t done = 0;  // text before this is in out
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 1;  // of the character at i
        bool escaped;
        if (c < 0x80) {
            escaped = (c < 0x20 && c != '\t') || c == 0x7F || looksLikeEscapeAt(text, i);
        } else {
            length = utf8Length(text, i);
            const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
            escaped = length == 0 || c1;
            if (length == 0) length = 1;
        }
        if (escaped) {
            out.append(text.substr(done, i - done));
            for (size_t k = 0; k < length; ++k) appendEscaped(out, static_cast<unsigned char>(text[i + k]));
            done = i + length;
        }
        i += length;
    }
    out.append(text.substr(done));
}

std::string VuriSafeName::unescape(std::string_view text) {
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

}  // namespace _zyr::driver
