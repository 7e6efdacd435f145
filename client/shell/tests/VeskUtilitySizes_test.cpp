// Size and rate texts: the client's grammar, the rsync grammar judged by
// rsync --max-size itself, rate texts, indicator icons and wildcard filters;
// the width of characters.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <QJsonValue>
#include <QLocale>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskUtility.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

using zyrtest::runCommand;
using zyrtest::TempDir;

// One row of a grammar table: the text to parse and the byte count it must give, where -1 stands
// for a text the parser refuses.
struct SizeCase {
    const char* text;
    int64_t value;
};

// In this grammar a bare letter is a power of 1000 and a letter with "i" a power of 1024: "100M"
// is 100 * 1000 * 1000, "100 Mi" is 100 * 1048576 = 104857600. Commas between digits are skipped
// and one space may stand before the unit, but a space inside or before the number refuses the
// text.
TEST(VeskUtilitySizes, ClientGrammar) {
    // The false passed with these rows lets a closing "B" through. The top of the range is
    // exclusive: 9223372036854775806 is read, while 9223372036854775807 is already refused.
    // Likewise 7Ei fits, but 8Ei is 2^63 and does not.
    const SizeCase allowingByteLetter[] = {
        {"100M", 100000000},
        {"100 Mi", 104857600},
        {"1,024KiB", 1048576},
        {"10MB", 10000000},
        {"1.5M", -1},
        {"2mi", 2097152},
        {"2MI", -1},
        {"2Mb", -1},
        {"5Ei", 5764607523034234880},
        {"5E", 5000000000000000000},
        {"100i", 100},
        {"0", 0},
        {"", -1},
        {"1 024", -1},
        {"1,024", 1024},
        {" 1", -1},
        {"-1", -1},
        {"M", -1},
        // Whole numbers of 2^31 and more are read exactly, not as 0 (which
        // a speed limit would take for no limit).
        {"3000000000", 3000000000},
        {"2147483648", 2147483648},
        {"4294967296K", 4294967296000},
        // What does not fit 63 bits is refused, never wrapped.
        {"9223372036854775807", -1},
        {"9223372036854775806", 9223372036854775806},
        {"9223372036854775808", -1},
        {"99999999999999999999999", -1},
        {"10E", -1},
        {"8Ei", -1},
        {"7Ei", 8070450532247928832},
        {"9223372036854775807K", -1},
    };
    for (const SizeCase& c : allowingByteLetter)
        EXPECT_EQ(VeskUtility::fromFormattedDataSize(QString::fromUtf8(c.text), false), c.value) << c.text;
    // With true, a "B" refuses the whole text instead of being dropped; "10M" keeps its decimal
    // value.
    EXPECT_EQ(VeskUtility::fromFormattedDataSize("1,024KiB", true), -1);
    EXPECT_EQ(VeskUtility::fromFormattedDataSize("10MB", true), -1);
    EXPECT_EQ(VeskUtility::fromFormattedDataSize("10M", true), 10000000);
    // Digits of other scripts count as digits.
    EXPECT_EQ(VeskUtility::fromFormattedDataSize(QString::fromUtf8("١٢K"), true), 12000);
}

// Units differ from the client's grammar: here "K" and "KiB" are both 1024 and only "KB" is 1000.
// A fraction is multiplied out and then cut, so "3.3G" is 3543348019.2 and gives 3543348019. A
// closing +1 or -1 is applied last, after the unit: "1K+1" is 1025. A missing number counts as 0,
// but a lone "." is refused.
const SizeCase RSYNC_GRAMMAR[] = {
    {"10K", 10240},
    {"10KB", 10000},
    {"10kb", 10000},
    {"10KiB", 10240},
    {"1.5M", 1572864},
    {".5K", 512},
    {"1K+1", 1025},
    {"1M-1", 1048575},
    {"100+1", 101},
    {"5b", 5},
    {"K", 0},
    {"0.0K", 0},
    {"1.5", 1},
    {"1KB+1", 1001},
    {"1KB", 1000},
    {"1KiB", 1024},
    {"2G+1", 2147483649},
    {"1t-1", 1099511627775},
    {"10k", 10240},
    {"2g", 2147483648},
    {"2147483648", 2147483648},
    {"3.3G", 3543348019},
    {"4.35KB", 4350},
    {"1.000000001G", 1073741825},
    {"8191P", 9222246136947933184},
    {"0.999999999999999999999K", 1023},
    {"10Ki", -1},
    {"-1", -1},
    {"1E", -1},
    {"1.2.3", -1},
    {"1K+2", -1},
    {"10Bi", -1},
    {"1K+1x", -1},
    {"1K+", -1},
    {".", -1},
    {"1KK", -1},
    {"1KIB", -1},
    {"8192P", -1},
    {"9223372036854775808", -1},
    {"9223372036854775807+1", -1},
    {"", 0},
};

// Floating point would fail some of these rows: 0.999999999999999999999 rounds to 1 as a double
// and would give 1024, not 1023. At the upper end 8191P still fits, while 8192P is 2^63 and is
// refused.
TEST(VeskUtilitySizes, RsyncGrammarIsExactIn64Bits) {
    for (const SizeCase& c : RSYNC_GRAMMAR)
        EXPECT_EQ(VeskUtility::fromFormattedDataSizeAsRsync(QString::fromUtf8(c.text)), c.value) << c.text;
}

// rsync --max-size=T skips files larger than T: over files of T and T + 1
// bytes (sparse, listed by a dry run) it keeps exactly the first, which pins
// rsync's value of the text to ours. A text we refuse, rsync refuses too.
TEST(VeskUtilitySizes, RsyncMaxSizeAgreesAtTheBoundary) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "no rsync";
    // A text worth 0 cannot join this list: it would take the branch that writes a file named "f",
    // while the last check would expect "f0".
    const char* texts[] = {"10K",        "10KB", "10kb",         "10KiB", "1.5M", ".5K",   "1K+1", "1M-1", "100+1",
                           "5b",         "1.5",  "1KB+1",        "1KB",   "1KiB", "2G+1",  "1t-1", "10k",  "2g",
                           "2147483648", "3.3G", "1.000000001G", "10Ki",  "1E",   "1.2.3", "1K+2", "10Bi", "1K+1x",
                           "1K+",        "-1"};
    for (const char* text : texts) {
        const int64_t ours = VeskUtility::fromFormattedDataSizeAsRsync(QString::fromUtf8(text));
        // Fresh directories for each text, so that files made for an earlier one do not show up in
        // the listing.
        TempDir src;
        TempDir dst;
        if (ours > 0) {
            // For "10K" the files are f10240 and f10241, and only f10240 may be listed. Were our
            // value one too high, rsync would list neither file; one too low, and it would list
            // both.
            for (const int64_t size : {ours, ours + 1}) {
                const std::string path = src.file("f" + std::to_string(size));
                const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                ASSERT_GE(fd, 0);
                // Sets the length without writing data, so even the files for "1t-1" take next to
                // no disk space where the file system supports holes.
                ASSERT_EQ(::ftruncate(fd, size), 0);
                ::close(fd);
            }
        } else {
            src.write("f", "x");
        }
        // The slash after the source makes rsync list its contents by bare name, one per line,
        // which the last check compares as a whole.
        const auto r = runCommand(
            {"rsync", "-rn", "--out-format=%n", std::string("--max-size=") + text, src.path() + "/", dst.path() + "/"});
        // For a refused text the exit status is the entire check; there is no listing to compare.
        if (ours < 0) {
            EXPECT_NE(r.status, 0) << text << " is refused by us, not by rsync";
            continue;
        }
        ASSERT_EQ(r.status, 0) << text << ": " << r.err;
        EXPECT_EQ(r.out, "f" + std::to_string(ours) + "\n") << text;
    }
}

// The locale lives in VeskPersistentUtility and outlasts a single test, so it is fixed to US
// English for the expected decimal points and put back afterwards.
class VeskUtilityRates : public ::testing::Test {
protected:
    void SetUp() override {
        _saved = VeskPersistentUtility::locale();
        VeskPersistentUtility::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Runs even when an assertion in the test body has failed, so later tests get the earlier
    // locale back.
    void TearDown() override { VeskPersistentUtility::setLocale(_saved); }

private:
    QLocale _saved;
};

TEST_F(VeskUtilityRates, ThroughputTexts) {
    double rate = 0;
    // The count is bytes and the time milliseconds: 1500000 bytes in 1000 ms are 12000000 bits per
    // second. Bits are scaled by 1000, bytes by 1024, hence 1500000 / 1048576 = 1.43 MiB/s below.
    EXPECT_EQ(VeskUtility::toThroughputDesc(1500000, 1000, true, rate), "12.00 Mbps");
    EXPECT_DOUBLE_EQ(rate, 12000000.0);
    EXPECT_EQ(VeskUtility::toThroughputDesc(1500000, 1000, false, rate), "1.43 MiB/s");
    EXPECT_EQ(VeskUtility::toThroughputDesc(512, 1000, false, rate), "512 B/s");
    // A count whose bits leave 64 bits still gives a text and its rate.
    EXPECT_FALSE(VeskUtility::toThroughputDesc(INT64_MAX, 1, true, rate).isEmpty());
    // INT64_MAX bytes in 1 ms are about 7.4e22 bits per second, far beyond a 64-bit integer, so
    // the rate has to be worked out in floating point.
    EXPECT_GT(rate, 9e18);
    EXPECT_EQ(VeskUtility::_cutByteNotationFromFormattedDataSize("1.43 MiB", false), "1.43 Mi");
    // With true the "i" goes along with the "B"; with false only the "B" is cut.
    EXPECT_EQ(VeskUtility::_cutByteNotationFromFormattedDataSize("1.43 MiB", true), "1.43 M");
    EXPECT_EQ(VeskUtility::_cutByteNotationFromFormattedDataSize("12.00 kB", true), "12.00 k");
    EXPECT_EQ(VeskUtility::formattedDataSize(1536), "1.50 KiB");
    EXPECT_EQ(VeskUtility::_formattedDataSize(1500, true), "1.50 kB");
}

// 0.5 shares the icon of 0, and 1e12 stays on the highest one. 20e6 and 30e6 fall in the same 100M
// group but on different levels.
TEST(VeskUtilitySizes, IndicatorIcons) {
    const struct {
        double rate;
        const char* icon;
    } cases[] = {
        {0.5, ":icons/0bps.svg"},      {0, ":icons/0bps.svg"},        {30e6, ":icons/100M_middle.svg"},
        {50e3, ":icons/10M_high.svg"}, {20e6, ":icons/100M_low.svg"}, {1e12, ":icons/100G_high.svg"},
        {5e8, ":icons/1G_high.svg"},   {2e9, ":icons/10G_low.svg"},
    };
    for (const auto& c : cases) EXPECT_EQ(VeskUtility::_throughputIndicatorIconName(c.rate), c.icon) << c.rate;
}

TEST(VeskUtilitySizes, SpeedLimitsAndJsonIntegers) {
    // A starting value other than 0 shows that the call itself stores the 0.
    int64_t value = -5;
    EXPECT_EQ(VeskUtility::speedLimitNormalized("0", value), "Unlimited");
    EXPECT_EQ(value, 0);
    value = -5;
    // A size with "B" is not accepted as a speed limit, and a refused text ends up as no limit.
    EXPECT_EQ(VeskUtility::speedLimitNormalized("10MB", value), "Unlimited");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(VeskUtility::speedLimitNormalized("", value), "Unlimited");
    EXPECT_EQ(VeskUtility::speedLimitNormalized("10m", value), "10m");
    EXPECT_EQ(value, 10000000);
    // 4 GB/s is a limit, not "no limit".
    EXPECT_EQ(VeskUtility::speedLimitNormalized("4294967296", value), "4294967296");
    // This is 2^32, whose low 32 bits are all zero: cut to 32 bits it would turn into 0, which
    // means unlimited.
    EXPECT_EQ(value, 4294967296);

    EXPECT_EQ(VeskUtility::toLongLongFromJsonValue(QJsonValue(double(1LL << 40))), 1LL << 40);
    // A fraction, a string and a number beyond 64 bits each give 0 rather than a rounded or
    // converted value.
    EXPECT_EQ(VeskUtility::toLongLongFromJsonValue(QJsonValue(1.5)), 0);
    EXPECT_EQ(VeskUtility::toLongLongFromJsonValue(QJsonValue("12")), 0);
    EXPECT_EQ(VeskUtility::toLongLongFromJsonValue(QJsonValue(1e30)), 0);
}

TEST(VeskUtilitySizes, WildcardFilters) {
    // Each line is a pattern of its own, and a name passes if one of them matches it from start to
    // end. "*" does not cross a "/".
    const QRegularExpression two = VeskUtility::regexFromWildcard("*.txt\n*.log");
    EXPECT_TRUE(two.match("a.txt").hasMatch());
    EXPECT_TRUE(two.match("b.log").hasMatch());
    EXPECT_FALSE(two.match("a.txt.bak").hasMatch());
    EXPECT_FALSE(two.match("dir/a.txt").hasMatch());
    EXPECT_FALSE(two.match("").hasMatch());
    // An empty line matches only an empty name; a set and a "?" as glob says.
    const QRegularExpression withEmpty = VeskUtility::regexFromWildcard("*.c\n");
    EXPECT_TRUE(withEmpty.match("").hasMatch());
    EXPECT_FALSE(withEmpty.match("x").hasMatch());
    const QRegularExpression set = VeskUtility::regexFromWildcard("[ab]?.h");
    EXPECT_TRUE(set.match("ax.h").hasMatch());
    EXPECT_FALSE(set.match("cx.h").hasMatch());
    // "?" stands for one character but not for "/".
    EXPECT_FALSE(set.match("a/.h").hasMatch());
    EXPECT_TRUE(VeskUtility::regexFromWildcard("").match("").hasMatch());
}

// The width of characters in a font: half its height per character when
// sized in points, its pixel size when sized in pixels, one more in both.
TEST(VeskUtilityCharacterWidth, PointAndPixelSizedFontsCountOneCharacterMore) {
    // A size of -1 means the font is not sized in that unit; with both at -1 the expected width is
    // -1 too.
    struct Case {
        int count;
        int points;
        int pixels;
        int dpi;
        int expected;
    };
    // 12 points at 72 dpi are 12 pixels high, so 10 characters take 6 * 11 = 66. 11 points at 96
    // dpi are 14.67 pixels, and 7.33 * 4 = 29.33 gives 29; cutting the half height to 7 first
    // would give 28.
    for (const Case& c : {Case{10, 12, -1, 72, 66}, Case{10, -1, 16, 96, 176}, Case{10, -1, -1, 96, -1},
                          Case{0, 12, -1, 72, 6}, Case{0, -1, 16, 96, 16}, Case{3, 11, -1, 96, 29}}) {
        EXPECT_EQ(VeskUtility::pixelsForCharacters(c.count, c.points, c.pixels, c.dpi), c.expected)
            << c.count << " " << c.points << " " << c.pixels;
    }
}

}  // namespace
