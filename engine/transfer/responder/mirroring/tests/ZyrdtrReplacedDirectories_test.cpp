#include "engine/transfer/responder/mirroring/ZyrdtrReplacedDirectories.h"

#include <gtest/gtest.h>

#include <string>

namespace zyrdtr_replaced_directories_test {

using _zyr::driver::transfer::responder::ZyrdtrReplacedDirectories;
using Above = ZyrdtrReplacedDirectories::Above;

// A directory is one directory however the judgement or the deleter spells
// it: held or settled under one spelling, it answers under the plain one.
TEST(ReplacedDirectories, EverySpellingOfADirectoryIsThatDirectory) {
    const char* spellings[] = {"/d/x", "/d/x/", "/d/./x", "/d//x", "/d/y/../x", "/d/x/.", "/d/x//", "/./d/x"};
    for (const char* spelt : spellings) {
        ZyrdtrReplacedDirectories held;
        held.hold(spelt);
        EXPECT_EQ(held.above("/d", "x/f"), Above::REPLACED) << spelt;
        EXPECT_EQ(held.above("/d", "y/f"), Above::UNDECIDED) << spelt;

        ZyrdtrReplacedDirectories settled;
        settled.follow();
        settled.settleOffer(spelt, true);
        EXPECT_EQ(settled.above("/d", "x/f"), Above::NOTHING) << spelt;
        EXPECT_EQ(settled.above("/d", "z/f"), Above::UNDECIDED) << spelt;
    }
}

// Names that only look like "." or ".." are names: held as they are, and
// their neighbours are not held.
TEST(ReplacedDirectories, NamesStartingWithADotAreNames) {
    for (const char* name : {".x", "..x", "...", ".partial"}) {
        ZyrdtrReplacedDirectories held;
        held.hold(std::string("/d/") + name);
        EXPECT_EQ(held.above("/d", std::string(name) + "/f"), Above::REPLACED) << name;
        EXPECT_EQ(held.above("/d", "x/f"), Above::UNDECIDED) << name;
    }
}

}  // namespace zyrdtr_replaced_directories_test
