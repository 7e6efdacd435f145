#include <cstring>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "sefo/rt/SefoBigInteger.h"
#include "sefo/rt/SefoDateTime.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"

using namespace sefo::_rt;

namespace {

// Opens the broken-down form to the tests.
struct DateTime : SefoDateTime {
    using SefoDateTime::_toDateTimeString;
};

struct tm makeTm(int year, int mon, int mday, int hour, int min, int sec) {
    struct tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = mday;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    return tm;
}

// Reads the byte string of any integer through member pointers of the base.
struct BigInteger : SefoBigInteger {
    using SefoBigInteger::SefoBigInteger;
    static std::string bytesOf(const SefoBigInteger& x) {
        return std::string(reinterpret_cast<const char*>(x.*(&BigInteger::_bytes)), x.*(&BigInteger::_length));
    }
    static const uint8_t* blockOf(const SefoBigInteger& x) { return x.*(&BigInteger::_bytes); }
    std::string bytes() const { return bytesOf(*this); }
    const uint8_t* block() const { return blockOf(*this); }
};

}  // namespace

TEST(SefoDateTime, FormatsBrokenDownTimes) {
    const struct {
        struct tm tm;
        char separator;
        bool pad;
        const char* expected;
    } cases[] = {
        {makeTm(2024, 3, 7, 9, 3, 5), ' ', true, "2024/03/07 09:03:05"},
        {makeTm(2024, 3, 7, 9, 3, 5), ' ', false, "2024/3/7 9:3:5"},
        {makeTm(2024, 12, 31, 23, 59, 60), 'T', true, "2024/12/31T23:59:59"},
        {makeTm(1999, 1, 1, 0, 0, 0), '_', true, "1999/01/01_00:00:00"},
        {makeTm(10000, 10, 10, 10, 10, 10), 'x', false, "10000/10/10x10:10:10"},
        {makeTm(5, 1, 1, 0, 0, 9), ' ', true, "5/01/01 00:00:09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTime::_toDateTimeString(&c.tm, c.separator, c.pad), c.expected);
    }
}

TEST(SefoDateTime, RefusesOutOfRangeFields) {
    const struct tm bad[] = {
        makeTm(2024, 1, 0, 0, 0, 0),   // day 0
        makeTm(2024, 13, 1, 0, 0, 0),  // month index 12
        makeTm(2024, 0, 1, 0, 0, 0),   // month index -1
        makeTm(2024, 1, 32, 0, 0, 0), makeTm(2024, 1, 1, 24, 0, 0), makeTm(2024, 1, 1, 0, 60, 0),
        makeTm(2024, 1, 1, 0, 0, 61), makeTm(2024, 1, 1, -1, 0, 0),
    };
    for (const auto& tm : bad) {
        try {
            DateTime::_toDateTimeString(&tm, ' ', true);
            ADD_FAILURE() << "no exception";
        } catch (const SefoIllegalArgumentException& e) {
            EXPECT_EQ(std::string(e.what()), "sefo::_rt::SefoIllegalArgumentException @ sefo::_rt::SefoDateTime:L" +
                                                 std::to_string(e.getLineNumber()) + " : ");
            EXPECT_EQ(e.getClazzName(), "sefo::_rt::SefoDateTime");
            EXPECT_TRUE(e.getMessage().empty());
        }
    }
    EXPECT_THROW(DateTime::_toDateTimeString(nullptr, ' ', true), SefoNullPointerException);
}

TEST(SefoDateTime, TimeValuesUseLocalTime) {
    // Compared with the C library's own local-time conversion and format.
    const time_t times[] = {0, 1709802185, 2147483647, 4102444800};
    for (time_t t : times) {
        struct tm tm = {};
        ASSERT_NE(localtime_r(&t, &tm), nullptr);
        char expected[64];
        strftime(expected, sizeof expected, "%Y/%m/%d %H:%M:%S", &tm);
        EXPECT_EQ(SefoDateTime::toDateTimeString(t, ' ', true), expected) << t;
    }
    const time_t before = time(nullptr);
    const std::string now = SefoDateTime::currentDateTimeAsString('-', true);
    const time_t after = time(nullptr);
    EXPECT_TRUE(now == SefoDateTime::toDateTimeString(before, '-', true) ||
                now == SefoDateTime::toDateTimeString(after, '-', true))
        << now;
}

TEST(SefoBigInteger, CopiesOwnTheirBytes) {
    const uint8_t raw[] = {0x01, 0x00, 0xff, 0x7e};
    BigInteger a(raw, sizeof raw);
    EXPECT_EQ(a.bytes(), std::string("\x01\x00\xff\x7e", 4));
    EXPECT_NE(a.block(), raw);

    SefoBigInteger* clone = a.createClone();
    EXPECT_EQ(typeid(*clone), typeid(SefoBigInteger));
    EXPECT_EQ(BigInteger::bytesOf(*clone), a.bytes());
    EXPECT_NE(BigInteger::blockOf(*clone), a.block());

    BigInteger copy(a);
    EXPECT_EQ(copy.bytes(), a.bytes());
    EXPECT_NE(copy.block(), a.block());

    const uint8_t other[] = {0x09};
    BigInteger assigned(other, 1);
    assigned = a;
    EXPECT_EQ(assigned.bytes(), a.bytes());
    const auto& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.bytes(), a.bytes());

    delete clone;
    // The source is readable after its clone is gone.
    EXPECT_EQ(a.bytes(), std::string("\x01\x00\xff\x7e", 4));

    BigInteger empty;
    EXPECT_EQ(empty.bytes(), "");
    EXPECT_EQ(a.compareTo(BigInteger(other, 1)), 0);
    EXPECT_EQ(BigInteger(nullptr, 0).bytes(), "");
    EXPECT_THROW(BigInteger(nullptr, 3), SefoNullPointerException);
}
