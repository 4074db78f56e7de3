/*
 * Checks Canvas drawing onto Rgb32 bitmaps: nearest-pixel stretching, copies and fills clipped to
 * both bitmaps, plain and stretched masked copies, drawing each format and onto itself, and a
 * transparent colour. Numbered builds sources whose pixels name their own coordinates and Filled
 * builds backgrounds, so any wrong or untouched pixel shows which it is.
 */
#include "platform/gfx/gfx.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace glimora::gfx {
namespace {

// Its blue part is not zero, so it never equals a Numbered pixel, whose blue is always 0.
constexpr Color kBackground{0x123456};

// A bitmap whose pixel (x, y) has red x + 1 and green y + 1, so every pixel says where it came from.
Bitmap Numbered(int width, int height) {
    // x + 1 and y + 1 are cut to 8 bits, so sides up to 255 keep every pixel distinct.
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.setPixel(x, y, Color::fromRgb(uint8_t(x + 1), uint8_t(y + 1), 0));
    return b;
}

Bitmap Filled(int width, int height, Color c) {
    Bitmap b(width, height);
    Canvas(b).fillRect(Rect{0, 0, width, height}, c);
    return b;
}

// The expected lists follow floor((d + 0.5) * from / to) for destination step d: for 3 -> 7, step
// 2 gives 1.07, so 1, and step 5 gives 2.36, so 2; for 7 -> 3, step 1 gives 3.5, so 3. An empty
// list stands for halving, where step x takes 2x + 1.
TEST(GfxCanvas, StretchTakesTheSourcePixelUnderEachDestinationCentre) {
    EXPECT_EQ(NearestSource(0, 3, 7), 0);
    const struct {
        int from, to;
        std::vector<int> sources;
    } cases[] = {
        {3, 7, {0, 0, 1, 1, 1, 2, 2}},
        {7, 3, {1, 3, 5}},
        {2, 4, {0, 0, 1, 1}},
        {96, 48, {}},
    };
    for (const auto& c : cases) {
        const Bitmap src = Numbered(c.from, c.from);
        Bitmap dst(c.to, c.to);
        Canvas(dst).stretchDraw(Rect{0, 0, c.to, c.to}, src);
        for (int y = 0; y < c.to; ++y)
            for (int x = 0; x < c.to; ++x) {
                const int sx = c.sources.empty() ? 2 * x + 1 : c.sources[size_t(x)];
                const int sy = c.sources.empty() ? 2 * y + 1 : c.sources[size_t(y)];
                ASSERT_EQ(dst.pixel(x, y), src.pixel(sx, sy)) << c.from << "->" << c.to << " at " << x << "," << y;
            }
    }
}

TEST(GfxCanvas, CopiesAreClippedToBothBitmaps) {
    const Bitmap src = Numbered(4, 4);
    // Rects are left, top, right, bottom. In the first case only destination x 0..1 and y 0..2 lie
    // on the bitmap, taking source x 2..3 and y 1..3; in the third, source columns and rows before
    // 0 are cut, which moves the copy to destination 2, 3.
    const struct {
        Rect dest, srcRect;
        int firstX, firstY, lastX, lastY;  // the destination pixels that change
        int srcX0, srcY0;                  // source of (firstX, firstY); 1:1 copies
    } cases[] = {
        {Rect{-2, -1, 2, 3}, Rect{0, 0, 4, 4}, 0, 0, 1, 2, 2, 1},
        {Rect{3, 4, 7, 8}, Rect{0, 0, 4, 4}, 3, 4, 4, 4, 0, 0},
        {Rect{0, 0, 4, 4}, Rect{-2, -3, 2, 1}, 2, 3, 3, 3, 0, 0},
        {Rect{1, 1, 5, 5}, Rect{2, 2, 6, 6}, 1, 1, 2, 2, 2, 2},
    };
    for (const auto& c : cases) {
        Bitmap dst = Filled(5, 5, kBackground);
        Canvas(dst).copyRect(c.dest, src, c.srcRect);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool inside = x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
                const Color expected = inside ? src.pixel(c.srcX0 + x - c.firstX, c.srcY0 + y - c.firstY) : kBackground;
                ASSERT_EQ(dst.pixel(x, y), expected) << "case dest.left " << c.dest.left << " at " << x << "," << y;
            }
    }
}

TEST(GfxCanvas, ClippingKeepsTheMappingOfTheWholeStretch) {
    // 3 pixels over x -2..4 (7 pixels): the visible columns are steps 2..6 of the 3 -> 7 stretch.
    const Bitmap src = Numbered(3, 1);
    Bitmap dst = Filled(6, 1, kBackground);
    Canvas(dst).stretchDraw(Rect{-2, 0, 5, 1}, src);
    // These are steps 2..6 of the 3 -> 7 list; x 5 lies at the rect's right edge, outside it.
    const int expected[] = {1, 1, 1, 2, 2};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.pixel(x, 0), src.pixel(expected[x], 0)) << x;
    EXPECT_EQ(dst.pixel(5, 0), kBackground);
}

// The first fill is cut to x 0..1 and y 2..3, clNone draws nothing, and a rect whose right and
// bottom lie before its left and top is empty.
TEST(GfxCanvas, FillsAreClippedAndNoColourFillsNothing) {
    Bitmap dst = Filled(4, 4, kBackground);
    Canvas c(dst);
    c.fillRect(Rect{-5, 2, 2, 100}, clRed);
    c.fillRect(Rect{0, 0, 4, 4}, clNone);
    c.fillRect(Rect{3, 3, 1, 1}, clLime);  // inverted: empty
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.pixel(x, y), (x < 2 && y >= 2) ? clRed : kBackground);
}

TEST(GfxCanvas, MaskedCopyKeepsTheDestinationUnderSetMaskBits) {
    // 11 pixels wide, so the mask rows end inside their second byte.
    const Bitmap src = Numbered(11, 2);
    Bitmap mask(13, 3, PixelFormat::Mask1);
    // x == 10 puts a set bit in each row's second byte.
    auto kept = [](int x, int y) { return (x * 7 + y * 3) % 4 == 0 || x == 10; };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 11; ++x) mask.setPixelIndex(x + 2, y + 1, kept(x, y) ? 1 : 0);

    Bitmap dst = Filled(12, 2, kBackground);
    // Offset 2, 1 reads source (x, y) at mask (x + 2, y + 1), and a set bit keeps the destination.
    Canvas(dst).maskedCopy(Rect{1, 0, 12, 2}, src, Rect{0, 0, 11, 2}, mask, 2, 1);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(dst.pixel(0, y), kBackground);
        for (int x = 0; x < 11; ++x)
            ASSERT_EQ(dst.pixel(x + 1, y), kept(x, y) ? kBackground : src.pixel(x, y)) << x << "," << y;
    }

    // Where the mask has no pixel the destination stays.
    Bitmap dst2 = Filled(11, 2, kBackground);
    Canvas(dst2).maskedCopy(Rect{0, 0, 11, 2}, src, Rect{0, 0, 11, 2}, mask, 4, 1);
    EXPECT_EQ(dst2.pixel(10, 0), kBackground);     // mask x 14 is past the mask
    EXPECT_EQ(dst2.pixel(0, 1), src.pixel(0, 1));  // mask (4, 2) is 0
    // A mask that is not Mask1 is refused.
    Bitmap wrong(11, 2);
    EXPECT_THROW(Canvas(dst2).maskedCopy(Rect{0, 0, 11, 2}, src, Rect{0, 0, 11, 2}, wrong, 0, 0),
                 std::invalid_argument);
}

// Stretching 2 to 4 maps destinations 0 and 1 to source 0, whose mask bit is clear, and 2 and 3 to
// source 1, whose bit is set.
TEST(GfxCanvas, StretchedMaskedCopyReadsTheMaskAtTheSourcePixel) {
    const Bitmap src = Numbered(2, 1);
    Bitmap mask(2, 1, PixelFormat::Mask1);
    mask.setPixelIndex(1, 0, 1);
    Bitmap dst = Filled(4, 1, kBackground);
    Canvas(dst).maskedCopy(Rect{0, 0, 4, 1}, src, Rect{0, 0, 2, 1}, mask, 0, 0);
    EXPECT_EQ(dst.pixel(0, 0), src.pixel(0, 0));
    EXPECT_EQ(dst.pixel(1, 0), src.pixel(0, 0));
    EXPECT_EQ(dst.pixel(2, 0), kBackground);
    EXPECT_EQ(dst.pixel(3, 0), kBackground);
}

TEST(GfxCanvas, DrawsEveryFormatAndOntoItself) {
    Bitmap mask(3, 1, PixelFormat::Mask1);
    mask.setPixelIndex(1, 0, 1);
    Bitmap dst = Filled(3, 1, kBackground);
    // Mask index 0 draws black and index 1 white.
    Canvas(dst).draw(0, 0, mask);
    EXPECT_EQ(dst.pixel(0, 0), clBlack);
    EXPECT_EQ(dst.pixel(1, 0), clWhite);

    // An overlapping copy within one bitmap reads the pixels as they were.
    Bitmap self = Numbered(4, 1);
    const Bitmap before = self;
    // The copy shifts pixels right within one row, so reading each source after it was overwritten
    // would repeat pixel 0 along the row.
    Canvas(self).copyRect(Rect{1, 0, 4, 1}, self, Rect{0, 0, 3, 1});
    for (int x = 1; x < 4; ++x) EXPECT_EQ(self.pixel(x, 0), before.pixel(x - 1, 0));

    Bitmap indexed(2, 2, PixelFormat::Indexed8);
    // A canvas refuses an Indexed8 bitmap.
    EXPECT_THROW(Canvas{indexed}, std::invalid_argument);
}

TEST(GfxCanvas, TransparentColourLeavesTheDestination) {
    Bitmap src = Filled(2, 1, clFuchsia);
    src.setPixel(1, 0, clLime);
    Bitmap dst = Filled(3, 1, kBackground);
    // Fuchsia source pixel 0 leaves destination 1 alone and source 1 lands on destination 2;
    // destination 0 lies left of the draw.
    Canvas(dst).drawTransparent(1, 0, src, clFuchsia);
    EXPECT_EQ(dst.pixel(1, 0), kBackground);
    EXPECT_EQ(dst.pixel(2, 0), clLime);
}

}  // namespace
}  // namespace glimora::gfx
