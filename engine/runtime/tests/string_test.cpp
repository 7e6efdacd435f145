// The engine's text helpers are the foundation's: a few known answers through
// the engine's names, and the library start-up.
#include "engine/runtime/string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/ZyrUtility.h"

namespace {

namespace zr = _zyr::_rt;

TEST(EngineStringTest, ConversionsAndNumbers) {
    // 171 is hexadecimal ab, and the zero byte keeps both its digits, giving 00ab.
    const unsigned char bytes[] = {0, 171};
    EXPECT_EQ(zr::to_hex_tstring(bytes, 2), "00ab");
    EXPECT_EQ(zr::to_hex_tstring(bytes, 0), "");
    EXPECT_EQ(zr::to_tstring(-42), "-42");
    // The largest 64-bit unsigned value must not pass through a signed type, which would print -1.
    EXPECT_EQ(zr::to_tstring(18446744073709551615ULL), "18446744073709551615");
    EXPECT_EQ(zr::to_tstring(1.5), "1.500000");
    EXPECT_EQ(zr::to_tstring("abc", 2), "ab");
    EXPECT_EQ(zr::txtoi("ff"), 255);
    // Text without hexadecimal digits gives 0, the same result as a real zero.
    EXPECT_EQ(zr::txtoi("zz"), 0);
    EXPECT_EQ(zr::tcscasecmp("ABC", "abc"), 0);
}

TEST(EngineStringTest, TokeniserKeepsEmptyTokens) {
    // A writable array, as tokenisers of the strtok kind change the text they split.
    char text[] = "a,,b";
    char* cursor = nullptr;
    std::vector<std::string> tokens;
    // The text is passed once; later calls pass null and continue from cursor. Unlike strtok, two
    // commas in a row yield an empty token.
    for (char* t = zr::tcstok_e(text, ",", &cursor); t != nullptr; t = zr::tcstok_e(nullptr, ",", &cursor))
        tokens.emplace_back(t);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "", "b"}));
}

TEST(EngineStringTest, TrimmingPaddingAndReplacing) {
    char lines[] = "abc\r\ndef";
    bool cut = false;
    // Everything from the first line break on is dropped, and the flag reports the cut.
    zr::ttrim_line_breaks(lines, &cut);
    EXPECT_STREQ(lines, "abc");
    EXPECT_TRUE(cut);
    EXPECT_EQ(zr::tstring_trim_white_spaces(" \tx y \t"), "x y");
    EXPECT_EQ(zr::tcut_curdir_description("./a"), "a");
    // A bare "./" is kept, since cutting it would leave an empty path.
    EXPECT_EQ(zr::tcut_curdir_description("./"), "./");
    EXPECT_EQ(zr::tcut_curdir_description("a./b"), "a./b");

    std::string aaa = "aaa";
    // Inserted text is not searched again, otherwise replacing "a" by "aa" would never end; three
    // replacements give six characters.
    EXPECT_EQ(zr::tstring_replace_all(aaa, "a", "aa"), 3u);
    EXPECT_EQ(aaa, "aaaaaa");

    char pad[4] = "7";
    EXPECT_EQ(zr::tcspadhead(pad, sizeof pad, 3, '0'), 0);
    EXPECT_STREQ(pad, "007");
    // Four digits and the terminator need five bytes, so the call fails and leaves the buffer as
    // it was.
    EXPECT_EQ(zr::tcspadhead(pad, sizeof pad, 4, '0'), -1);
    EXPECT_STREQ(pad, "007");
}

TEST(EngineStringTest, LibrariesStartAndCleanUp) {
    ASSERT_TRUE(_zyr::_rt::ZyrUtility::startupLibraries());
    // A repeated start succeeds, and a repeated clean-up must do no harm.
    EXPECT_TRUE(_zyr::_rt::ZyrUtility::startupLibraries());
    _zyr::_rt::ZyrUtility::cleanupLibraries();
    _zyr::_rt::ZyrUtility::cleanupLibraries();
}

}  // namespace
