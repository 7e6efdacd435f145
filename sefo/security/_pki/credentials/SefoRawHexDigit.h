#pragma once

namespace sefo::security::_pki::key {

// The value of one hexadecimal digit of a key file, in either case; -1 for
// any other character.
inline int hexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace sefo::security::_pki::key
