#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <locale.h>
#include <string>

#include "engine/runtime/ZyruNumberInBytesOrBits.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/RunCommand.h"

using _zyr::util::ZyruNumberInBytesOrBits;

namespace {

std::string fmt(int64_t v, int kind) {
    char buf[100];
    const int n = ZyruNumberInBytesOrBits::formatNumber(v, kind, buf, sizeof(buf));
    return n < 0 ? "<fail>" : std::string(buf);
}

std::string fmtU(uint64_t v, int kind) {
    char buf[100];
    const int n = ZyruNumberInBytesOrBits::formatNumber(v, kind, buf, sizeof(buf));
    return n < 0 ? "<fail>" : std::string(buf);
}

std::string fmtF(double v, int kind) {
    char buf[100];
    const int n = ZyruNumberInBytesOrBits::formatNumber(v, kind, buf, sizeof(buf));
    return n < 0 ? "<fail>" : std::string(buf);
}

// Runs the body with a thread-local locale, leaving the process locale alone.
template <typename F>
bool withLocale(const char* name, F body) {
    locale_t loc = newlocale(LC_ALL_MASK, name, nullptr);
    if (loc == nullptr) {
        return false;
    }
    locale_t old = uselocale(loc);
    body();
    uselocale(old);
    freelocale(loc);
    return true;
}

}  // namespace

TEST(ZyruNumberInBytesOrBits, ScaledKinds) {
    struct Case {
        int64_t value;
        int kind;
        const char* text;
    };
    const Case cases[] = {
        {999, 7, "999.00"},           {1000, 7, "1.00K"},     {999999, 7, "1000.00K"}, {1000000, 7, "1.00M"},
        {1500000, 7, "1.50M"},        {-5000, 7, "-5000.00"}, {512, 5, "512.00"},      {1048575, 5, "1024.00K"},
        {1048576, 5, "1.00M"},        {1536, 3, "1.50Ki"},    {1536, 4, "1.50k"},      {1536, 6, "1.54k"},
        {123456789012, 5, "114.98G"}, {42, 0, "42"},          {-42, 9, "-42"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fmt(c.value, c.kind), c.text) << c.value << " kind " << c.kind;
    }
    EXPECT_EQ(fmtU(UINT64_MAX, 7), "18.45E");
    EXPECT_EQ(fmtU(UINT64_MAX, 0), "18446744073709551615");
    EXPECT_EQ(fmtF(1536.0, 5), "1.50K");
    EXPECT_EQ(fmtF(2.345, 0), "2.34");  // cut, not rounded
}

TEST(ZyruNumberInBytesOrBits, ScaledKindsAgreeWithNumfmt) {
    if (!zyrtest::haveProgram("numfmt")) {
        GTEST_SKIP() << "numfmt not installed";
    }
    for (int64_t v : {int64_t{1536}, int64_t{2000000}, int64_t{1500000}, int64_t{5000000000}, int64_t{123456789012}}) {
        for (auto [kind, to] : {std::pair{5, "--to=iec"}, std::pair{7, "--to=si"}}) {
            auto r = zyrtest::runCommand({"numfmt", to, "--format=%.2f", "--round=nearest", std::to_string(v)});
            ASSERT_EQ(r.status, 0);
            std::string expected = r.out.substr(0, r.out.find('\n'));
            EXPECT_EQ(fmt(v, kind), expected) << v << " " << to;
        }
    }
}

TEST(ZyruNumberInBytesOrBits, GroupedKindsFollowTheLocale) {
    EXPECT_TRUE(withLocale("C", [] { EXPECT_EQ(fmt(1234567, 1), "1234567"); }));
    const bool haveLocale = withLocale("en_US.UTF-8", [] {
        EXPECT_EQ(fmt(1234567, 1), "1,234,567");
        EXPECT_EQ(fmt(999, 2), "999");
        EXPECT_EQ(fmt(1000, 2), "1.00K");
        EXPECT_EQ(fmt(12345, 2), "12.34K");
        EXPECT_EQ(fmt(1999999, 2), "1.99M");
        EXPECT_EQ(fmtU(UINT64_MAX, 2), "18.44E");
        EXPECT_EQ(fmtF(1234.5, 1), "1,234.50");
        EXPECT_EQ(fmtF(1234.5, 2), "1.23K");
    });
    if (!haveLocale) {
        GTEST_SKIP() << "en_US.UTF-8 not installed";
    }
}

TEST(ZyruNumberInBytesOrBits, GroupedTextIsShortenedInPlace) {
    struct Case {
        const char* text;
        const char* shortened;
        int result;
    };
    // A text without a separator keeps the length it was given, even when its
    // fraction is cut off.
    const Case cases[] = {
        {"1,234,567", "1.23M", 5}, {"12,345", "12.34K", 6}, {"18,446,744,073,709,551,615", "18.44E", 6},
        {"999", "999", 3},         {"1.500000", "1", 8},    {"1,234.500000", "1.23K", 5},
    };
    for (const Case& c : cases) {
        char buf[100];
        std::snprintf(buf, sizeof(buf), "%s", c.text);
        const int length = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(_zyr::util::_to_human_readable(buf, sizeof(buf), length), c.result) << c.text;
        EXPECT_STREQ(buf, c.shortened) << c.text;
    }
}

TEST(ZyruNumberInBytesOrBits, FailuresClearTheBuffer) {
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(ZyruNumberInBytesOrBits::formatNumber(int64_t{123456}, 0, small, sizeof(small)), -1);
    EXPECT_EQ(std::string(small, 4), std::string(4, '\0'));
    char buf[100];
    EXPECT_EQ(ZyruNumberInBytesOrBits::_toHumanReadableKxbase(1, buf, sizeof(buf), 1.0, 1), -1);
    EXPECT_EQ(ZyruNumberInBytesOrBits::_toHumanReadableKxbase(7, buf, sizeof(buf), 1.0, 7), -1);
    int divisions = -1;
    EXPECT_DOUBLE_EQ(ZyruNumberInBytesOrBits::parseUnits(int64_t{1536}, 1024, divisions), 1.5);
    EXPECT_EQ(divisions, 1);
    EXPECT_THROW(ZyruNumberInBytesOrBits::parseUnits(int64_t{1}, 1023, divisions),
                 sefo::_rt::SefoIllegalArgumentException);
}

TEST(ZyruNumberInBytesOrBits, ParseBytesAndBits) {
    struct Case {
        const char* text;
        bool clamp;
        uint64_t value;
    };
    const Case cases[] = {
        {"", false, 0},
        {"10", false, 10},
        {"1K", false, 1024},
        {"1kb", false, 1024},
        {"3mB", false, 3ull << 20},
        {"8E", false, 1ull << 63},
        {"9E", false, 0},
        {"9E", true, 1ull << 63},
        {"11Ebit", true, 1250000000000000000ull},
        {"9Ebit", false, 0},
        {"1234567890123", false, 0},  // 13 digits
        {"1Kbitx", false, 0},
        {"100bit", false, 12},
        {"1kbit", false, 125},
        {"1MBIT", false, 125000},
        {"K", false, 0},
        {"1X", false, 0},
        {"999999999999P", false, 0},  // past 64 bits: refused, not wrapped
        {"999999999999Pbit", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZyruNumberInBytesOrBits::parse(c.text, c.clamp), c.value) << c.text << " clamp " << c.clamp;
    }
    EXPECT_EQ(ZyruNumberInBytesOrBits::parse(nullptr, false), 0u);
}

TEST(ZyruNumberInBytesOrBits, ParseRsyncFormat) {
    struct Case {
        const char* text;
        int defaultPower;
        int64_t value;  // -1: refused
    };
    const Case cases[] = {
        {"", 0, 0},           {"100", 0, 100},
        {"1K", 0, 1024},      {"1k", 0, 1024},
        {"1KB", 0, 1000},     {"1KiB", 0, 1024},
        {"1.5M", 0, 1572864}, {"1K+1", 0, 1025},
        {"1K-1", 0, 1023},    {"100+1", 0, 101},
        {"1K+1xyz", 0, 1025}, {"10", 1, 10240},
        {"10b", 1, 10},       {"K", 0, 0},
        {"0-1", 0, -1},       {"1Ki", 0, -1},
        {"+1", 0, -1},        {"1X", 0, -1},
        {"1K+2", 0, -1},      {"1KiiB", 0, -1},
        {"1KBb", 0, -1},      {"1bi", 0, -1},
        {"1KM", 0, -1},       {"99999999999999999999", 0, -1},  // past 64 bits
        {"9999999P", 0, -1},  {"9999999999.5P", 0, -1},
    };
    for (const Case& c : cases) {
        if (c.value < 0) {
            EXPECT_THROW(ZyruNumberInBytesOrBits::parseAsRsyncFormat(c.text, c.defaultPower),
                         sefo::_rt::SefoIllegalArgumentException)
                << c.text;
        } else {
            EXPECT_EQ(ZyruNumberInBytesOrBits::parseAsRsyncFormat(c.text, c.defaultPower), c.value) << c.text;
        }
    }
    EXPECT_THROW(ZyruNumberInBytesOrBits::parseAsRsyncFormat(nullptr, 0), sefo::_rt::SefoNullPointerException);
}

TEST(ZyruNumberInBytesOrBits, ParsersAgreeWithNumfmt) {
    if (!zyrtest::haveProgram("numfmt")) {
        GTEST_SKIP() << "numfmt not installed";
    }
    auto numfmt = [](const char* mode, const std::string& text) {
        auto r = zyrtest::runCommand({"numfmt", mode, text});
        return r.status == 0 ? std::stoll(r.out) : -1;
    };
    for (const char* t : {"512", "1K", "10M", "3G", "2T", "1P", "1.5M", "2.25G"}) {
        const std::string text = t;
        EXPECT_EQ(ZyruNumberInBytesOrBits::parseAsRsyncFormat(t, 0), numfmt("--from=iec", text)) << t;
        EXPECT_EQ(ZyruNumberInBytesOrBits::parseAsRsyncFormat((text + "B").c_str(), 0), numfmt("--from=si", text)) << t;
        if (text != "512") {
            EXPECT_EQ(ZyruNumberInBytesOrBits::parseAsRsyncFormat((text + "iB").c_str(), 0),
                      numfmt("--from=iec-i", text + "i"))
                << t;
        }
        if (text.find('.') == std::string::npos) {
            EXPECT_EQ(static_cast<long long>(ZyruNumberInBytesOrBits::parse(t, false)), numfmt("--from=iec", text))
                << t;
        }
    }
    // Both refuse an unknown suffix.
    EXPECT_EQ(numfmt("--from=iec", "1X"), -1);
    EXPECT_THROW(ZyruNumberInBytesOrBits::parseAsRsyncFormat("1X", 0), sefo::_rt::SefoIllegalArgumentException);
}
