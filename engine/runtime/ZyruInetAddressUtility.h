#pragma once

#include <netinet/in.h>

#include <string>

namespace _zyr::util {

// The search for an IPv4 or IPv6 address at the start of a text, and the test
// whether an address lies in a network: the host part of the login rules.
// Every operation is static.
class ZyruInetAddressUtility {
public:
    ZyruInetAddressUtility() = delete;

    // Whether the text begins with four dot-separated groups of at most three
    // digits, each at most 255 (an empty group counts as 0), ended by the end
    // of the text or by the separator ('\0' for none). On success address
    // gets the groups with their dots and rest what follows, less the
    // separator; on failure rest gets the whole text and address is left
    // alone. This is a lexical test: callers that need the address convert
    // the text with inet_pton afterwards.
    static bool findInetAddressString(const std::string& text, char separator, std::string& address, std::string& rest);
    // Whether the text (bracketed false) or the part between a leading "["
    // and the first "]" (bracketed true) is 2 to 39 characters of
    // ":"-separated groups of at most four hexadecimal digits. Neither the
    // number of groups nor the placement of "::" is checked, and dotted IPv4
    // tails and zone suffixes are refused. On success address gets that part
    // and rest what follows it (after "]" less one separator, or empty for a
    // bare text); on failure rest gets the whole text and address is left
    // alone.
    static bool findInet6AddressString(const std::string& text, char separator, std::string& address, std::string& rest,
                                       bool bracketed);

    // Whether (address XOR network) AND mask is zero; all three in network
    // byte order. A null argument throws SefoNullPointerException.
    static bool includesInetAddress(const in_addr* network, const in_addr* mask, const in_addr* address);
    static bool includesInet6Address(const in6_addr* network, const in6_addr* mask, const in6_addr* address);
};

}  // namespace _zyr::util
