// The process code page and the wide-string conversions through it.
#include "sefo/lang/codepage.h"

#include <boost/locale/encoding_errors.hpp>
#include <gtest/gtest.h>
#include <string>

#include "sefo/rt/SefoIllegalArgumentException.h"

using namespace sefo::_rt;

namespace {

// Restores the default code page when a test ends.
struct CodePageGuard {
    ~CodePageGuard() { _init_codepage(); }
};

TEST(RtStringCodePage, SetQueryAndReset) {
    CodePageGuard guard;
    std::string cp;
    _query_codepage(cp);
    EXPECT_EQ("UTF-8", cp);
    for (const char* spelling : {"utf8", "UTF8", "Utf8"}) {
        _set_codepage(spelling);
        _query_codepage(cp);
        EXPECT_EQ("UTF-8", cp) << spelling;
    }
    _set_codepage("EUC-JP");
    _query_codepage(cp);
    EXPECT_EQ("EUC-JP", cp);
    _set_codepage("utf-8");
    _query_codepage(cp);
    EXPECT_EQ("utf-8", cp);
    _init_codepage();
    _query_codepage(cp);
    EXPECT_EQ("UTF-8", cp);

    EXPECT_TRUE(_is_widecodepage("utf-16"));
    EXPECT_TRUE(_is_widecodepage("UTF32"));
    EXPECT_FALSE(_is_widecodepage("UTF-16LE"));
    EXPECT_FALSE(_is_widecodepage("UTF-8"));
}

TEST(RtStringCodePage, WideConversionsFollowTheCodePage) {
    CodePageGuard guard;
    const std::string utf8 = "\xE6\xBC\xA2\xE5\xAD\x97 a";  // two kanji, blank, a
    const std::wstring wide = L"\u6f22\u5b57 a";
    EXPECT_EQ(wide, to_wstring(utf8));
    EXPECT_EQ(utf8, to_tstring(wide.c_str()));
    EXPECT_EQ("\xE6\xBC\xA2", to_tstring(wide.c_str(), 1));
    // Embedded zero characters of a counted wide string are kept.
    EXPECT_EQ(std::string("a\0b", 3), to_tstring(L"a\0b", 3));

    _set_codepage("EUC-JP");
    EXPECT_EQ("\xB4\xC1\xBB\xFA a", to_tstring(wide.c_str()));
    EXPECT_EQ(wide, to_wstring("\xB4\xC1\xBB\xFA a"));

    // Unconvertible input is reported, not dropped.
    _set_codepage("ISO-8859-1");
    EXPECT_THROW(to_tstring(wide.c_str()), boost::locale::conv::conversion_error);
    _init_codepage();
    EXPECT_THROW(to_wstring("a\xFF"), boost::locale::conv::conversion_error);

    // A code page without a code set is refused by the converter.
    _set_codepage("");
    EXPECT_THROW(to_wstring("a"), SefoIllegalArgumentException);
}

}  // namespace
