#include "engine/runtime/ZyruInetAddressUtility.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/_std/logprivate.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::util::ZyruInetAddressUtility;

namespace {

std::mutex linesMutex;
std::vector<std::string> lines;

void record(const char*, uint64_t, int32_t, const char* text, bool) {
    std::lock_guard<std::mutex> lock(linesMutex);
    lines.emplace_back(text ? text : "");
}
const SEFOLogging kRecording = {record, record, record, record, record, record, record, record, record};
void noSystemLog(int, const char*) {}

// Records every log line at DEBUG and above while a test runs.
class ZyruInetAddressUtilityLog : public ::testing::Test {
protected:
    void SetUp() override {
        _SEFOLogSetSystemLogSink(noSystemLog);
        SEFOLogSetCallbackLogging(&kRecording);
        SEFOLogSetLevel(2);
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.clear();
    }
    void TearDown() override {
        SEFOLogSetCallbackLogging(nullptr);
        SEFOLogSetLevel(3);
        _SEFOLogSetSystemLogSink(nullptr);
    }
    static std::vector<std::string> recorded() {
        std::lock_guard<std::mutex> lock(linesMutex);
        return lines;
    }
};

in_addr v4(const char* text) {
    in_addr a{};
    EXPECT_EQ(inet_pton(AF_INET, text, &a), 1) << text;
    return a;
}

in6_addr v6(const char* text) {
    in6_addr a{};
    EXPECT_EQ(inet_pton(AF_INET6, text, &a), 1) << text;
    return a;
}

// The search is lexical. Where its rules and inet_pton's coincide the two
// agree on the address part; where they differ by design ("differs") the
// search accepts what the converter refuses (empty groups, leading zeros) and
// callers convert the found text with inet_pton afterwards.
TEST(ZyruInetAddressUtility, FindInetAddressString) {
    struct Case {
        const char* text;
        char separator;
        bool found;
        const char* address;
        const char* rest;
        bool differs;
    };
    const Case cases[] = {
        {"10.1.2.3/24", '/', true, "10.1.2.3", "24", false},
        {"10.1.2.3/24", '\0', false, "", "", false},  // the fourth group meets "/"
        {"10.1.2.3", '/', true, "10.1.2.3", "", false},
        {"10.1.2.3", '\0', true, "10.1.2.3", "", false},
        {"0.0.0.0", '\0', true, "0.0.0.0", "", false},
        {"255.255.255.255", '\0', true, "255.255.255.255", "", false},
        {"1.2.3.4//x", '/', true, "1.2.3.4", "/x", false},  // one separator removed
        {"10.0.0.1@host", '@', true, "10.0.0.1", "host", false},
        {"10.1.2", '\0', false, "", "", false},
        {"10.1.2/8", '/', false, "", "", false},
        {"1000.1.2.3", '\0', false, "", "", false},
        {"256.1.2.3", '\0', false, "", "", false},
        {"1.2.3.256", '\0', false, "", "", false},
        {"1.2.3.4.5", '\0', false, "", "", false},
        {"1.2.3.4.", '\0', false, "", "", false},
        {"a.b.c.d", '\0', false, "", "", false},
        {" 1.2.3.4", '\0', false, "", "", false},
        {"1.2.3.4 ", '\0', false, "", "", false},
        {"1.2.3.-4", '\0', false, "", "", false},
        {"", '\0', false, "", "", false},
        {"1..2.3", '\0', true, "1..2.3", "", true},  // an empty group counts as 0
        {"...", '\0', true, "...", "", true},
        {"01.2.3.4", '\0', true, "01.2.3.4", "", true},  // leading zeros
    };
    for (const Case& c : cases) {
        std::string address = "untouched";
        std::string rest;
        const bool found = ZyruInetAddressUtility::findInetAddressString(c.text, c.separator, address, rest);
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_EQ(address, found ? c.address : "untouched") << c.text;
        EXPECT_EQ(rest, found ? c.rest : c.text) << c.text;

        std::string candidate = c.text;
        if (c.separator != '\0') candidate = candidate.substr(0, candidate.find(c.separator));
        in_addr converted{};
        const bool pton = inet_pton(AF_INET, candidate.c_str(), &converted) == 1;
        EXPECT_EQ(pton == found, !c.differs) << c.text;
    }
}

TEST(ZyruInetAddressUtility, FindInet6AddressString) {
    struct Case {
        const char* text;
        bool found;
        bool differs;  // from inet_pton (AF_INET6) of the whole text
    };
    const Case bare[] = {
        {"fe80::1", true, false},
        {"::1", true, false},
        {"::", true, false},
        {"2001:db8:0:0:0:0:0:1", true, false},
        {"2001:0DB8:0000:0000:0000:FF00:0042:8329", true, false},  // 39 characters
        {":", false, false},
        {"", false, false},
        {"12345::1", false, false},
        {"g::1", false, false},
        {"fe80::1%eth0", false, false},
        {"[::1]", false, false},
        {"::1/64", false, false},
        {"::ffff:192.0.2.1", false, true},  // dotted tails are refused
        {"1:2:3:4:5:6:7:8:9", true, true},  // the number of groups is not checked
        {"1::2::3", true, true},            // nor the placement of "::"
        {":::", true, true},
        {"1234", true, true},
    };
    for (const Case& c : bare) {
        std::string address = "untouched";
        std::string rest = "stale";
        const bool found = ZyruInetAddressUtility::findInet6AddressString(c.text, ':', address, rest, false);
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_EQ(address, found ? c.text : "untouched") << c.text;
        EXPECT_EQ(rest, found ? "" : c.text) << c.text;
        in6_addr converted{};
        EXPECT_EQ((inet_pton(AF_INET6, c.text, &converted) == 1) == found, !c.differs) << c.text;
    }

    struct Bracketed {
        const char* text;
        bool found;
        const char* address;
        const char* rest;
    };
    const Bracketed bracketed[] = {
        {"[fe80::1]:22", true, "fe80::1", "22"},
        {"[fe80::1]::22", true, "fe80::1", ":22"},
        {"[::1]", true, "::1", ""},
        {"[::1]x", true, "::1", "x"},
        {"[::1", false, "", ""},
        {"::1]", false, "", ""},
        {"[]", false, "", ""},
        {"[:]:22", false, "", ""},
        {"", false, "", ""},
    };
    for (const Bracketed& c : bracketed) {
        std::string address = "untouched";
        std::string rest;
        const bool found = ZyruInetAddressUtility::findInet6AddressString(c.text, ':', address, rest, true);
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_EQ(address, found ? c.address : "untouched") << c.text;
        EXPECT_EQ(rest, found ? c.rest : c.text) << c.text;
    }
}

TEST_F(ZyruInetAddressUtilityLog, IncludesInetAddress) {
    struct Case {
        const char *network, *mask, *address;
        bool included;
    };
    for (const Case& c :
         {Case{"10.0.0.0", "255.0.0.0", "10.9.8.7", true}, Case{"10.0.0.0", "255.0.0.0", "11.0.0.1", false},
          Case{"10.0.0.0", "255.255.240.0", "10.0.15.255", true}, Case{"10.0.0.0", "255.255.240.0", "10.0.16.0", false},
          Case{"10.0.0.0", "0.0.0.0", "203.0.113.9", true}, Case{"10.0.0.1", "255.255.255.255", "10.0.0.1", true},
          Case{"10.0.0.1", "255.255.255.255", "10.0.0.2", false}}) {
        const in_addr network = v4(c.network), mask = v4(c.mask), address = v4(c.address);
        EXPECT_EQ(ZyruInetAddressUtility::includesInetAddress(&network, &mask, &address), c.included) << c.address;
    }
    // The words are logged as stored: network byte order read as a native
    // integer.
    const in_addr network = v4("10.0.0.0"), mask = v4("255.0.0.0"), address = v4("10.9.8.7");
    lines.clear();
    ZyruInetAddressUtility::includesInetAddress(&network, &mask, &address);
    char expected[128];
    snprintf(expected, sizeof(expected), "include_inet_addr given=0x%08X, netaddr[0x%08X, mask=0x%08X], included=1",
             address.s_addr, network.s_addr, mask.s_addr);
    ASSERT_EQ(recorded().size(), 1U);
    EXPECT_NE(recorded()[0].find(expected), std::string::npos) << recorded()[0];

    EXPECT_THROW(ZyruInetAddressUtility::includesInetAddress(nullptr, &mask, &address),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(ZyruInetAddressUtility::includesInetAddress(&network, nullptr, &address),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(ZyruInetAddressUtility::includesInetAddress(&network, &mask, nullptr),
                 sefo::_rt::SefoNullPointerException);
}

TEST_F(ZyruInetAddressUtilityLog, IncludesInet6AddressStopsAtTheFirstDifferingWord) {
    struct Case {
        const char *network, *mask, *address;
        bool included;
        size_t wordsCompared;
    };
    for (const Case& c : {Case{"2001:db8::", "ffff:ffff::", "2001:db8:1::5", true, 4},
                          Case{"2001:db8::", "ffff:ffff::", "2001:db9::5", false, 1},
                          Case{"2001:db8::", "ffff:ffff:ffff:ffff:ffff::", "2001:db8:0:0:1::", false, 3},
                          Case{"2001:db8::", "ffff:ffff:ffff:ffff:ffff::", "2001:db8:0:0:0:1::", true, 4},
                          Case{"::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "::2", false, 4},
                          Case{"::", "::", "fe80::1", true, 4}}) {
        const in6_addr network = v6(c.network), mask = v6(c.mask), address = v6(c.address);
        lines.clear();
        EXPECT_EQ(ZyruInetAddressUtility::includesInet6Address(&network, &mask, &address), c.included) << c.address;
        const std::vector<std::string> logged = recorded();
        ASSERT_EQ(logged.size(), c.wordsCompared) << c.address;
        for (size_t i = 0; i < logged.size(); ++i) {
            EXPECT_NE(logged[i].find("include_inet6_addr given[0x"), std::string::npos) << logged[i];
            EXPECT_NE(logged[i].find(", at=" + std::to_string(i) + "]"), std::string::npos) << logged[i];
        }
        EXPECT_NE(logged.back().find(c.included ? "included=1" : "included=0"), std::string::npos);
    }
    const in6_addr any{};
    EXPECT_THROW(ZyruInetAddressUtility::includesInet6Address(nullptr, &any, &any),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(ZyruInetAddressUtility::includesInet6Address(&any, nullptr, &any),
                 sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(ZyruInetAddressUtility::includesInet6Address(&any, &any, nullptr),
                 sefo::_rt::SefoNullPointerException);
}

}  // namespace
