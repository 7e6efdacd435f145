// Locale names split into language, territory, code set and modifier.
#include "sefo/lang/SefoLocale.h"

#include <clocale>
#include <gtest/gtest.h>

#include "sefo/rt/SefoIllegalArgumentException.h"

using sefo::lang::SefoLocale;

namespace {

TEST(SefoLocale, ParsesNameIntoParts) {
    const struct {
        const char* name;
        const char* language;
        const char* territory;
        const char* codeSet;
        const char* modifier;
    } cases[] = {
        {"ja_JP.eucJP@mod", "ja", "JP", "eucJP", "mod"},
        {".UTF-8", "", "", "UTF-8", ""},
        {"en_US.UTF-8", "en", "US", "UTF-8", ""},
        {"de_", "de", "", "", ""},
        {"fr", "fr", "", "", ""},
        {"sr_RS@latin", "sr", "RS", "", "latin"},
        {"C.UTF-8", "C", "", "UTF-8", ""},
        {"en_US.", "en", "US", "", ""},
        {"en.@x", "en", "", "", "x"},
        {"a_b_c.d@e@f", "a", "b_c", "d", "e@f"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SefoLocale l(c.name);
        EXPECT_EQ(c.name, l.getFormatted());
        EXPECT_EQ(c.language, l.getLanguage()) << c.name;
        EXPECT_EQ(c.territory, l.getTerritory()) << c.name;
        EXPECT_EQ(c.codeSet, l.getCodeSet()) << c.name;
        EXPECT_EQ(c.modifier, l.getModifier()) << c.name;
    }
}

TEST(SefoLocale, DotAfterAtIsRefused) {
    try {
        SefoLocale l("en@euro.UTF-8");
        FAIL() << "accepted";
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_EQ("sefo::lang::SefoLocale", e.getClazzName());
        EXPECT_EQ("", e.getMessage());
    }
}

TEST(SefoLocale, DefaultIsTheCurrentLocale) {
    SefoLocale all;
    EXPECT_EQ(setlocale(LC_ALL, nullptr), all.getFormatted());
    SefoLocale ctype(LC_CTYPE);
    EXPECT_EQ(setlocale(LC_CTYPE, nullptr), ctype.getFormatted());
    SefoLocale copy(ctype);
    EXPECT_EQ(ctype.getFormatted(), copy.getFormatted());
}

}  // namespace
