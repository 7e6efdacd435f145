/*
 * Cuts a line into views and reads the two number forms found in records. Nothing is copied by
 * split, so the tokens and restAfter stay valid only as long as the caller's line does.
 */
#include "engine/transfer/output/ZyrdtOutputTokens.h"

#include <string>

#include "engine/runtime/string.h"

namespace _zyr::driver::transfer {

ZyrdtOutputTokens ZyrdtOutputTokens::split(std::string_view line) {
    ZyrdtOutputTokens tokens;
    tokens._line = line;
    size_t i = 0;
    // Goes one token beyond the last stored one and then stops: a line of nine tokens gives a size
    // of 8.
    while (i < line.size() && tokens._count <= MAX_) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        const size_t end = line.find(' ', i);
        const size_t stop = end == std::string_view::npos ? line.size() : end;
        if (tokens._count < MAX_) tokens._tokens[tokens._count] = line.substr(i, stop - i);
        ++tokens._count;
        i = stop;
    }
    return tokens;
}

std::optional<uint32_t> ZyrdtOutputTokens::sourceIndex(std::string_view token) {
    if (token.substr(0, 3) != "SRC") return std::nullopt;
    uint64_t value = 0;
    size_t i = 3;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(token[i] - '0');
        // Tested after each digit, so the 64-bit value cannot overflow itself. "SRC4294967296"
        // gives none.
        if (value > UINT32_MAX) return std::nullopt;
    }
    // "SRC" alone has no index, while "SRC12x" gives 12.
    if (i == 3) return std::nullopt;
    return static_cast<uint32_t>(value);
}

uint32_t ZyrdtOutputTokens::hexadecimal(std::string_view token) {
    uint32_t value = 0;
    size_t i = 0;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) break;
        // Later digits are checked but not shifted in: "123456789" gives 0x12345678.
        if (i < 8) value = value << 4 | static_cast<uint32_t>(digit);
    }
    // Digits only (the written form): read here; anything else (a sign, a
    // "0x", leading white space) as the runtime reads it.
    if (i == token.size() && i > 0) return value;
    return static_cast<uint32_t>(_zyr::_rt::txtoi(std::string(token).c_str()));
}

}  // namespace _zyr::driver::transfer
