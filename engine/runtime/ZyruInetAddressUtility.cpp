/*
 * Splits a leading IPv4 or IPv6 address off a text, and tests by mask whether a binary address
 * belongs to a network. The two find methods only scan characters and report through address and
 * rest, sharing restAfter for the cut behind the address. The two includes methods work on binary
 * addresses, so the caller converts a found text before it can use them. Nothing is kept between
 * calls.
 */
#include "engine/runtime/ZyruInetAddressUtility.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::util {

namespace {

constexpr const char* kClazz = "_zyr::util::ZyruInetAddressUtility";

// Plain comparisons keep the answer independent of the locale and of whether char is signed.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The text after position, less one leading separator.
std::string restAfter(const std::string& text, size_t position, char separator) {
    if (separator != '\0' && position < text.size() && text[position] == separator) {
        ++position;
    }
    // substr throws for a start beyond the size, hence the min; a position at the end gives an
    // empty rest.
    return text.substr(std::min(position, text.size()));
}

}  // namespace

bool ZyruInetAddressUtility::findInetAddressString(const std::string& text, char separator, std::string& address,
                                                   std::string& rest) {
    size_t position = 0;
    for (int group = 0; group < 4; ++group) {
        unsigned int value = 0;
        size_t digits = 0;
        for (; position < text.size(); ++position) {
            const char c = text[position];
            // The stop characters are tested before the digit check, so a separator ends the group
            // instead of failing the text.
            if (c == '.' || (separator != '\0' && c == separator)) {
                break;
            }
            // Three digits at most keep value below 1000, so it cannot overflow; "0001" is refused
            // although its value is small.
            if (!isDigit(c) || ++digits > 3) {
                rest = text;
                return false;
            }
            value = value * 10 + static_cast<unsigned int>(c - '0');
        }
        // The first three groups end in a dot; the fourth at the end of the
        // text or the separator (a fifth group is no IPv4 address).
        const bool dot = position < text.size() && text[position] == '.';
        // "1.2.3" fails at group 2, where the text ends and the required dot is absent.
        if (value > 255 || dot != (group < 3)) {
            rest = text;
            return false;
        }
        if (dot) {
            ++position;
        }
    }
    address = text.substr(0, position);
    rest = restAfter(text, position, separator);
    return true;
}

bool ZyruInetAddressUtility::findInet6AddressString(const std::string& text, char separator, std::string& address,
                                                    std::string& rest, bool bracketed) {
    rest.clear();
    std::string candidate = text;
    size_t end = text.size();
    if (bracketed) {
        end = text.find(']');
        if (text.empty() || text[0] != '[' || end == std::string::npos) {
            rest = text;
            return false;
        }
        // The leading "[" puts "]" at index 1 or later, so end - 1 cannot wrap. "[::1]:80" has end
        // 4, which gives the three characters "::1"; the increment then moves end to the colon.
        candidate = text.substr(1, end - 1);
        ++end;
    }
    // 39 is the length of eight groups of four digits with seven colons between them.
    bool valid = candidate.size() >= 2 && candidate.size() <= 39;
    size_t groupLength = 0;
    for (size_t i = 0; valid && i < candidate.size(); ++i) {
        if (candidate[i] == ':') {
            groupLength = 0;
        } else {
            valid = isHexDigit(candidate[i]) && ++groupLength <= 4;
        }
    }
    if (!valid) {
        rest = text;
        return false;
    }
    address = candidate;
    rest = restAfter(text, end, separator);
    return true;
}

bool ZyruInetAddressUtility::includesInetAddress(const in_addr* network, const in_addr* mask, const in_addr* address) {
    if (network == nullptr || mask == nullptr || address == nullptr) {
        throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__);
    }
    const uint32_t given = address->s_addr;
    // XOR leaves the bits that differ and the mask drops those that may. No byte swap is needed
    // because each bit is handled by itself. A zero mask includes every address.
    const bool included = ((given ^ network->s_addr) & mask->s_addr) == 0;
    _SEFOLogDebug(kClazz, 0, __LINE__, "include_inet_addr given=0x%08X, netaddr[0x%08X, mask=0x%08X], included=%d",
                  given, network->s_addr, mask->s_addr, included ? 1 : 0);
    return included;
}

bool ZyruInetAddressUtility::includesInet6Address(const in6_addr* network, const in6_addr* mask,
                                                  const in6_addr* address) {
    if (network == nullptr || mask == nullptr || address == nullptr) {
        throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__);
    }
    uint32_t givenWords[4];
    uint32_t networkWords[4];
    uint32_t maskWords[4];
    std::memcpy(givenWords, address->s6_addr, sizeof(givenWords));
    std::memcpy(networkWords, network->s6_addr, sizeof(networkWords));
    std::memcpy(maskWords, mask->s6_addr, sizeof(maskWords));
    for (int i = 0; i < 4; ++i) {
        const bool included = ((givenWords[i] ^ networkWords[i]) & maskWords[i]) == 0;
        _SEFOLogDebug(kClazz, 0, __LINE__,
                      "include_inet6_addr given[0x%08X, at=%d], netaddr[0x%08X, mask=0x%08X], included=%d",
                      givenWords[i], i, networkWords[i], maskWords[i], included ? 1 : 0);
        // The first word that differs decides; the words after it are neither compared nor logged.
        if (!included) {
            return false;
        }
    }
    return true;
}

}  // namespace _zyr::util
