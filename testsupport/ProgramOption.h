#pragma once
// The option words of the test programs: a flag ("deflate"), a number
// ("chunks=16") or a text ("key=FILE").
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zyrtest {

// True when word is the flag name.
inline bool isFlag(const char* word, const char* name) {
    return std::strcmp(word, name) == 0;
}

// True when word is "prefix=N" with N from 0 to 2^31-1, stored in value.
inline bool isNumber(const char* word, const char* prefix, uint32_t& value) {
    const size_t n = std::strlen(prefix);
    if (std::strncmp(word, prefix, n) != 0 || word[n] != '=') return false;
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(word + n + 1, &end, 10);
    if (end == word + n + 1 || *end != '\0' || parsed > 0x7FFFFFFF) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// True when word is "prefix=TEXT" with a text that is not empty, stored in
// value.
inline bool isText(const char* word, const char* prefix, std::string& value) {
    const size_t n = std::strlen(prefix);
    if (std::strncmp(word, prefix, n) != 0 || word[n] != '=' || word[n + 1] == '\0') return false;
    value = word + n + 1;
    return true;
}

}  // namespace zyrtest
