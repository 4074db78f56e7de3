// Colour reduction: every method and ditherer on pictures that need no reduction, dithering to
// black and white, the octree quantizer and the palettes it fills.

#include <gtest/gtest.h>

#include <random>

#include "gif/GIFImage.h"

namespace glimora {
namespace {

// A true-colour picture whose pixels cycle through the colours in a pattern.
gfx::Bitmap PictureOf(const std::vector<gfx::Color>& colors, int width = 24, int height = 16) {
    // Each pixel takes colour (x * 7 + y * 3) modulo the count, so neighbouring pixels differ;
    // with three colours, (0,0) gets colour 0, (1,0) gets 7 % 3 = 1 and (0,1) gets 3 % 3 = 0.
    gfx::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y, colors[static_cast<size_t>((x * 7 + y * 3) % static_cast<int>(colors.size()))]);
    return bitmap;
}

size_t KeyOf(gfx::Color c) {
    // Packs the top five bits of each channel into a 15-bit key, red lowest and blue highest,
    // giving 0 to 32767 to match the 32768-entry tables; red 0x08 and red 0x0F, with no green or
    // blue, both give key 1.
    return static_cast<size_t>((c.red() >> 3) | ((c.green() >> 3) << 5) | ((c.blue() >> 3) << 10));
}

// Colours of the palette that the cached nearest-colour lookup finds exactly: the first entry of
// each 15-bit colour key.
std::vector<gfx::Color> ExactColors(const gfx::Palette& palette) {
    std::vector<gfx::Color> colors;
    std::vector<bool> seen(32768, false);
    for (const gfx::PaletteEntry& e : palette.entries()) {
        // A colour is kept only while its key is unseen, so of two entries sharing a key only the
        // earlier one is returned.
        if (!seen[KeyOf(e.color())]) colors.push_back(e.color());
        seen[KeyOf(e.color())] = true;
    }
    return colors;
}

// Colours apart from each other and from the static colours by the lookup's 15-bit key.
std::vector<gfx::Color> RandomColors(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<bool> used(32768, false);
    // The static colours' keys are marked first, so no random colour can share a key with a static
    // colour.
    for (const gfx::PaletteEntry& e : SystemStaticColors()) used[KeyOf(e.color())] = true;
    std::vector<gfx::Color> colors;
    // Draws until count colours have keys of their own; the fixed seed gives the same list on
    // every run.
    while (static_cast<int>(colors.size()) < count) {
        // Each channel keeps the low eight bits of its own draw.
        const gfx::Color c = gfx::Color::fromRgb(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()));
        if (used[KeyOf(c)]) continue;
        used[KeyOf(c)] = true;
        colors.push_back(c);
    }
    return colors;
}

// Each source is built only from colours the method's palette holds exactly, so no ditherer has
// any error to spread and every pixel must come back unchanged.
TEST(GifReduction, EveryMethodKeepsAPictureThatIsAlreadyOnItsPalette) {
    gfx::Palette statics;
    for (const gfx::PaletteEntry& e : SystemStaticColors()) statics.add(e);
    const std::vector<gfx::Color> custom = RandomColors(40, 5);
    struct Case {
        int method;
        std::vector<gfx::Color> colors;
    };
    const std::vector<Case> cases{
        {0, RandomColors(300, 1)},
        {1, ExactColors(statics)},
        {2, ExactColors(*ScreenHalftonePalette())},
        {3, ExactColors(*FourGreyPalette())},
        {4, ExactColors(*BlackWhitePalette())},
        {5, ExactColors(*GreyRampPalette())},
        {6, ExactColors(*NetscapeCubePalette())},
        {7, RandomColors(16, 2)},  // 2^4 colours, as many as the quantizer may keep
        {8, RandomColors(60, 3)},
        {9, custom},
    };
    // The custom palette goes to every case, though only method 9 is given its colours.
    const PaletteHandle customPalette = MakePaletteHandle(gfx::Palette(custom));
    for (const Case& c : cases)
        for (int kind = 0; kind <= 6; ++kind) {
            SCOPED_TRACE(testing::Message() << "method " << c.method << " dither " << kind);
            const gfx::Bitmap source = PictureOf(c.colors, 48, 32);
            // Four bits: for method 7 this caps the quantizer at 2^4 = 16 colours, the count its
            // picture holds.
            const auto result = ReduceBitmapColors(source, static_cast<uint8_t>(c.method), static_cast<uint8_t>(kind),
                                                   4, customPalette);
            ASSERT_EQ(result->width(), source.width());
            ASSERT_EQ(result->height(), source.height());
            // Method 0 keeps true colour; every other method gives an indexed picture.
            EXPECT_EQ(result->format(), c.method == 0 ? gfx::PixelFormat::Rgb32 : gfx::PixelFormat::Indexed8);
            int wrong = 0;
            for (int y = 0; y < source.height(); ++y)
                for (int x = 0; x < source.width(); ++x)
                    if (result->pixel(x, y) != source.pixel(x, y)) ++wrong;
            EXPECT_EQ(wrong, 0);
        }
}

// Method 4 reduces to black and white, so each dithered grey comes out as a mix of the two whose
// share of white sets the mean.
TEST(GifReduction, DitheredGreysKeepTheirBrightness) {
    for (int kind = 1; kind <= 6; ++kind)
        for (int grey : {20, 64, 128, 180, 235}) {
            SCOPED_TRACE(testing::Message() << "dither " << kind << " grey " << grey);
            // Large enough that the error the wide kernels lose at the edges stays small.
            constexpr int w = 96, h = 72;
            gfx::Bitmap source(w, h);
            gfx::Canvas(source).fillRect({0, 0, w, h},
                                         gfx::Color::fromRgb(uint8_t(grey), uint8_t(grey), uint8_t(grey)));
            const auto result = ReduceBitmapColors(source, 4, static_cast<uint8_t>(kind), 8);
            int64_t sum = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Index times 255 equals the red channel only if index 0 is black and index 1
                    // is white.
                    ASSERT_EQ(result->pixelIndex(x, y) * 255, result->pixel(x, y).red());
                    sum += result->pixel(x, y).red();
                }
            const double mean = static_cast<double>(sum) / (w * h);
            // The mean may be off by 0.02 * 255, about 5 levels.
            EXPECT_NEAR(mean, grey, 0.02 * 255);
        }
    // Without dithering a flat grey is one colour.
    gfx::Bitmap flat(8, 8);
    gfx::Canvas(flat).fillRect({0, 0, 8, 8}, gfx::Color::fromRgb(100, 100, 100));
    const auto nearest = ReduceBitmapColors(flat, 4, 0, 8);
    // Grey 100 lies 100 from black and 155 from white, so the nearest colour is black.
    EXPECT_EQ(nearest->pixel(5, 5), gfx::clBlack);
}

TEST(GifReduction, QuantizerMergesToTheAskedNumberOfColours) {
    // A smooth gradient of thousands of colours.
    gfx::Bitmap gradient(64, 64);
    // Red runs 0 to 252 along x and green along y with blue fixed, so all 4096 pixels differ.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) gradient.setPixel(x, y, gfx::Color::fromRgb(uint8_t(x * 4), uint8_t(y * 4), 128));
    for (int colors : {2, 16, 100}) {
        SCOPED_TRACE(colors);
        gfx::Bitmap copy = gradient;
        TDIBReader reader(copy, TPixelFormat::pf24bit);
        TColorQuantizer quantizer(colors, 8);
        EXPECT_TRUE(quantizer.AddBitmap(reader));
        // The leaf count must end between half the asked number and the number itself: for 16,
        // from 8 to 16.
        EXPECT_LE(quantizer.LeafCount(), colors);
        EXPECT_GE(quantizer.LeafCount(), colors / 2);
        // The filled table holds one entry per leaf.
        EXPECT_EQ(quantizer.FillColorTable().size(), static_cast<size_t>(quantizer.LeafCount()));
    }

    // Fewer colours than asked: one entry per colour, the rest of the palette repeats the last.
    const gfx::Bitmap three = PictureOf({gfx::clRed, gfx::clLime, gfx::clBlue});
    // Eight entries are asked of a picture with only three colours.
    const PaletteHandle palette = QuantizedPaletteOfBitmap(three, 8, 8, false);
    ASSERT_EQ(palette->size(), 8);
    std::vector<gfx::Color> first{palette->color(0), palette->color(1), palette->color(2)};
    // The order of the three leaves is not fixed here, so they are sorted before comparing.
    std::sort(first.begin(), first.end(), [](gfx::Color a, gfx::Color b) { return a.value() < b.value(); });
    EXPECT_EQ(first, (std::vector<gfx::Color>{gfx::clRed, gfx::clLime, gfx::clBlue}));
    for (int i = 3; i < 8; ++i) EXPECT_EQ(palette->color(i), palette->color(2));

    // With the static colours, the first ten static entries fill slots 0 to 9 and the last ten
    // fill 246 to 255, since 256 - 10 = 246.
    const PaletteHandle withStatics = QuantizedPaletteOfBitmap(three, 256, 8, true);
    ASSERT_EQ(withStatics->size(), 256);
    EXPECT_EQ(withStatics->entry(0), SystemStaticColors()[0]);
    EXPECT_EQ(withStatics->entry(9), SystemStaticColors()[9]);
    EXPECT_EQ(withStatics->entry(246), SystemStaticColors()[10]);
    EXPECT_EQ(withStatics->entry(255), SystemStaticColors()[19]);
}

TEST(GifReduction, UnknownChoicesGiveNoPictureAndBitsAreClamped) {
    const gfx::Bitmap source = PictureOf(RandomColors(50, 9));
    EXPECT_TRUE(ReduceBitmapColors(source, 9, 0, 8)->isEmpty());  // no custom palette
    // Method 10 is past the last method.
    EXPECT_TRUE(ReduceBitmapColors(source, 10, 0, 8)->isEmpty());
    // Dither kind 7 is past the last kind, 6.
    EXPECT_TRUE(ReduceBitmapColors(source, 6, 7, 8)->isEmpty());
    // An empty custom palette is refused like a missing one.
    EXPECT_TRUE(ReduceBitmapColors(source, 9, 0, 8, MakePaletteHandle(gfx::Palette()))->isEmpty());
    // Bits are clamped to 1 through 8: 0 and -5 give 2^1 = 2 entries, 30 gives 2^8 = 256.
    EXPECT_EQ(ReduceBitmapColors(source, 7, 0, 0)->palette().size(), 2);
    EXPECT_EQ(ReduceBitmapColors(source, 7, 0, 30)->palette().size(), 256);
    EXPECT_EQ(ReduceBitmapColors(source, 7, 0, -5)->palette().size(), 2);
    // The source stays as it was.
    const gfx::Bitmap copy = source;
    // The result is dropped; only the source is checked against its earlier copy.
    ReduceBitmapColors(source, 8, 1, 8);
    EXPECT_TRUE(copy == source);
}

}  // namespace
}  // namespace glimora
