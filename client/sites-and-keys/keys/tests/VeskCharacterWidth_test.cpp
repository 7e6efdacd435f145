#include "client/sites-and-keys/keys/VeskCharacterWidth.h"

#include <gtest/gtest.h>

namespace {

TEST(VeskCharacterWidth, PointAndPixelSizedFontsCountOneCharacterMore) {
    struct Case {
        int count;
        qreal points;
        int pixels;
        int dpi;
        int expected;
    };
    for (const Case& c : {Case{10, 12, -1, 72, 66}, Case{10, -1, 16, 96, 176}, Case{10, -1, -1, 96, -1},
                          Case{0, 12, -1, 72, 6}, Case{0, -1, 16, 96, 16}, Case{3, 10.5, -1, 96, 28}}) {
        EXPECT_EQ(VeskCharacterWidth::pixelsForCharacters(c.count, c.points, c.pixels, c.dpi), c.expected)
            << c.count << " " << c.points << " " << c.pixels;
    }
}

}  // namespace
