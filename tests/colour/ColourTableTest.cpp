#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "editions/colour/colourDisplay.h"
#include "editions/colour/colourTable.h"
#include "editions/colour/greyEncoder.h"
#include "imaging/crossPictures.h"

namespace glimora {
namespace {

TEST(ColourTable, SevenNamedColoursInTheBoxesOrder) {
    const struct {
        const char* name;
        uint32_t value;  // 0x00BBGGRR
    } expected[] = {
        {"RED", 0x0000FF},    {"GREEN", 0x00FF00}, {"YELLOW", 0x00FFFF}, {"BLUE", 0xFF0000},
        {"PURPLE", 0xFF00FF}, {"CYAN", 0xFFFF00},  {"WHITE", 0xFFFFFF},
    };
    ASSERT_EQ(ColourTable.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(std::string(ColourTable[i].Name), expected[i].name) << i;
        EXPECT_EQ(ColourTable[i].Colour, gfx::Color(expected[i].value)) << i;
    }
    EXPECT_EQ(ColourTable[6].Colour, gfx::clWhite);
    // An index outside, as a damaged record may hold, takes the nearest colour.
    EXPECT_EQ(ColourOfIndex(-1), gfx::Color(0x0000FF));
    EXPECT_EQ(ColourOfIndex(INT_MIN), gfx::Color(0x0000FF));
    EXPECT_EQ(ColourOfIndex(7), gfx::clWhite);
    EXPECT_EQ(ColourOfIndex(INT_MAX), gfx::clWhite);
}

// Every pixel lit in the colour, or black; returns the lit count and fails on any other colour.
int LitPixels(const gfx::Bitmap& picture, gfx::Color colour, bool (*allowed)(int x, int y)) {
    int lit = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const gfx::Color p = picture.pixel(x, y);
            if (p == gfx::clBlack) continue;
            EXPECT_EQ(p, colour) << x << "," << y;
            EXPECT_TRUE(allowed(x, y)) << x << "," << y;
            ++lit;
        }
    return lit;
}

bool InCross48(int x, int y) { return (x >= 16 && x < 32) || (y >= 16 && y < 32); }

TEST(ColourTable, CrossPicturesLightTheCrossInEachColour) {
    // The 2-LED border of the 48 × 48 cross: the cross less its inner part, x 18..29 over
    // y 2..45 and y 18..29 over x 2..45 (12 × 44 + 44 × 12 − 12 × 12 = 912 LEDs).
    constexpr int kOutlineLeds = 1280 - 912;
    for (const LedColour& c : ColourTable) {
        SCOPED_TRACE(c.Name);
        const gfx::Bitmap filled = FilledCrossPicture(kCrossRgb, c.Colour);
        ASSERT_EQ(filled.width(), 48);
        ASSERT_EQ(filled.height(), 48);
        EXPECT_EQ(LitPixels(filled, c.Colour, InCross48), 1280);
        const gfx::Bitmap outline = OutlineCrossPicture(kCrossRgb, c.Colour);
        EXPECT_EQ(LitPixels(outline, c.Colour, InCross48), kOutlineLeds);
        EXPECT_EQ(outline.pixel(24, 24), gfx::clBlack);
        EXPECT_EQ(outline.pixel(17, 17), c.Colour);
    }
    EXPECT_EQ(LitPixels(BlackPicture(kCrossRgb), gfx::clBlack, InCross48), 0);
}

TEST(TemperatureOverlay, IsTheDegreeSignOnBlack) {
    // Rows of the 16 × 16 sign: left byte, right byte, bit 7 the leftmost pixel.
    constexpr uint16_t kRows[16] = {0x0000, 0x0000, 0x3000, 0x49FC, 0x4B0E, 0x3606, 0x0600, 0x0C00,
                                    0x0C00, 0x0C00, 0x0600, 0x0606, 0x030E, 0x01FC, 0x0000, 0x0000};
    const gfx::Color blue(0xFF0000);
    const gfx::Bitmap icon = TemperatureOverlayPicture(blue);
    ASSERT_EQ(icon.width(), 16);
    ASSERT_EQ(icon.height(), 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(icon.pixel(x, y), (kRows[y] & (0x8000 >> x)) ? blue : gfx::clBlack) << x << "," << y;
}

}  // namespace
}  // namespace glimora
