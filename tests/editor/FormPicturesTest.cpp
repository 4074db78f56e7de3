#include "editions/edition48.h"
#include "editor/formPictures.h"

#include <gtest/gtest.h>

namespace glimora {
namespace {

// A large cross of another strip than the 96 × 96 edition's: the pictures care only for its size.
constexpr CrossGeometry kLargeCross{96, 32, 64, 2048, 256, 32};

TEST(FormPictures, FilledCrossLightsEveryLedOfTheCross) {
    for (int c = 0; c < 3; ++c) {
        const gfx::Bitmap picture = FilledCrossPicture(kCross48, CrossColour(c));
        ASSERT_EQ(picture.width(), 48);
        ASSERT_EQ(picture.height(), 48);
        int lit = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) lit += picture.pixel(x, y) == CrossColour(c);
        EXPECT_EQ(lit, kCross48.LedCount());
        for (auto [x, y] : {std::pair{0, 0}, {15, 15}, {32, 0}, {47, 47}, {0, 32}})
            EXPECT_EQ(picture.pixel(x, y), gfx::clBlack);
        for (auto [x, y] : {std::pair{16, 0}, {31, 47}, {0, 16}, {47, 31}, {24, 24}})
            EXPECT_EQ(picture.pixel(x, y), CrossColour(c));
    }
    EXPECT_EQ(CrossColour(0), gfx::clRed);
    EXPECT_EQ(CrossColour(1), gfx::clLime);
    EXPECT_EQ(CrossColour(2), gfx::clYellow);
}

TEST(FormPictures, OutlineCrossIsTheBorderTwoLedsWide) {
    const gfx::Color red = CrossColour(0);
    const gfx::Bitmap picture = OutlineCrossPicture(kCross48, red);
    struct Case {
        int x, y;
        bool lit;
    };
    for (const Case& c : {
             Case{16, 5, true}, Case{17, 5, true}, Case{18, 5, false},  // left edge of the top arm
             Case{30, 5, true}, Case{29, 5, false},                     // its right edge
             Case{24, 0, true}, Case{24, 1, true}, Case{24, 2, false},  // its top
             Case{5, 16, true}, Case{5, 17, true}, Case{5, 18, false},  // top of the bar
             Case{0, 24, true}, Case{1, 24, true}, Case{2, 24, false},  // left end of the bar
             Case{17, 17, true}, Case{18, 18, false},                   // an inner corner
             Case{24, 24, false}, Case{5, 5, false},                    // inside, and a corner square
         }) {
        EXPECT_EQ(picture.pixel(c.x, c.y) == red, c.lit) << c.x << "," << c.y;
    }
    // The 96 × 96 cross has a border 4 LEDs wide.
    const gfx::Bitmap big = OutlineCrossPicture(kLargeCross, red);
    EXPECT_EQ(big.pixel(35, 10), red);
    EXPECT_EQ(big.pixel(36, 10), gfx::clBlack);
}

TEST(FormPictures, SpinGlyphsPointUpAndDownOnTheirTransparentColour) {
    const gfx::Bitmap up = SpinGlyph(true);
    const gfx::Bitmap down = SpinGlyph(false);
    EXPECT_EQ(up.pixel(0, up.height() - 1), gfx::clWhite);
    EXPECT_EQ(up.pixel(4, 1), gfx::clBlack);  // the point on top
    EXPECT_EQ(up.pixel(1, 1), gfx::clWhite);
    EXPECT_EQ(up.pixel(1, 4), gfx::clBlack);  // the wide base below
    EXPECT_EQ(down.pixel(4, 4), gfx::clBlack);
    EXPECT_EQ(down.pixel(1, 4), gfx::clWhite);
    EXPECT_EQ(down.pixel(1, 1), gfx::clBlack);
}

}  // namespace
}  // namespace glimora
