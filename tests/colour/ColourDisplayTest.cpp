/*
 * These tests cover CrossDisplay for the 48c colour cross. The fixture sets up a 48 × 48 display
 * at one pixel per LED with no grid, a monospaced font in ColourTable[1] and a white bitmap. Each
 * test changes fields and calls Paint. It then reads LedImage, which has one pixel per LED, or
 * ScreenImage, the scaled preview with its grid. IsCorner(x, y, 48, 16) marks the four 16 × 16
 * corners that hold no LEDs, and the tests treat those corners apart.
 */
#include <gtest/gtest.h>

#include "editions/colour/colourDisplay.h"
#include "editions/colour/colourTable.h"
#include "editions/colour/greyEncoder.h"
#include "support/displayPictures.h"

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;
using test::Filled;
using test::Gradient;
using test::IsCorner;

// The colour display as the colour editor's thumbnails are: 48 × 48, one pixel per LED.
class ColourDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString mono = test::MonospacedFontFamily();
        ASSERT_FALSE(mono.isEmpty());
        display.SetCol(48);
        display.SetTrow(48);
        display.SetScale(1);
        display.SetGrid(0);
        display.Font.name = mono;
        display.Font.height = -16;
        display.Font.color = ColourTable[1].Colour;
        // The white bitmap means any pixel the display does not draw reads clWhite in the checks
        // below.
        display.BitMap = Filled(48, 48, gfx::clWhite);
        display.Txtpos = 48;
        display.Txtoffpos = 16;
    }

    // kCrossRgb gives the cross layout and kDisplay48c the edition.
    CrossDisplay display{kCrossRgb, kDisplay48c};
};

TEST_F(ColourDisplayTest, TheIconBelongsToTheTextLine) {
    const Bitmap icon = Gradient(16, 16);
    display.BitMap1 = icon;
    display.ShowIcon = 1;
    display.Paint();  // no text: no icon
    // Outside the corners every LED must stay white, which shows that neither text nor icon was
    // drawn.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (!IsCorner(x, y, 48, 16)) {
                ASSERT_EQ(display.LedImage.pixel(x, y), gfx::clWhite) << x << "," << y;
            }

    display.Txt = QStringLiteral("12");
    display.Txtpos = 40;  // the number from x 8, the icon right of it
    display.Paint();
    // Only the bar band y 16..31 is checked, because the text line and the icon are drawn there.
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            const Color p = display.LedImage.pixel(x, y);
            // With "12" at Txtpos 40, the icon fills x 24..39, one icon pixel per LED. The rest of
            // the band is black background or the font colour.
            if (x >= 24 && x < 40)
                ASSERT_EQ(p, icon.pixel(x - 24, y - 16)) << x << "," << y;
            else
                ASSERT_TRUE(p == gfx::clBlack || p == ColourTable[1].Colour) << x << "," << y;
        }
    // The image is kept so the next paint can be compared LED by LED.
    const Bitmap withIcon = display.LedImage;

    display.ShowIcon = 0;
    display.Paint();
    for (int y = 16; y < 32; ++y)
        for (int x = 24; x < 40; ++x) ASSERT_NE(display.LedImage.pixel(x, y), withIcon.pixel(x, y)) << x << "," << y;
}

TEST_F(ColourDisplayTest, TheTextTakesTheFontColourInEveryMode) {
    display.Txt = QStringLiteral("H|H|H");
    display.Font.color = ColourTable[3].Colour;  // BLUE
    display.TextColourIndex = 0;                 // red on the red/green display; plays no part here
    // Each listed mode draws the text line in the bar, and the arms stay white.
    for (int mode : {0, 1, 3, 4}) {
        display.Mode = mode;  // no clock modes: always the text line
        display.Paint();
        int lit = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                if (IsCorner(x, y, 48, 16)) continue;
                const Color p = display.LedImage.pixel(x, y);
                if (y < 16 || y >= 32) {
                    ASSERT_EQ(p, gfx::clWhite) << mode << ": " << x << "," << y;
                } else {
                    // ColourTable[3] is BLUE, 0xFF0000 in the 0x00BBGGRR layout, so only that
                    // value or black may appear.
                    ASSERT_TRUE(p == gfx::clBlack || p == Color(0xFF0000)) << mode << ": " << x << "," << y;
                    lit += p == Color(0xFF0000);
                }
            }
        // More than 30 lit LEDs proves the text was drawn, not merely that no wrong colour
        // appeared.
        EXPECT_GT(lit, 30) << mode;
    }
    gfx::Font shrunk = display.Font;
    gfx::ShrinkToFit(shrunk, display.Txt);
    // ScrollLength is the width of the shrunk text plus the 48 columns of the row. For example, a
    // text 30 pixels wide gives 78.
    EXPECT_EQ(display.ScrollLength(), gfx::TextWidth(shrunk, display.Txt) + 48);
}

TEST_F(ColourDisplayTest, PreviewCornersAndGridAsOnTheOtherDisplays) {
    display.SetScale(6);
    display.SetGrid(1);
    // Scale 6 plus grid 1 makes 7 screen pixels per LED, and 48 × 7 = 336.
    ASSERT_EQ(display.Width(), 336);
    display.Color = Color(0xCCFFFF);
    display.Paint();
    for (int y = 0; y < 336; ++y)
        for (int x = 0; x < 336; ++x) {
            // lx and ly are the LED under screen pixel (x, y).
            const int lx = x / 7, ly = y / 7;
            Color expected = IsCorner(lx, ly, 48, 16) ? Color(0xCCFFFF) : gfx::clWhite;
            // Lines 17..31 cross the whole control; the others run from 16c to 32c.
            const bool onVertical = x % 7 == 0 && x > 0 && (lx >= 17 && lx <= 31 ? true : y >= 112 && y < 224);
            const bool onHorizontal = y % 7 == 0 && y > 0 && (ly >= 17 && ly <= 31 ? true : x >= 112 && x < 224);
            if (onVertical || onHorizontal) expected = gfx::clBlack;
            ASSERT_EQ(display.ScreenImage.pixel(x, y), expected) << x << "," << y;
        }

    // A background picture the size of the preview should show through in the corners.
    display.backBitMap = Gradient(336, 336);
    display.Paint();
    // m = 16 × (Scale + Grid) = 112.
    for (const auto& [x, y] : {std::pair{0, 0}, {111, 111}, {0, 224}, {111, 335}, {224, 0}, {335, 111}, {224, 224}})
        EXPECT_EQ(display.ScreenImage.pixel(x, y), display.backBitMap.pixel(x, y)) << x << "," << y;
    // Points inside the cross stay white LEDs, so the background replaces corner pixels only.
    for (const auto& [x, y] : {std::pair{113, 1}, {1, 113}, {113, 230}, {230, 113}})
        EXPECT_EQ(display.ScreenImage.pixel(x, y), gfx::clWhite) << x << "," << y;
}

}  // namespace
}  // namespace glimora
