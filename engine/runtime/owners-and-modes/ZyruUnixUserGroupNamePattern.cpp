/*
 * Matches a name against a wildcard and, when a host part is set, a client address against a
 * network. The two texts are the source of truth: setPattern and the copy operations store them
 * and then derive the address, the mask and the compiled expression from them through _setupRegex.
 * matches reads only this derived state, tests the name first and the address second, and logs the
 * outcome. An address length of 0 in the derived state means that no host part restricts the
 * pattern.
 */
#include "engine/runtime/owners-and-modes/ZyruUnixUserGroupNamePattern.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "engine/runtime/ZyruInetAddressUtility.h"
#include "engine/runtime/ZyruWildcard.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::util {

namespace {

constexpr const char* kClazz = "_zyr::util::ZyruUnixUserGroupNamePattern";

// Gives an empty string for a null address or a length other than 4 or 16, since the buffer starts
// zeroed. INET6_ADDRSTRLEN is large enough for both families.
std::string addressText(const void* address, size_t length) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address == nullptr) {
        return "";
    }
    if (length == 16) {
        inet_ntop(AF_INET6, address, text, sizeof(text));
    } else if (length == 4) {
        inet_ntop(AF_INET, address, text, sizeof(text));
    }
    return text;
}

}  // namespace

// An empty pattern matches only the empty name.
ZyruUnixUserGroupNamePattern::ZyruUnixUserGroupNamePattern() : _expression("^$") {}

// Copies just the two texts and derives the rest again, so copying a pattern costs a compile and
// can throw as setPattern does.
ZyruUnixUserGroupNamePattern::ZyruUnixUserGroupNamePattern(const ZyruUnixUserGroupNamePattern& other)
    : _namePattern(other._namePattern), _hostNetwork(other._hostNetwork) {
    _setupRegex();
}

ZyruUnixUserGroupNamePattern& ZyruUnixUserGroupNamePattern::operator=(const ZyruUnixUserGroupNamePattern& other) {
    if (this != &other) {
        _namePattern = other._namePattern;
        _hostNetwork = other._hostNetwork;
        _network = Address();
        _mask = Address();
        _setupRegex();
    }
    return *this;
}

void ZyruUnixUserGroupNamePattern::setPattern(const std::string& namePattern, const std::string& hostNetwork) {
    _namePattern = namePattern;
    _hostNetwork = hostNetwork;
    _setupRegex();
}

void ZyruUnixUserGroupNamePattern::_setupNetmask() {
    // Both are cleared first: a pattern that loses its host part must not keep the old network,
    // and _setupCidrMask writes only the mask bytes that have bits set.
    _network = Address();
    _mask = Address();
    if (_hostNetwork.empty()) {
        return;
    }
    _SEFOLogDebug(kClazz, 0, __LINE__, "setup_netmask cidr %s", _hostNetwork.c_str());
    std::string address = _hostNetwork;
    std::string prefix;
    const size_t slash = _hostNetwork.find('/');
    if (slash != std::string::npos) {
        address = _hostNetwork.substr(0, slash);
        prefix = _hostNetwork.substr(slash + 1);
        _SEFOLogDebug(kClazz, 0, __LINE__, "setup_netmask addr %s", address.c_str());
    }
    // Numeric addresses only; host names are not resolved. The search tells
    // the family, the conversion checks the address itself.
    std::string found;
    std::string rest;
    // Filled locally and copied to _network only after the conversion succeeded, so a rejected
    // address leaves the network empty.
    Address network;
    int converted = 0;
    if (ZyruInetAddressUtility::findInetAddressString(address, '\0', found, rest)) {
        converted = inet_pton(AF_INET, address.c_str(), &network.v4);
        network.length = 4;
    } else if (ZyruInetAddressUtility::findInet6AddressString(address, '\0', found, rest, false)) {
        converted = inet_pton(AF_INET6, address.c_str(), &network.v6);
        network.length = 16;
    } else {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "not a numeric address");
    }
    // inet_pton returns 1 only for a well-formed address of the given family, so text that the
    // search let through is still refused here.
    if (converted != 1) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "invalid address");
    }
    // Must come before _setupCidrMask, which takes the address width from _network.length.
    _network = network;
    _setupCidrMask(prefix);
    _SEFOLogDebug(kClazz, 0, __LINE__, "setup_netmask cidr : %s [%s, %s]", _hostNetwork.c_str(), address.c_str(),
                  prefix.c_str());
}

// Builds the mask from a decimal prefix length. For IPv4 and "20", two bytes become 0xFF, the 4
// bits left over make the third 0xF0, and the mask is 255.255.240.0. An empty prefix sets all 32
// or 128 bits.
void ZyruUnixUserGroupNamePattern::_setupCidrMask(const std::string& prefix) {
    const size_t width = _network.length * 8;
    size_t bits = width;
    if (!prefix.empty()) {
        bits = 0;
        for (char c : prefix) {
            if (c < '0' || c > '9') {
                throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "bad prefix length");
            }
            // Testing the width after each digit also keeps bits small, so a long run of digits is
            // refused before the number can overflow.
            bits = bits * 10 + static_cast<size_t>(c - '0');
            // A prefix wider than the address names no network.
            if (bits > width) {
                throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "prefix length too long");
            }
        }
    }
    uint8_t* mask = _network.length == 4 ? reinterpret_cast<uint8_t*>(&_mask.v4) : _mask.v6.s6_addr;
    size_t i = 0;
    for (; i < bits / 8; ++i) {
        mask[i] = 0xFF;
    }
    // At full width the remainder is 0, so nothing is written past the last byte of the address.
    if (bits % 8 != 0) {
        mask[i] = static_cast<uint8_t>(0xFF << (8 - bits % 8));
    }
    _mask.length = _network.length;
}

void ZyruUnixUserGroupNamePattern::_setupRegex() {
    // Runs before the expression is compiled, so a bad host part throws while the old expression
    // is still in place.
    _setupNetmask();
    const std::string expression = ZyruWildcard::makeRegexAsWildcard(_namePattern);
    try {
        _expression = boost::regex(expression);
    } catch (const boost::regex_error&) {
        // The pattern comes from a configuration text: a bad argument.
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "invalid name pattern");
    }
    _SEFOLogDebug(kClazz, 0, __LINE__, "setup_regex : %s", expression.c_str());
}

bool ZyruUnixUserGroupNamePattern::_matches(const std::string& name, const uint8_t* address,
                                            size_t addressLength) const {
    if (!ZyruWildcard::matchesWithRegex(name, _expression)) {
        return false;
    }
    // No host part: the name alone decides, and the address is not looked at.
    if (_network.length == 0 || _mask.length == 0) {
        return true;
    }
    // A pattern with a host part cannot match a client whose address is unknown.
    if (address == nullptr || addressLength == 0) {
        return false;
    }
    if (_network.length != 4 && _network.length != 16) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    // Families are never converted into each other: a 16-byte client address does not match an
    // IPv4 network, even if it embeds an IPv4 address.
    if (addressLength != _network.length) {
        return false;
    }
    if (_network.length == 16) {
        in6_addr given;
        // Copied into a local because the caller's bytes need not be aligned for an in6_addr; the
        // length test above ensures that 16 bytes are there.
        std::memcpy(&given, address, sizeof(given));
        return ZyruInetAddressUtility::includesInet6Address(&_network.v6, &_mask.v6, &given);
    }
    in_addr given;
    std::memcpy(&given, address, sizeof(given));
    return ZyruInetAddressUtility::includesInetAddress(&_network.v4, &_mask.v4, &given);
}

bool ZyruUnixUserGroupNamePattern::matches(const std::string& name, const uint8_t* address,
                                           size_t addressLength) const {
    const bool result = _matches(name, address, addressLength);
    if (!_hostNetwork.empty()) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "matches_with_host_network %d, cond=%s, input=%s@%s", result ? 1 : 0,
                      toString().c_str(), name.c_str(), addressText(address, addressLength).c_str());
    } else {
        _SEFOLogDebug(kClazz, 0, __LINE__, "matches : %d, cond=%s, input=%s", result ? 1 : 0, toString().c_str(),
                      name.c_str());
    }
    return result;
}

std::string ZyruUnixUserGroupNamePattern::toString() const {
    return _hostNetwork.empty() ? _namePattern : _namePattern + "@" + _hostNetwork;
}

void ZyruUnixUserGroupNamePattern::_print() const {
    _SEFOLogDebug(kClazz, 0, __LINE__, "print address_v4 %s", addressText(&_network.v4, 4).c_str());
    _SEFOLogDebug(kClazz, 0, __LINE__, "print netmask_v4 %s", addressText(&_mask.v4, 4).c_str());
    _SEFOLogDebug(kClazz, 0, __LINE__, "print address_v6 %s", addressText(&_network.v6, 16).c_str());
    _SEFOLogDebug(kClazz, 0, __LINE__, "print netmask_v6 %s", addressText(&_mask.v6, 16).c_str());
}

}  // namespace _zyr::util
