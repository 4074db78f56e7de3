/*
 * Tests CrossDisplay, which paints a picture, a text line, a clock or a value onto a cross of Col
 * × Trow LEDs. It produces LedImage at one pixel per LED and ScreenImage enlarged by Scale with
 * optional grid lines. Each test sets public fields such as BitMap, Txt, Txtpos, Txtoffpos, Mode,
 * Value and the colour indexes, calls Paint, and reads TextX, TextY and pixels. Expected pixels
 * come from test::IsCorner, the glyph bit tables, the TreadCrossimage encoder, or a mode 0 paint
 * of the same string. Time comes from the function passed to SetClock, so clock tests pin it.
 */
#include <gtest/gtest.h>

#include <QPoint>
#include <climits>
#include <functional>
#include <memory>

#include "editions/edition48.h"
#include "editions/edition96.h"
#include "imaging/crossDisplay.h"
#include "imaging/readCrossimage.h"
#include "support/displayPictures.h"

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;
using test::Filled;
using test::Gradient;
using test::IsCorner;

// A 48 × 48 display, one screen pixel per LED, in a monospaced font at 16 pixels.
class CrossDisplayTest : public ::testing::Test {
protected:
    // The monospaced font gives every character the same advance, which the colon test uses to
    // find the colon's cell.
    void SetUp() override {
        const QString mono = test::MonospacedFontFamily();
        ASSERT_FALSE(mono.isEmpty());
        display.SetCol(48);
        display.SetTrow(48);
        display.SetScale(1);
        display.SetGrid(0);
        display.Font.name = mono;
        display.Font.height = -16;
    }

    // The clock pinned to a day and a time.
    void PinClock(QDate date, QTime time) {
        // Replaces the display's time source with a fixed date and time, so clock modes draw a
        // known string on every Paint.
        display.SetClock([date, time] { return QDateTime(date, time); });
    }

    // Built with the 48 edition's geometry and style, so it is configured from the start.
    CrossDisplay display{kCross48, kDisplay48};
};

// A display paints again only when it was given a picture that may show something else: a
// shared picture given again, or a picture of its own with the same pixels, is left as painted;
// another shared picture, or its own picture drawn into, is painted. A shared picture is shown
// as it is, not copied.
TEST_F(CrossDisplayTest, PaintsAgainOnlyForAnotherPicture) {
    // Two distinct shared bitmaps with equal pixels; the steps below tell them apart by identity
    // only.
    const auto white = std::make_shared<const Bitmap>(Filled(48, 48, gfx::clWhite));
    const auto alsoWhite = std::make_shared<const Bitmap>(Filled(48, 48, gfx::clWhite));
    display.BitMap = white;
    // The display holds the shared bitmap itself: get() returns the same object, not a copy.
    EXPECT_EQ(&display.BitMap.get(), white.get());
    display.Paint();
    EXPECT_EQ(display.LedImage.pixel(24, 24), gfx::clWhite);

    struct Step {
        const char* what;
        std::function<void()> give;
        bool paints;
    };
    // The steps run in order, each starting from the state the previous one left. "A shared
    // picture of other pixels" gives white after the display's own picture got a blue square, so
    // the pixels differ and a paint is due.
    const Step steps[] = {
        {"the same shared picture", [&] { display.BitMap = white; }, false},
        {"another shared picture", [&] { display.BitMap = alsoWhite; }, true},
        {"its own copy of the pixels", [&] { display.BitMap = Filled(48, 48, gfx::clWhite); }, false},
        {"its own picture drawn into",
         [&] {
             // Edit() gives write access to the display's own bitmap; drawing through it must mark
             // the display as needing a paint.
             gfx::Canvas(display.BitMap.Edit()).fillRect(gfx::Rect{0, 0, 8, 8}, gfx::clBlue);
         },
         true},
        {"a shared picture of other pixels", [&] { display.BitMap = white; }, true},
        {"an icon of its own, then the same pixels again",
         [&] {
             // The first assignment is painted, so the second, equal one must leave nothing to
             // paint.
             display.BitMap1 = Filled(16, 16, gfx::clRed);
             display.Paint();
             display.BitMap1 = Filled(16, 16, gfx::clRed);
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.give();
        // Before Paint, PaintWouldChange must match the step; after Paint it must always be false.
        EXPECT_EQ(display.PaintWouldChange(), step.paints);
        display.Paint();
        EXPECT_FALSE(display.PaintWouldChange());
    }
    EXPECT_EQ(display.LedImage.pixel(24, 24), gfx::clWhite);
    // No step may write into the shared bitmap. The blue square went into the display's own copy
    // only.
    EXPECT_EQ(*white, Filled(48, 48, gfx::clWhite)) << "the shared picture was drawn into";
}

// A display made before its edition is known (as a form makes it) draws nothing of a cross:
// neither corners of some other cross nor the picture, until it is configured.
TEST(CrossDisplaySize, UnconfiguredIsBlackUntilConfigured) {
    // Made without an edition; Configured() stays false until Configure is called.
    CrossDisplay display;
    EXPECT_FALSE(display.Configured());
    display.SetCol(48);
    display.SetTrow(48);
    display.SetScale(1);
    display.SetGrid(0);
    display.BitMap = gfx::Bitmap(48, 48);
    gfx::Canvas(display.BitMap.Edit()).fillRect(gfx::Rect{0, 0, 48, 48}, gfx::clWhite);
    display.Paint();
    ASSERT_EQ(display.ScreenImage.width(), 48);
    // The corner at (0,0), the centre and the far corner all stay black, although the picture is
    // white.
    for (const QPoint p : {QPoint(0, 0), QPoint(24, 24), QPoint(47, 47)})
        EXPECT_EQ(display.ScreenImage.pixel(p.x(), p.y()), gfx::clBlack) << p.x() << "," << p.y();

    // After Configure, the same paint shows the corner colour, red here, and the white picture.
    display.Configure(kCross48, kDisplay48);
    display.Paint();
    EXPECT_EQ(display.ScreenImage.pixel(0, 0), gfx::clRed) << "a corner";
    EXPECT_EQ(display.ScreenImage.pixel(24, 24), gfx::clWhite) << "the picture";
}

TEST(CrossDisplaySize, FollowsColScaleAndGrid) {
    // Before any setter runs, the edition's defaults apply: Col 100, Scale 3, Grid 1, and a 256 ×
    // 256 size.
    CrossDisplay display{kCross48, kDisplay48};
    EXPECT_EQ(display.Width(), 256);
    EXPECT_EQ(display.Height(), 256);
    EXPECT_EQ(display.Col(), 100);
    EXPECT_EQ(display.Scale(), 3);
    EXPECT_EQ(display.Grid(), 1);

    struct Case {
        int col, trow, scale, grid, width, height, storedScale;
    };
    // Width is Col × (Scale + Grid): 48 × (6 + 1) = 336 and 40 × (3 + 1) = 160, while Trow 20
    // gives 80. A scale of 0 is stored as 1, so it gives 48.
    for (const Case& c : {Case{48, 48, 6, 1, 336, 336, 6}, Case{48, 48, 1, 0, 48, 48, 1}, Case{48, 48, 2, 0, 96, 96, 2},
                          Case{48, 48, 0, 0, 48, 48, 1}, Case{40, 20, 3, 1, 160, 80, 3}}) {
        display.SetCol(c.col);
        display.SetTrow(c.trow);
        display.SetScale(c.scale);
        display.SetGrid(c.grid);
        EXPECT_EQ(display.Scale(), c.storedScale);
        EXPECT_EQ(display.Width(), c.width) << c.scale << "/" << c.grid;
        EXPECT_EQ(display.Height(), c.height) << c.scale << "/" << c.grid;
        display.Paint();
        EXPECT_EQ(display.ScreenImage.width(), c.width);
        // LedImage is always Col × Trow, whatever the scale and grid.
        EXPECT_EQ(display.LedImage.width(), c.col);
        EXPECT_EQ(display.LedImage.height(), c.trow);
    }
}

// Each LED is a 7-pixel cell: scale 6 plus grid 1. A line at x = 7k is drawn only where both of
// its sides are in the cross. For k 17..31 that is the full height; otherwise it is only the
// horizontal bar's rows 112..223. So x = 112, the left edge of the vertical bar, is black only
// between y 112 and 223.
TEST_F(CrossDisplayTest, GridLinesEverySevenPixelsAvoidTheCorners) {
    display.SetScale(6);
    display.SetGrid(1);
    ASSERT_EQ(display.Width(), 336);
    display.BitMap = Filled(48, 48, gfx::clWhite);
    display.Color = Color(0xCCFFFF);
    display.Paint();
    const Bitmap& s = display.ScreenImage;

    for (int y = 0; y < 336; ++y)
        for (int x = 0; x < 336; ++x) {
            const int lx = x / 7, ly = y / 7;
            // Corner cells show display.Color and every other cell shows the picture, unless a
            // grid line covers them.
            Color expected = IsCorner(lx, ly, 48, 16) ? Color(0xCCFFFF) : gfx::clWhite;
            const bool onVertical = x % 7 == 0 && x > 0 && (lx > 16 && lx < 32 ? true : y >= 112 && y < 224);
            const bool onHorizontal = y % 7 == 0 && y > 0 && (ly > 16 && ly < 32 ? true : x >= 112 && x < 224);
            if (onVertical || onHorizontal) expected = gfx::clBlack;
            ASSERT_EQ(s.pixel(x, y), expected) << x << "," << y;
        }
}

TEST_F(CrossDisplayTest, NoGridAtScaleOne) {
    display.BitMap = Filled(48, 48, gfx::clWhite);
    display.Paint();
    // At scale 1 with grid 0, the middle bar's rows 16..31 must be pure picture, with no line.
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(display.ScreenImage.pixel(x, y), gfx::clWhite);
}

TEST_F(CrossDisplayTest, CornersTakeTheColourAndThePictureIsStretchedOverTheCross) {
    // With 12 picture pixels stretched over 48 LEDs, LED (13,20) shows picture pixel (3,5).
    display.BitMap = Gradient(12, 12);  // each picture pixel covers 4 × 4 LEDs
    display.Color = gfx::clBlue;
    display.SetScale(2);
    display.Paint();
    ASSERT_EQ(display.Width(), 96);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const Color expected = IsCorner(x, y, 48, 16) ? gfx::clBlue : display.BitMap.pixel(x / 4, y / 4);
            ASSERT_EQ(display.LedImage.pixel(x, y), expected) << x << "," << y;
            // At scale 2 with no grid, LED x covers screen columns 2x and 2x+1. The right one is
            // checked against the LED image.
            ASSERT_EQ(display.ScreenImage.pixel(2 * x + 1, 2 * y), expected) << x << "," << y;
        }
}

TEST_F(CrossDisplayTest, BackgroundPictureSuppliesTheCornersOnTheScreen) {
    display.SetScale(6);
    display.SetGrid(1);
    display.BitMap = Filled(48, 48, gfx::clWhite);
    // The background is screen-sized. Each corner is 16 × 7 = 112 pixels, so (111,111) and
    // (224,224) still take the background.
    display.backBitMap = Gradient(336, 336);
    display.Color = gfx::clBlue;  // unused with a background picture
    display.Paint();
    const Bitmap& s = display.ScreenImage;
    for (const auto& [x, y] : {std::pair{0, 0}, {111, 111}, {5, 300}, {330, 2}, {335, 335}, {224, 224}, {100, 250}})
        EXPECT_EQ(s.pixel(x, y), display.backBitMap.pixel(x, y)) << x << "," << y;
    // Outside the corners: the picture (between grid lines).
    EXPECT_EQ(s.pixel(113, 1), gfx::clWhite);
    EXPECT_EQ(s.pixel(1, 113), gfx::clWhite);
    // The LED image keeps the picture in its corners; only the screen takes the background.
    EXPECT_EQ(display.LedImage.pixel(0, 0), gfx::clWhite);
}

// Mode 3 with two digits places the text at (48 − 8 × 2 − 16) / 2 = 8. The glyph follows the
// digits at 8 + 16 = 24, in rows 16..31.
TEST_F(CrossDisplayTest, DegreeGlyphOfModeThreeLiesRightOfTheNumber) {
    display.Mode = 3;
    display.Value = 25;
    display.ColourCode = 3;  // digits LedColourTable[3] blue, glyph bits 1 + 2: red + green
    display.Paint();
    EXPECT_EQ(display.TextX, 8);
    EXPECT_EQ(display.TextY, 16);

    const Color glyph(0x00FFFF);
    int setBits = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            bool set = false;
            if (x >= 24 && x < 40 && y >= 16 && y < 32) {
                // The glyph is two 8-bit byte columns (k) of 16 rows (r). Bit 7 is the leftmost
                // pixel of each byte. Each set bit must be the glyph colour, and no other pixel
                // may have that colour.
                const int k = (x - 24) / 8, i = (x - 24) % 8, r = y - 16;
                set = DegreeGlyph.Bits[size_t(16 * k + r)] & (0x80 >> i);
            }
            setBits += set;
            if (set)
                ASSERT_EQ(display.LedImage.pixel(x, y), glyph) << x << "," << y;
            else
                ASSERT_NE(display.LedImage.pixel(x, y), glyph) << x << "," << y;
        }
    EXPECT_EQ(setBits, 50);
}

// "-5" has two characters, like 25, so the text and the percent glyph sit where mode 3 puts the
// digits and the degree glyph.
TEST_F(CrossDisplayTest, PercentGlyphAndNegativeValuesAtTheSamePlace) {
    display.Mode = 4;
    display.Value = -5;
    display.ColourCode = 4;  // glyph bit 2: blue; digits yellow
    display.Paint();
    EXPECT_EQ(display.TextX, 8);
    for (int r = 0; r < 16; ++r)
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 8; ++i)
                if (PercentGlyph.Bits[size_t(16 * k + r)] & (0x80 >> i)) {
                    ASSERT_EQ(display.LedImage.pixel(24 + 8 * k + i, 16 + r), gfx::clBlue);
                }
}

// The clock modes draw what mode 0 draws for the same string at the same place and colour.
TEST_F(CrossDisplayTest, ClockModesShowTheTimeAndTheDateOfTheClock) {
    struct Case {
        int mode;
        QTime time;
        const char* shown;
    };
    const QDate july3(2008, 7, 3);
    // The colon shows while the milliseconds are under 500 and turns into a space from 500 on: 499
    // ms gives "09:05", 500 ms gives "09 05". Mode 2 shows the date string listed.
    for (const Case& c : {Case{1, QTime(9, 5, 0, 0), "09:05"}, Case{1, QTime(9, 5, 0, 499), "09:05"},
                          Case{1, QTime(9, 5, 0, 500), "09 05"}, Case{1, QTime(23, 59, 59, 999), "23 59"},
                          Case{1, QTime(0, 0, 1, 0), "00:00"}, Case{2, QTime(12, 0), "03/07"}}) {
        PinClock(july3, c.time);
        display.Mode = c.mode;
        display.ColourCode = 2;
        display.Paint();
        // Clock text starts at (4,16) on the 48 cross.
        EXPECT_EQ(display.TextX, 4);
        EXPECT_EQ(display.TextY, 16);
        const Bitmap clock = display.LedImage;

        display.Mode = 0;
        display.Txt = QString::fromLatin1(c.shown);
        display.Txtpos = 44;     // TextX = 48 − 44
        display.Txtoffpos = 16;  // TextY = 32 − 16
        display.TextColourIndex = 1;
        display.Paint();
        // The clock paint must equal, pixel for pixel, a mode 0 text paint of the expected string
        // at the same place.
        EXPECT_TRUE(clock == display.LedImage) << c.shown;
        display.Txt.clear();
    }
}

TEST_F(CrossDisplayTest, ColonBlinksWithTheHalfSeconds) {
    display.Mode = 1;
    display.ColourCode = 1;
    // 250 ms falls in the first half of the second and 750 ms in the second half, so only the
    // first paint has the colon.
    PinClock(QDate(2008, 7, 3), QTime(9, 5, 0, 250));
    display.Paint();
    const Bitmap even = display.LedImage;
    PinClock(QDate(2008, 7, 3), QTime(9, 5, 0, 750));
    display.Paint();
    const Bitmap odd = display.LedImage;

    // Every character takes the same advance in this font: the two pictures differ only in the
    // third character's cell, where the even one has the colon.
    gfx::Font drawn = display.Font;
    gfx::ShrinkToFit(drawn, QStringLiteral("09:05"));
    // The advance of the shrunk font is one character cell. With the text at x = 4, the third
    // character lies in 4 + 2a .. 4 + 3a − 1, and every differing pixel must be there.
    const int advance = gfx::TextWidth(drawn, QStringLiteral("0"));
    int colonPixels = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            if (even.pixel(x, y) == odd.pixel(x, y)) continue;
            ASSERT_GE(x, 4 + 2 * advance);
            ASSERT_LT(x, 4 + 3 * advance);
            ASSERT_EQ(even.pixel(x, y), gfx::clRed);
            ASSERT_EQ(odd.pixel(x, y), gfx::clBlack);
            ++colonPixels;
        }
    EXPECT_GE(colonPixels, 4);
}

// The text is painted in colour index 0, red. Arms and corners keep the white picture, and the bar
// rows 16..31 hold only black or red, even where the text's top is cut.
TEST_F(CrossDisplayTest, TextReplacesOnlyTheMiddleBar) {
    display.BitMap = Filled(48, 48, gfx::clWhite);
    display.Txt = QStringLiteral("H|H|H|H");
    display.Txtpos = 48;
    display.Txtoffpos = 20;  // the text's top above the bar: its upper part is cut
    display.TextColourIndex = 0;
    display.Paint();
    int lit = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const Color p = display.LedImage.pixel(x, y);
            if (IsCorner(x, y, 48, 16)) continue;
            if (y < 16 || y >= 32) {
                ASSERT_EQ(p, gfx::clWhite) << x << "," << y;
            } else {
                ASSERT_TRUE(p == gfx::clBlack || p == gfx::clRed) << x << "," << y;
                lit += p == gfx::clRed;
            }
        }
    EXPECT_GT(lit, 20);
}

TEST_F(CrossDisplayTest, ScrollLengthIsCurrentBeforeAnyPaint) {
    display.Txt = QStringLiteral("Hello");
    gfx::Font shrunk = display.Font;
    gfx::ShrinkToFit(shrunk, display.Txt);
    // ScrollLength is the shrunk text's width plus Col (48). It follows changes to Txt and Font
    // without a Paint, and an empty text gives 48.
    EXPECT_EQ(display.ScrollLength(), gfx::TextWidth(shrunk, QStringLiteral("Hello")) + 48);

    display.Txt = QStringLiteral("Hello, world");
    EXPECT_EQ(display.ScrollLength(), gfx::TextWidth(shrunk, display.Txt) + 48);
    display.Font.height = -32;
    gfx::Font bigger = display.Font;
    gfx::ShrinkToFit(bigger, display.Txt);
    EXPECT_EQ(display.ScrollLength(), gfx::TextWidth(bigger, display.Txt) + 48);
    display.Txt.clear();
    EXPECT_EQ(display.ScrollLength(), 48);

    // At ScrollLength the text has left the cross.
    display.Txt = QStringLiteral("Hello");
    display.Txtoffpos = 16;
    display.TextColourIndex = 1;
    // A Txtpos equal to ScrollLength puts the text's right end past the cross's left edge, so the
    // whole bar is black.
    display.Txtpos = display.ScrollLength();
    display.Paint();
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(display.LedImage.pixel(x, y), gfx::clBlack);
}

// A text wider than the encoder's strip scrolls on the display as far as the sign gets it: the
// columns of the strip's end show what the encoder sent, nothing follows them, and the scroll is
// over once the cut has left the cross.
TEST_F(CrossDisplayTest, AnOverlongTextEndsWhereTheSignsStripEnds) {
    display.Txt = QString(150, QLatin1Char('H'));
    display.Txtoffpos = 16;
    display.TextColourIndex = 0;
    gfx::Font font = display.Font;
    gfx::ShrinkToFit(font, display.Txt);
    ASSERT_GT(gfx::TextWidth(font, display.Txt), 1100) << "pick a longer text";
    // The encoder's strip holds 128 bytes × 8 = 1024 columns, so ScrollLength is capped at 1024 +
    // 48 however wide the text is.
    EXPECT_EQ(display.ScrollLength(), 1024 + 48);

    TreadCrossimage encoder{kCross48};
    encoder.Col = 48;
    encoder.Font = display.Font;
    encoder.Font.color = gfx::clRed;
    encoder.Txt = display.Txt;
    encoder.Txtoffpos = 16;
    encoder.EncodeText();
    ASSERT_EQ(encoder.ColumnCount, 128);
    const auto sent = [&](int column, int row) {
        // The red plane holds 128 bytes per row. Bit 7 of each byte is its leftmost column; column
        // 1000 is byte 125, mask 0x80.
        return (encoder.RedPlane()[size_t(row * 128 + column / 8)] & (0x80 >> (column % 8))) != 0;
    };

    // Strip columns 1000..1047 on the cross: the first 24 as sent, the rest dark.
    display.Txtpos = 1048;
    display.Paint();
    int lit = 0;
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            const int column = 1000 + x;
            const bool shown = display.LedImage.pixel(x, y) != gfx::clBlack;
            ASSERT_EQ(shown, column < 1024 && sent(column, y - 16)) << "column " << column << ", row " << y - 16;
            lit += shown;
        }
    EXPECT_GT(lit, 10);
}

TEST_F(CrossDisplayTest, ColourIndexesOutsideTheTablesTakeTheNearestEntry) {
    struct Case {
        int index;
        Color colour;
    };
    display.Txt = QStringLiteral("HHHHHH");
    display.Txtpos = 48;
    display.Txtoffpos = 16;
    for (const Case& c :
         {Case{-1, gfx::clRed}, Case{7, gfx::clYellow}, Case{INT_MAX, gfx::clYellow}, Case{INT_MIN, gfx::clRed}}) {
        display.TextColourIndex = c.index;
        display.Paint();
        int lit = 0;
        for (int y = 16; y < 32; ++y)
            for (int x = 0; x < 48; ++x) {
                const Color p = display.LedImage.pixel(x, y);
                ASSERT_TRUE(p == gfx::clBlack || p == c.colour) << c.index;
                lit += p == c.colour;
            }
        EXPECT_GT(lit, 0) << c.index;
    }
    display.Txt.clear();
    display.Mode = 3;
    display.Value = 88;
    // Colour codes above the table give white. A code of −2 gives black, so no digit pixel can be
    // seen.
    for (const Case& c : {Case{8, gfx::clWhite}, Case{INT_MAX, gfx::clWhite}, Case{-2, gfx::clBlack}}) {
        display.ColourCode = c.index;
        display.Paint();
        // The first digit's cell holds only the digit colour.
        bool sawDigit = false;
        // With two digits, TextX is 8, so x 8..15 is the first digit's cell.
        for (int y = 16; y < 32; ++y)
            for (int x = 8; x < 16; ++x) {
                const Color p = display.LedImage.pixel(x, y);
                ASSERT_TRUE(p == gfx::clBlack || p == c.colour) << c.index;
                sawDigit |= p == c.colour && p != gfx::clBlack;
            }
        EXPECT_EQ(sawDigit, c.colour != gfx::clBlack) << c.index;
    }
}

TEST_F(CrossDisplayTest, ExtremePlacesDrawInsideThePicturesOnly) {
    // Sanitizers report any access outside the bitmaps.
    display.Txt = QString(30, QLatin1Char('8'));
    // Txtpos and Txtoffpos each take INT_MIN, INT_MAX and in-range values; Paint must clip every
    // drawing to the bitmaps.
    for (int pos : {INT_MIN, -1000, 0, 10, 200, INT_MAX})
        for (int off : {INT_MIN, -40, 0, 16, 40, INT_MAX}) {
            display.Txtpos = pos;
            display.Txtoffpos = off;
            display.Paint();
        }
    display.Mode = 3;
    for (int value : {INT_MIN, INT_MAX, -1, 0}) {
        display.Value = value;
        display.Paint();
        // For INT_MIN, "-2147483648" has 11 characters: (48 − 88 − 16) / 2 = −28, since integer
        // division truncates toward zero. A value of 0 gives (48 − 8 − 16) / 2 = 12.
        EXPECT_EQ(display.TextX, (48 - 8 * QString::number(value).size() - 16) / 2);
    }
    display.Mode = 4;
    display.SetCol(4);  // the glyph reaches far past the picture's edge
    display.SetTrow(4);
    display.Paint();
    display.SetCol(0);
    display.SetTrow(0);
    display.Paint();
    // A 0 × 0 cross gives an empty LED image, and Paint must still succeed.
    EXPECT_TRUE(display.LedImage.isEmpty());
    display.SetCol(48);
    display.SetTrow(48);
    display.SetScale(-3);
    display.Paint();
    // A negative scale, unlike 0, gives a width of 0.
    EXPECT_EQ(display.Width(), 0);
}

// A 96 × 96 green display, configured after it was made as the editor's displays are, one
// screen pixel per LED, in a monospaced font at 32 pixels.
class CrossDisplay96Test : public ::testing::Test {
protected:
    void SetUp() override {
        const QString mono = test::MonospacedFontFamily();
        ASSERT_FALSE(mono.isEmpty());
        // Configured with the 96 edition after construction, then sized with the setters, in that
        // order.
        display.Configure(kCross96, kDisplay96);
        display.SetCol(96);
        display.SetTrow(96);
        display.SetScale(1);
        display.SetGrid(0);
        display.Font.name = mono;
        display.Font.height = -32;
    }

    // Starts with the 48 edition; SetUp switches it to 96.
    CrossDisplay display{kCross48, kDisplay48};
};

// The 32 × 32 degree glyph row by row, byte columns 0..3, bit 7 the leftmost pixel.
constexpr uint32_t kDegree32Rows[32] = {
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x1E03FF80, 0x3F07FFC0, 0x330F01E0,
    0x331E00E0, 0x3F3C0060, 0x1E380020, 0x00780000, 0x00700000, 0x00700000, 0x00700000, 0x00700000,
    0x00700000, 0x00700000, 0x00700000, 0x00700000, 0x00700000, 0x00780000, 0x00380000, 0x003C0060,
    0x001E00C0, 0x000F0380, 0x0007FF00, 0x0001FC00, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
};

TEST_F(CrossDisplay96Test, TimeStartsAtEightAndThirtyTwo) {
    // Every paint in this test sees the same fixed time.
    display.SetClock([] { return QDateTime(QDate(2008, 7, 3), QTime(9, 5)); });
    display.Mode = 1;
    display.ColourCode = 2;  // green, the colour of every text line here
    display.Paint();
    EXPECT_EQ(display.TextX, 8);  // (96 − 16 × 5) div 2
    // The clock's top is at 32 on the 96 cross; the mode 0 paint of "09:05" below must match it
    // exactly.
    EXPECT_EQ(display.TextY, 32);
    const Bitmap clock = display.LedImage;

    display.Mode = 0;
    display.Txt = QStringLiteral("09:05");
    display.Txtpos = 88;     // TextX = 96 − 88
    display.Txtoffpos = 16;  // TextY = 48 − 16
    display.Paint();
    EXPECT_EQ(display.TextY, 32);
    EXPECT_TRUE(clock == display.LedImage);
}

TEST_F(CrossDisplay96Test, ValueModesPlaceTheDigitsAndOnlyModeThreeHasAGlyph) {
    display.Value = 25;
    display.ColourCode = 3;  // digits blue; glyph bits 1 + 2: red + green
    const Color glyph(0x00FFFF);

    display.Mode = 3;
    display.Paint();
    EXPECT_EQ(display.TextX, 16);  // (96 − 16 × 2 − 32) div 2
    EXPECT_EQ(display.TextY, 32);
    int setBits = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // The glyph starts after two 16-pixel digits, at 16 + 32 = 48, and covers x 48..79 and
            // y 32..63. Each row word's bit 31 is the glyph's leftmost pixel.
            const bool inGlyph = x >= 48 && x < 80 && y >= 32 && y < 64;
            const bool set = inGlyph && (kDegree32Rows[y - 32] & (0x80000000u >> (x - 48)));
            setBits += set;
            if (set)
                ASSERT_EQ(display.LedImage.pixel(x, y), glyph) << x << "," << y;
            else
                ASSERT_NE(display.LedImage.pixel(x, y), glyph) << x << "," << y;
        }
    EXPECT_EQ(setBits, 152);
    const Bitmap withGlyph = display.LedImage;

    // Mode 4 places the digits exactly as mode 3 did but draws no glyph. Outside mode 3's glyph
    // pixels, every pixel must be unchanged.
    display.Mode = 4;
    display.Paint();
    EXPECT_EQ(display.TextX, 16);
    int digitPixels = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            ASSERT_NE(display.LedImage.pixel(x, y), glyph) << x << "," << y;
            digitPixels += display.LedImage.pixel(x, y) == gfx::clBlue;
            // The digits are those of mode 3.
            if (withGlyph.pixel(x, y) != glyph) {
                ASSERT_EQ(display.LedImage.pixel(x, y), withGlyph.pixel(x, y));
            }
        }
    EXPECT_GT(digitPixels, 40);
}

TEST_F(CrossDisplay96Test, TextLineIsGreenWhateverItsColourIndex) {
    display.BitMap = Filled(96, 96, gfx::clWhite);
    display.Txt = QStringLiteral("H|H|H");
    display.Txtpos = 96;
    display.Txtoffpos = 16;
    // Every index, including −1 and 9, must paint the text green (clLime). The bar rows 32..63
    // hold only black or green.
    for (int index : {0, 1, 2, -1, 9}) {
        display.TextColourIndex = index;
        display.Paint();
        int lit = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                if (IsCorner(x, y, 96, 32)) continue;
                const Color p = display.LedImage.pixel(x, y);
                if (y < 32 || y >= 64) {
                    ASSERT_EQ(p, gfx::clWhite) << x << "," << y;  // the arms keep the picture
                } else {
                    ASSERT_TRUE(p == gfx::clBlack || p == gfx::clLime) << index << ": " << x << "," << y;
                    lit += p == gfx::clLime;
                }
            }
        EXPECT_GT(lit, 50) << index;
    }
}

TEST_F(CrossDisplay96Test, CornersAndGridUseThirtyTwoCells) {
    display.SetScale(3);
    display.SetGrid(1);
    // Scale 3 plus grid 1 gives 4-pixel cells: 96 × 4 = 384. Corners are 32 LEDs, or 128 pixels,
    // and lines follow the same rule as at 48, with the bars at 128..255.
    ASSERT_EQ(display.Width(), 384);
    display.BitMap = Filled(96, 96, gfx::clWhite);
    display.Color = Color(0xCCFFFF);
    display.Paint();
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 384; ++x) {
            const int lx = x / 4, ly = y / 4;
            Color expected = IsCorner(lx, ly, 96, 32) ? Color(0xCCFFFF) : gfx::clWhite;
            const bool onVertical = x % 4 == 0 && x > 0 && (lx > 32 && lx < 64 ? true : y >= 128 && y < 256);
            const bool onHorizontal = y % 4 == 0 && y > 0 && (ly > 32 && ly < 64 ? true : x >= 128 && x < 256);
            if (onVertical || onHorizontal) expected = gfx::clBlack;
            ASSERT_EQ(display.ScreenImage.pixel(x, y), expected) << x << "," << y;
        }

    display.backBitMap = Gradient(384, 384);
    // With a background set, the corner pixels come from it; (127,127) and (256,256) are the last
    // and first corner pixels.
    display.Paint();
    for (const auto& [x, y] : {std::pair{0, 0}, {127, 127}, {5, 300}, {380, 2}, {383, 383}, {256, 256}})
        EXPECT_EQ(display.ScreenImage.pixel(x, y), display.backBitMap.pixel(x, y)) << x << "," << y;
    // Column 129 lies in LED 32, the first column of the top arm, so the picture shows there.
    EXPECT_EQ(display.ScreenImage.pixel(129, 1), gfx::clWhite);
    EXPECT_EQ(display.ScreenImage.pixel(1, 129), gfx::clWhite);
}

TEST(CrossDisplayConfigure, ABadGeometryChangesNothing) {
    CrossDisplay display(kCross96, kDisplay96);
    CrossGeometry bad = kCross48;
    bad.Size = 50;
    // A geometry of Size 50 throws std::invalid_argument. The display then keeps the 96 geometry
    // and the 96 style's Fixed text colour rule, set when it was made.
    EXPECT_THROW(display.Configure(bad, kDisplay48), std::invalid_argument);
    EXPECT_EQ(display.Geometry().Size, 96);
    EXPECT_EQ(display.Style().TextColour, TextColourRule::Fixed);
}

}  // namespace
}  // namespace glimora
