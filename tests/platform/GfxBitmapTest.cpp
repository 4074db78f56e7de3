/*
 * Checks the gfx value types: mulDiv's rounding and its -1 results, Color's packing and Qt
 * conversions, and Bitmap in its three pixel formats. The Bitmap tests cover what resizing fills
 * in, scan-line layout and row checks, size limits that leave the bitmap as it was, deep copies,
 * palette lookups past the end, QImage views and conversions, and nearest-colour format changes.
 */
#include "platform/gfx/gfx.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace glimora::gfx {
namespace {

// mulDiv multiplies in 64 bits, divides and rounds half away from zero: 10 * 3 / 4 is 7.5 and
// gives 8, -7.5 gives -8, 7 / 3 gives 2 and 8 / 3 gives 3. INT_MAX * INT_MAX fits the 64-bit
// product, so dividing by INT_MAX gives it back; a zero denominator, or a result past int such as
// INT_MAX * 2 or INT_MIN / -1, gives -1.
TEST(GfxMulDiv, RoundsHalfAwayFromZeroWith64BitProduct) {
    const struct {
        int number, numerator, denominator, expected;
    } cases[] = {
        {10, 3, 4, 8},
        {-10, 3, 4, -8},
        {10, -3, 4, -8},
        {10, 3, -4, -8},
        {-10, -3, 4, 8},
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {7, 1, 3, 2},
        {8, 1, 3, 3},
        {12, 96, 72, 16},
        {9, 96, 72, 12},
        {-11, 72, 96, -8},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {1 << 20, 1 << 20, 1 << 10, 1 << 30},
        {1, 2, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, 1, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

// Color keeps red in the low byte and blue in the third: fromRgb(10, 20, 30) is 0x1E140A, so
// 0x00FFFF holds full red and green and reads as yellow. fromQRgb drops alpha, so alpha 40 still
// equals the opaque fromRgb.
TEST(GfxColor, ConvertsBetweenBgrValuesAndQtColours) {
    EXPECT_EQ(clRed.toQColor(), QColor(255, 0, 0));
    EXPECT_EQ(Color(0x00FFFF).toQRgb(), qRgb(255, 255, 0));
    EXPECT_EQ(Color::fromQColor(QColor(1, 2, 3)).value(), 0x030201u);
    EXPECT_EQ(Color::fromQRgb(qRgba(10, 20, 30, 40)), Color::fromRgb(10, 20, 30));
    EXPECT_EQ(Color::fromRgb(10, 20, 30).value(), 0x1E140Au);
    // No colour is an invalid QColor both ways.
    EXPECT_FALSE(clNone.toQColor().isValid());
    EXPECT_EQ(Color::fromQColor(QColor()), clNone);
    EXPECT_EQ(clNone.value(), 0x1FFFFFFFu);
    // The palette-relative flag only tells GDI how to match; the colour stays.
    EXPECT_EQ(Color(0x020000FF).toQRgb(), qRgb(255, 0, 0));
    EXPECT_TRUE(clBtnFace.isSystem());
    EXPECT_FALSE(clBtnFace.resolved().isSystem());
}

TEST(GfxBitmap, NewAndGrownPixelsAreBlackInEveryFormat) {
    for (PixelFormat format : {PixelFormat::Mask1, PixelFormat::Indexed8, PixelFormat::Rgb32}) {
        Bitmap b(10, 3, format);
        // Black at index 0 makes zero-filled pixels read black, and white needs an index for
        // setPixel to store.
        if (format == PixelFormat::Indexed8) b.setPalette(Palette(std::array{clBlack, clWhite}));
        for (int x = 0; x < 10; ++x) b.setPixel(x, 1, clWhite);
        b.setSize(3, 2);  // keeps x 0..2 of rows 0..1
        // Growing back must not revive the row-1 pixels at x 3..9 that the shrink cut off; they
        // return black like every new pixel.
        b.setSize(12, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 12; ++x) {
                const Color expected = (y == 1 && x < 3) ? clWhite : clBlack;
                ASSERT_EQ(b.pixel(x, y), expected) << int(format) << " at " << x << "," << y;
            }
        EXPECT_EQ(b.pixel(12, 0), clNone);
        EXPECT_EQ(b.pixel(-1, 0), clNone);
    }
}

// An 11-pixel mask row holds 2 bytes of bits but is padded to 4. Bits run from the most
// significant down: 0x80 in byte 0 is pixel 0, 0x20 in byte 1 is pixel 8 + 2 = 10. An Rgb32 row of
// 3 pixels is 12 bytes.
TEST(GfxBitmap, ScanLinesHaveTheFormatsLayoutAndCheckTheirRow) {
    Bitmap mask(11, 2, PixelFormat::Mask1);
    EXPECT_EQ(mask.scanLine(1).size(), 2u);
    EXPECT_EQ(mask.bytesPerLine(), 4);
    mask.scanLine(1)[0] = 0x80;
    mask.scanLine(1)[1] = 0x20;
    EXPECT_EQ(mask.pixelIndex(0, 1), 1);
    EXPECT_EQ(mask.pixelIndex(1, 1), 0);
    EXPECT_EQ(mask.pixelIndex(10, 1), 1);

    Bitmap rgb(3, 2);
    rgb.rgbLine(1)[2] = qRgb(1, 2, 3);
    EXPECT_EQ(rgb.pixel(2, 1), Color::fromRgb(1, 2, 3));
    EXPECT_EQ(rgb.scanLine(0).size(), 12u);

    for (int row : {-1, 2}) {
        try {
            rgb.scanLine(row);
            FAIL() << "row " << row;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Scan line index out of range");
        }
    }
    EXPECT_THROW(mask.rgbLine(0), std::logic_error);
    EXPECT_THROW(Bitmap().scanLine(0), std::out_of_range);
}

// setSize checks before changing anything: a negative side is invalid_argument, a side over
// kMaxDimension is length_error, and so is a square of two allowed sides, so the area has a limit
// too.
TEST(GfxBitmap, RefusesBadSizesAndStaysAsItWas) {
    Bitmap b(4, 4);
    b.setPixel(1, 1, clRed);
    EXPECT_THROW(b.setSize(-1, 4), std::invalid_argument);
    EXPECT_THROW(b.setSize(Bitmap::kMaxDimension + 1, 1), std::length_error);
    EXPECT_THROW(b.setSize(Bitmap::kMaxDimension, Bitmap::kMaxDimension), std::length_error);
    EXPECT_EQ(b.width(), 4);
    EXPECT_EQ(b.pixel(1, 1), clRed);
    // A zero height empties the bitmap and nulls its view, whatever the width.
    b.setSize(5, 0);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(b.view().isNull());
}

// Copying takes pixels and palette, so changing b leaves a, and == tells them apart until b is
// assigned again.
TEST(GfxBitmap, CopiesAreDeep) {
    Bitmap a(2, 2, PixelFormat::Indexed8);
    a.setPalette(Palette(std::array{clBlack, clRed}));
    a.setPixelIndex(0, 0, 1);
    Bitmap b = a;
    b.setPixelIndex(0, 0, 0);
    b.setPalette(Palette());
    EXPECT_EQ(a.pixel(0, 0), clRed);
    EXPECT_EQ(b.pixel(0, 0), clBlack);
    EXPECT_FALSE(a == b);
    b = a;
    EXPECT_TRUE(a == b);
}

// Indexes 2 and 255 lie past the two-entry palette and show black through pixel(), through the
// view and when drawn on an Rgb32 canvas.
TEST(GfxBitmap, IndexedPixelsPastThePaletteShowBlack) {
    Bitmap b(3, 1, PixelFormat::Indexed8);
    b.setPalette(Palette(std::array{clRed, clLime}));
    b.setPixelIndex(0, 0, 1);
    b.setPixelIndex(1, 0, 2);
    b.setPixelIndex(2, 0, 255);
    EXPECT_EQ(b.pixel(0, 0), clLime);
    EXPECT_EQ(b.pixel(1, 0), clBlack);
    EXPECT_EQ(b.pixel(2, 0), clBlack);

    const QImage view = b.view();
    EXPECT_EQ(view.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(view.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(view.pixel(2, 0), qRgb(0, 0, 0));

    Bitmap rgb(3, 1);
    Canvas(rgb).fillRect(Rect{0, 0, 3, 1}, clWhite);
    Canvas(rgb).draw(0, 0, b);
    EXPECT_EQ(rgb.pixel(1, 0), clBlack);
    EXPECT_EQ(rgb.pixel(2, 0), clBlack);
}

// view() wraps the bitmap's own pixels, with no copy. fromImage maps a 1-bit image by colour, not
// by index: with white first in the table, index 0 becomes mask index 1 (white in a mask) and
// index 1 becomes 0. Indexed images keep their palette, ARGB ones become Rgb32 with the top byte
// set to 0xFF, and a null image gives an empty bitmap.
TEST(GfxBitmap, ViewsShareThePixelsAndImagesConvertBack) {
    Bitmap rgb(2, 2);
    rgb.setPixel(1, 0, Color::fromRgb(9, 8, 7));
    const QImage view = rgb.view();
    EXPECT_EQ(view.constBits(), rgb.bits());
    EXPECT_EQ(view.pixel(1, 0), qRgb(9, 8, 7));
    EXPECT_TRUE(Bitmap::fromImage(rgb.toImage()) == rgb);

    Bitmap mask(9, 2, PixelFormat::Mask1);
    mask.setPixelIndex(8, 1, 1);
    mask.setPixelIndex(0, 0, 1);
    EXPECT_TRUE(Bitmap::fromImage(mask.toImage()) == mask);

    // A 1-bit image whose table puts white first.
    QImage inverted(9, 1, QImage::Format_Mono);
    inverted.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    inverted.fill(0);
    inverted.setPixel(3, 0, 1);
    const Bitmap fromInverted = Bitmap::fromImage(inverted);
    EXPECT_EQ(fromInverted.format(), PixelFormat::Mask1);
    EXPECT_EQ(fromInverted.pixelIndex(3, 0), 0);
    EXPECT_EQ(fromInverted.pixelIndex(4, 0), 1);

    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6)});
    indexed.setPixel(0, 0, 1);
    indexed.setPixel(1, 0, 0);
    const Bitmap fromIndexed = Bitmap::fromImage(indexed);
    EXPECT_EQ(fromIndexed.format(), PixelFormat::Indexed8);
    EXPECT_EQ(fromIndexed.palette().size(), 2);
    EXPECT_EQ(fromIndexed.pixel(0, 0), Color::fromRgb(4, 5, 6));

    QImage argb(1, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(10, 20, 30, 0));
    const Bitmap fromArgb = Bitmap::fromImage(argb);
    EXPECT_EQ(fromArgb.format(), PixelFormat::Rgb32);
    EXPECT_EQ(fromArgb.rgbLine(0)[0] >> 24, 0xFFu);
    EXPECT_TRUE(Bitmap::fromImage(QImage()).isEmpty());
}

// Indexed8 takes the nearest palette entry, so the reddish pixel gets red at index 2. Mask1 splits
// on the channel sum: 383 lies past the midpoint 382.5 of 0..765 and goes white, while 382 and the
// red pixel's 220 go black.
TEST(GfxBitmap, FormatConversionsPickTheNearestColour) {
    Bitmap b(3, 1);
    b.setPixel(0, 0, Color::fromRgb(200, 10, 10));
    b.setPixel(1, 0, Color::fromRgb(128, 128, 127));  // sum 383: nearer white
    b.setPixel(2, 0, Color::fromRgb(127, 128, 127));  // sum 382: nearer black
    Bitmap indexed = b;
    indexed.setPalette(Palette(std::array{clBlack, clWhite, clRed}));
    indexed.setFormat(PixelFormat::Indexed8);
    EXPECT_EQ(indexed.pixelIndex(0, 0), 2);
    EXPECT_EQ(indexed.pixelIndex(1, 0), 1);
    Bitmap mask = b;
    mask.setFormat(PixelFormat::Mask1);
    EXPECT_EQ(mask.pixelIndex(0, 0), 0);
    EXPECT_EQ(mask.pixelIndex(1, 0), 1);
    EXPECT_EQ(mask.pixelIndex(2, 0), 0);
    // Mask1 to Indexed8 keeps index 1, which reads white; Indexed8 to Rgb32 writes the palette
    // colour.
    mask.setFormat(PixelFormat::Indexed8);
    EXPECT_EQ(mask.pixelIndex(1, 0), 1);
    EXPECT_EQ(mask.pixel(1, 0), clWhite);
    indexed.setFormat(PixelFormat::Rgb32);
    EXPECT_EQ(indexed.pixel(0, 0), clRed);
}

}  // namespace
}  // namespace glimora::gfx
