/*
 * Cuts a line at spaces and reads the number out of a token that starts with SRC.
 */
#include "engine/transfer/ZyrdtOutputTokens.h"

namespace _zyr::driver::transfer {

std::vector<std::string_view> ZyrdtOutputTokens::split(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        const size_t end = line.find(' ', i);
        const size_t stop = end == std::string_view::npos ? line.size() : end;
        // The tokens are views into the caller's line, which must outlive them. Runs of spaces
        // yield no empty tokens.
        tokens.push_back(line.substr(i, stop - i));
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
        // Checked after each digit, so the 64-bit value cannot wrap: 4294967295 passes, 4294967296
        // gives nullopt.
        if (value > UINT32_MAX) return std::nullopt;
    }
    if (i == 3) return std::nullopt;
    return static_cast<uint32_t>(value);
}

}  // namespace _zyr::driver::transfer
