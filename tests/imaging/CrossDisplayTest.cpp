#include <gtest/gtest.h>

#include <QFontDatabase>
#include <climits>

#include "imaging/crossDisplay.h"

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;

constexpr const char* kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

Bitmap Filled(int w, int h, Color fill) {
    Bitmap b(w, h);
    gfx::Canvas(b).fillRect(gfx::Rect{0, 0, w, h}, fill);
    return b;
}

// A picture whose every pixel has its own colour, so that a copy shows where it came from.
Bitmap Gradient(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel(x, y, Color::fromRgb(uint8_t(x * 2), uint8_t(y * 2), 77));
    return b;
}

bool IsCorner(int x, int y, int size, int arm) { return (x < arm || x >= size - arm) && (y < arm || y >= size - arm); }

// A 48 × 48 display, one screen pixel per LED, in a monospaced font at 16 pixels.
class CrossDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const int id = QFontDatabase::addApplicationFont(kDejaVuSansMono);
        ASSERT_GE(id, 0) << kDejaVuSansMono;
        display.SetCol(48);
        display.SetTrow(48);
        display.SetScale(1);
        display.SetGrid(0);
        display.Font.name = QFontDatabase::applicationFontFamilies(id).value(0);
        display.Font.height = -16;
    }

    // The clock pinned to a day and a time.
    void PinClock(QDate date, QTime time) {
        display.SetClock([date, time] { return QDateTime(date, time); });
    }

    CrossDisplay display;
};

TEST(CrossDisplaySize, FollowsColScaleAndGrid) {
    CrossDisplay display;
    EXPECT_EQ(display.Width(), 256);
    EXPECT_EQ(display.Height(), 256);
    EXPECT_EQ(display.Col(), 100);
    EXPECT_EQ(display.Scale(), 3);
    EXPECT_EQ(display.Grid(), 1);

    struct Case {
        int col, trow, scale, grid, width, height, storedScale;
    };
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
        EXPECT_EQ(display.LedImage.width(), c.col);
        EXPECT_EQ(display.LedImage.height(), c.trow);
    }
}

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
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(display.ScreenImage.pixel(x, y), gfx::clWhite);
}

TEST_F(CrossDisplayTest, CornersTakeTheColourAndThePictureIsStretchedOverTheCross) {
    display.BitMap = Gradient(12, 12);  // each picture pixel covers 4 × 4 LEDs
    display.Color = gfx::clBlue;
    display.SetScale(2);
    display.Paint();
    ASSERT_EQ(display.Width(), 96);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const Color expected = IsCorner(x, y, 48, 16) ? gfx::clBlue : display.BitMap.pixel(x / 4, y / 4);
            ASSERT_EQ(display.LedImage.pixel(x, y), expected) << x << "," << y;
            ASSERT_EQ(display.ScreenImage.pixel(2 * x + 1, 2 * y), expected) << x << "," << y;
        }
}

TEST_F(CrossDisplayTest, BackgroundPictureSuppliesTheCornersOnTheScreen) {
    display.SetScale(6);
    display.SetGrid(1);
    display.BitMap = Filled(48, 48, gfx::clWhite);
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
    for (const Case& c : {Case{1, QTime(9, 5, 0, 0), "09:05"}, Case{1, QTime(9, 5, 0, 499), "09:05"},
                          Case{1, QTime(9, 5, 0, 500), "09 05"}, Case{1, QTime(23, 59, 59, 999), "23 59"},
                          Case{1, QTime(0, 0, 1, 0), "00:00"}, Case{2, QTime(12, 0), "03/07"}}) {
        PinClock(july3, c.time);
        display.Mode = c.mode;
        display.ColourCode = 2;
        display.Paint();
        EXPECT_EQ(display.TextX, 4);
        EXPECT_EQ(display.TextY, 16);
        const Bitmap clock = display.LedImage;

        display.Mode = 0;
        display.Txt = QString::fromLatin1(c.shown);
        display.Txtpos = 44;     // TextX = 48 − 44
        display.Txtoffpos = 16;  // TextY = 32 − 16
        display.TextColourIndex = 1;
        display.Paint();
        EXPECT_TRUE(clock == display.LedImage) << c.shown;
        display.Txt.clear();
    }
}

TEST_F(CrossDisplayTest, ColonBlinksWithTheHalfSeconds) {
    display.Mode = 1;
    display.ColourCode = 1;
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
    display.Txtpos = display.ScrollLength();
    display.Paint();
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(display.LedImage.pixel(x, y), gfx::clBlack);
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
    for (const Case& c : {Case{8, gfx::clWhite}, Case{INT_MAX, gfx::clWhite}, Case{-2, gfx::clBlack}}) {
        display.ColourCode = c.index;
        display.Paint();
        // The first digit's cell holds only the digit colour.
        bool sawDigit = false;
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
        EXPECT_EQ(display.TextX, (48 - 8 * QString::number(value).size() - 16) / 2);
    }
    display.Mode = 4;
    display.SetCol(4);  // the glyph reaches far past the picture's edge
    display.SetTrow(4);
    display.Paint();
    display.SetCol(0);
    display.SetTrow(0);
    display.Paint();
    EXPECT_TRUE(display.LedImage.isEmpty());
    display.SetCol(48);
    display.SetTrow(48);
    display.SetScale(-3);
    display.Paint();
    EXPECT_EQ(display.Width(), 0);
}

}  // namespace
}  // namespace glimora
