// Address texts from outside (the host part of an access rule): the address
// searches never throw and keep their promises about the outputs, and a user
// rule made from the text either is refused with a foundation exception or
// matches client addresses without crashing.
#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/runtime/ZyruInetAddressUtility.h"
#include "engine/runtime/owners-and-modes/ZyruUnixUserGroupNamePatternList.h"
#include "sefo/rt/SefoException.h"

namespace {

using _zyr::util::ZyruInetAddressUtility;

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void searchV4(const std::string& text, char separator) {
    std::string address = "untouched";
    std::string rest;
    if (!ZyruInetAddressUtility::findInetAddressString(text, separator, address, rest)) {
        check(rest == text && address == "untouched");
        return;
    }
    check(address.size() <= 15 && text.compare(0, address.size(), address) == 0);
    std::string after = text.substr(address.size());
    if (separator != '\0' && !after.empty()) {
        check(after[0] == separator);
        after.erase(0, 1);
    }
    check(rest == after);
}

void searchV6(const std::string& text, char separator, bool bracketed) {
    std::string address = "untouched";
    std::string rest;
    if (!ZyruInetAddressUtility::findInet6AddressString(text, separator, address, rest, bracketed)) {
        check(rest == text && address == "untouched");
        return;
    }
    check(address.size() >= 2 && address.size() <= 39);
    check(address.find_first_not_of("0123456789abcdefABCDEF:") == std::string::npos);
}

void rule(const std::string& text) {
    _zyr::util::ZyruUnixUserGroupNamePatternList list;
    list.setForUser(true);
    try {
        list.add(text);
    } catch (const sefo::_rt::SefoException&) {
        return;
    }
    uint8_t v4[4];
    uint8_t v6[16];
    inet_pton(AF_INET, "192.0.2.1", v4);
    inet_pton(AF_INET6, "2001:db8::1", v6);
    list.matches("alice", v4, sizeof(v4));
    list.matches("alice", v6, sizeof(v6));
    list.matches("alice", nullptr, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (char separator : {'\0', '/', ':'}) {
        searchV4(text, separator);
        searchV6(text, separator, true);
    }
    searchV6(text, '\0', false);
    rule(text);
    return 0;
}
