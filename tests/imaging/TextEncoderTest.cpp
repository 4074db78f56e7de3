/*
 * Tests how TreadCrossimage turns a line of text into sign bit planes, for the 48 cross and the 96
 * cross. Each test sets Txt (and often Txtoffpos or the font) and calls EncodeText. It then reads
 * the red and green planes, where byte column c of strip row r sits at r × row width + c, together
 * with ColumnCount. The expected bytes come from drawing the same text with gfx::Canvas in the
 * font ShrinkToFit gives, then packing it with PackedByte. TextSlice is checked on the last and
 * first slices of a strip. A fresh fixture, and so a fresh encoder, is built for each test.
 */
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "imaging/readCrossimage.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <climits>

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;

// Bytes per plane row of the 48 encoder: the byte of strip row r, column c is at r * kRow + c.
constexpr int kRow = 128;
// Both fonts are loaded from fixed system paths, and each SetUp asserts that the load worked.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Byte column c of a bitmap row as the encoder packs it: bit 7 the leftmost, lit above 32.
uint8_t PackedByte(const Bitmap& b, int y, int c, bool green) {
    uint8_t byte = 0;
    // Pixel 8c + k lands on bit 0x80 >> k: for c = 2, pixel 16 is bit 7 and pixel 23 bit 0. A
    // clNone pixel counts as dark.
    for (int k = 0; k < 8; ++k) {
        const Color p = b.pixel(8 * c + k, y);
        if (p != gfx::clNone && (green ? p.green() : p.red()) > 32) byte |= uint8_t(0x80 >> k);
    }
    return byte;
}

class TextEncoding : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the font is added once per process even though SetUp runs before every test.
        static const int id = QFontDatabase::addApplicationFont(kDejaVuSans);
        ASSERT_GE(id, 0) << kDejaVuSans;
        encoder.Col = 48;
        encoder.Trow = 48;
        encoder.Font.name = QFontDatabase::applicationFontFamilies(id).value(0);
        encoder.Font.height = -16;
        encoder.Font.color = gfx::clRed;
    }

    // The encoder's font after the shrink rule, for its current text.
    gfx::Font ShrunkFont() const {
        gfx::Font f = encoder.Font;
        gfx::ShrinkToFit(f, encoder.Txt);
        return f;
    }

    // The text in the shrunk font drawn with its top at row 8 of a tall strip, uncut.
    Bitmap Reference() const {
        Bitmap b(1024, 48);
        gfx::Canvas c(b);
        c.font = ShrunkFont();
        c.textOut(0, 8, encoder.Txt);
        return b;
    }

    TreadCrossimage encoder{kCross48};
};

TEST_F(TextEncoding, ColumnCountCoversTheShrunkTextAndTheCrossWidth) {
    encoder.Txt = QStringLiteral("The quick brown fox");
    encoder.EncodeText();
    const int shrunkWidth = gfx::TextWidth(ShrunkFont(), encoder.Txt);
    const int fullWidth = gfx::TextWidth(encoder.Font, encoder.Txt);
    EXPECT_LT(ShrunkFont().height, -1);
    EXPECT_GT(ShrunkFont().height, -16);
    // The shrink rule in numbers: with a text height of 19 the height becomes -(256 / 19) = -13,
    // using integer division.
    EXPECT_EQ(ShrunkFont().height, -(16 * 16 / gfx::TextHeight(encoder.Font, encoder.Txt)));
    // Byte columns round up over text width plus the cross width of 48: a shrunk width of 150
    // gives (150 + 55) / 8 = 25.
    EXPECT_EQ(encoder.ColumnCount, (shrunkWidth + 48 + 7) / 8);
    // If the full-size font gave the same count, the test could not tell which width the encoder
    // used.
    ASSERT_NE((fullWidth + 48 + 7) / 8, encoder.ColumnCount) << "pick a longer text";

    // The strip ends with at least 48 dark pixels.
    const int lastTextColumn = (shrunkWidth + 7) / 8;
    for (int r = 0; r < 16; ++r)
        for (int c = lastTextColumn; c < encoder.ColumnCount; ++c) ASSERT_EQ(encoder.RedPlane()[r * kRow + c], 0);
}

TEST_F(TextEncoding, OffsetIndexPlacesTheTextTop) {
    // An accented capital, ascenders, descenders and a bar, so that ink reaches both the top and
    // the bottom rows of the line.
    encoder.Txt = QStringLiteral("\u00C9Hqj|");
    const Bitmap reference = Reference();  // text row t is reference row 8 + t
    // The glyphs reach their line's first rows and rows past 10, so both cuts below bite.
    bool inkTop = false, inkLow = false;
    for (int c = 0; c < 16; ++c) {
        for (int t = 0; t < 4; ++t) inkTop |= PackedByte(reference, 8 + t, c, false) != 0;
        for (int t = 10; t < 16; ++t) inkLow |= PackedByte(reference, 8 + t, c, false) != 0;
    }
    ASSERT_TRUE(inkTop && inkLow);

    // Worked offsets: 16 puts text row 0 on strip row 0. 20 gives top -4, so strip row 0 shows
    // text row 4. 10 gives top 6, so rows 0..5 are dark. 0 moves the text wholly below the strip.
    for (int offset : {16, 20, 10, 0, 32}) {
        encoder.Txtoffpos = offset;
        encoder.EncodeText();
        const int top = 16 - offset;  // strip row r shows text row r − top
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < encoder.ColumnCount; ++c) {
                const int t = r - top;
                // A strip row above the text top, or past the reference's 48 rows, must be dark.
                const uint8_t expected = (t < 0 || 8 + t >= 48) ? 0 : PackedByte(reference, 8 + t, c, false);
                ASSERT_EQ(encoder.RedPlane()[r * kRow + c], expected) << "offset " << offset << " r" << r << " c" << c;
            }
    }
    // Offsets far outside the strip are only checked for darkness; top is never worked out for
    // them.
    for (int offset : {INT_MIN, INT_MAX, -1000}) {
        encoder.Txtoffpos = offset;
        encoder.EncodeText();
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < encoder.ColumnCount; ++c) ASSERT_EQ(encoder.RedPlane()[r * kRow + c], 0) << offset;
    }
}

TEST_F(TextEncoding, FontColourPicksThePlanes) {
    encoder.Txt = QStringLiteral("RGB 123");
    encoder.Txtoffpos = 16;
    const struct {
        Color colour;
        bool red, green;
    } cases[] = {{gfx::clRed, true, false}, {gfx::clLime, false, true}, {gfx::clYellow, true, true}};
    for (const auto& c : cases) {
        encoder.Font.color = c.colour;
        encoder.EncodeText();
        int redBits = 0, greenBits = 0;
        for (int r = 0; r < 16; ++r)
            for (int col = 0; col < encoder.ColumnCount; ++col) {
                redBits += std::popcount(encoder.RedPlane()[r * kRow + col]);
                greenBits += std::popcount(encoder.GreenPlane()[r * kRow + col]);
            }
        EXPECT_EQ(redBits > 0, c.red) << std::hex << c.colour.value();
        EXPECT_EQ(greenBits > 0, c.green) << std::hex << c.colour.value();
        if (c.red && c.green) {
            // Yellow lights the same pixels in both planes, so the bit counts match.
            EXPECT_EQ(redBits, greenBits);
        }
    }
}

TEST_F(TextEncoding, AnOverlongTextStopsAt128Columns) {
    // 200 wide letters at height -32 run far past 128 columns, that is 1024 pixels.
    encoder.Txt = QString(200, QLatin1Char('W'));
    encoder.Font.height = -32;
    encoder.Txtoffpos = 16;
    encoder.EncodeText();
    EXPECT_EQ(encoder.ColumnCount, 128);
    const Bitmap reference = Reference();
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(encoder.RedPlane()[r * kRow + 127], PackedByte(reference, 8 + r, 127, false)) << r;
    const LedFrame last = TextSlice(encoder, 12);  // columns 120..129
    for (int r = 0; r < 16; ++r) {
        // Frame bytes are stored column by column, 16 rows each. Slice column 7 is strip column
        // 127, and slice columns 8 and 9 lie past ColumnCount.
        EXPECT_EQ(last.Red[7 * 16 + r], encoder.RedPlane()[r * kRow + 127]);
        EXPECT_EQ(last.Red[8 * 16 + r], 0);
        EXPECT_EQ(last.Red[9 * 16 + r], 0);
    }
}

TEST_F(TextEncoding, AnEmptyTextIsADarkStripOfTheCrossWidth) {
    encoder.Txt = QStringLiteral("Previous item");
    encoder.Txtoffpos = 16;
    encoder.EncodeText();
    const int previousColumns = encoder.ColumnCount;
    ASSERT_GT(previousColumns, 8);
    const uint8_t past = encoder.RedPlane()[5 * kRow + 7];

    encoder.Txt.clear();
    encoder.EncodeText();
    // No text leaves only the cross width: 55 / 8 = 6 columns.
    EXPECT_EQ(encoder.ColumnCount, (0 + 48 + 7) / 8);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < encoder.ColumnCount; ++c) {
            ASSERT_EQ(encoder.RedPlane()[r * kRow + c], 0);
            ASSERT_EQ(encoder.GreenPlane()[r * kRow + c], 0);
        }
    // Slices read nothing of the previous text past the new ColumnCount.
    const LedFrame slice = TextSlice(encoder, 0);
    // Slice 0 holds 10 columns × 16 rows. Its columns 6..9 lie past ColumnCount yet must still
    // read as dark.
    for (int i = 0; i < 160; ++i) ASSERT_EQ(slice.Red[i], 0);
    EXPECT_EQ(encoder.RedPlane()[5 * kRow + 7], past);
}

// The 96 × 96 encoder: a strip of 32 rows in plane rows of 256 bytes, lit above 64.
class TextEncoding96 : public ::testing::Test {
protected:
    void SetUp() override {
        static const int id = QFontDatabase::addApplicationFont(kDejaVuSansMono);
        ASSERT_GE(id, 0) << kDejaVuSansMono;
        encoder.Col = 96;
        encoder.Trow = 96;
        encoder.Txtoffpos = 16;  // the text's top on strip row 0
        encoder.Font.name = QFontDatabase::applicationFontFamilies(id).value(0);
        encoder.Font.height = -24;
        encoder.Font.color = gfx::clLime;
    }

    // The 96 cross: plane rows are 256 bytes wide and the strip has 32 rows.
    TreadCrossimage encoder{kCross96};
};

TEST_F(TextEncoding96, ThreeHundredPixelsGiveFiftyColumnsOverAllThirtyTwoRows) {
    encoder.Txt = QString(25, QLatin1Char('0'));
    gfx::Font shrunk = encoder.Font;
    gfx::ShrinkToFit(shrunk, encoder.Txt);
    // 25 monospace digits at 12 pixels each; if the font measures differently, the column counts
    // below no longer hold.
    ASSERT_EQ(gfx::TextWidth(shrunk, encoder.Txt), 300) << "the fixture needs a text 300 pixels wide";
    // A marker at byte column 200, past the 50 columns the text fills, which must survive
    // EncodeText.
    for (int r = 0; r < 32; ++r) encoder.GreenPlane()[r * 256 + 200] = 0x5A;

    encoder.EncodeText();
    EXPECT_EQ(encoder.ColumnCount, 50);  // (300 + 96 + 7) div 8

    // Drawn with its top at row 0, because Txtoffpos 16 puts the text top on strip row 0. 48 rows
    // cover all 32 strip rows.
    Bitmap reference(1024, 48);
    gfx::Canvas canvas(reference);
    canvas.font = shrunk;
    canvas.textOut(0, 0, encoder.Txt);
    bool inkBelowRow16 = false;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 50; ++c) {
            const uint8_t expected = PackedByte(reference, r, c, true);
            // Shows that the 96 encoder fills the lower half of its 32 rows and not just 16.
            inkBelowRow16 |= r >= 16 && expected != 0;
            ASSERT_EQ(encoder.GreenPlane()[r * 256 + c], expected) << "r" << r << " c" << c;
            ASSERT_EQ(encoder.RedPlane()[r * 256 + c], 0);
        }
    EXPECT_TRUE(inkBelowRow16);
    for (int r = 0; r < 32; ++r) EXPECT_EQ(encoder.GreenPlane()[r * 256 + 200], 0x5A) << "past the text";

    // Three slices of 20 columns: the third ends the text and is dark past column 49.
    const LedFrame96 third = TextSlice<LedFrame96>(encoder, 2);
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 32; ++r)
            ASSERT_EQ(third.Green[c * 32 + r], c < 10 ? encoder.GreenPlane()[r * 256 + 40 + c] : 0) << c << "/" << r;
}

TEST_F(TextEncoding96, AnOverlongTextStopsAt128ColumnsOfItsRow) {
    encoder.Txt = QString(120, QLatin1Char('W'));
    encoder.Font.height = -48;
    // Column 128 is the first byte past the 128-column cap within a 256-byte row, so the encoder
    // must not write it.
    for (int r = 0; r < 32; ++r) encoder.GreenPlane()[r * 256 + 128] = 0x77;
    encoder.EncodeText();
    EXPECT_EQ(encoder.ColumnCount, 128);
    bool inkInLastColumn = false;
    for (int r = 0; r < 32; ++r) {
        inkInLastColumn |= encoder.GreenPlane()[r * 256 + 127] != 0;
        EXPECT_EQ(encoder.GreenPlane()[r * 256 + 128], 0x77) << r;
    }
    EXPECT_TRUE(inkInLastColumn);
}

}  // namespace
}  // namespace glimora
