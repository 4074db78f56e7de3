// Colour lookups, fixed palettes and the ditherers.

#include <gtest/gtest.h>

#include <set>

#include "gif/GIFImage.h"

namespace glimora {
namespace {

TEST(GifColorLookup, BitsForColors) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {129, 8}, {256, 8}, {257, 9}};
    for (auto [count, bits] : cases) EXPECT_EQ(BitsForColors(count), bits) << count;
}

TEST(GifColorLookup, NetscapeCubeLevels) {
    TNetscapeColorLookup lookup;
    uint8_t r, g, b;
    EXPECT_EQ(lookup.Nearest(47, 0, 0, r, g, b), 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(lookup.Nearest(48, 0, 0, r, g, b), 36);
    EXPECT_EQ(r, 51);
    EXPECT_EQ(lookup.Nearest(255, 255, 255, r, g, b), 215);
    EXPECT_EQ(b, 255);
    EXPECT_EQ(lookup.Nearest(0, 48, 100, r, g, b), 6 + 2);
    EXPECT_EQ(lookup.Colors(), 216);
    // The palette and the lookup agree on every entry.
    const PaletteHandle cube = NetscapeCubePalette();
    ASSERT_EQ(cube->size(), 216);
    EXPECT_EQ(cube->entry(6 + 2), (gfx::PaletteEntry{0, 51, 102, 0}));
}

TEST(GifColorLookup, GreyAndMonochromeThresholds) {
    TGrayScaleLookup grey;
    uint8_t r, g, b;
    EXPECT_EQ(grey.Nearest(255, 0, 0, r, g, b), (77 * 255) >> 8);
    EXPECT_EQ(g, (77 * 255) >> 8);
    EXPECT_EQ(grey.Nearest(255, 255, 255, r, g, b), 255);

    TMonochromeLookup mono;
    EXPECT_EQ(mono.Nearest(128, 128, 128, r, g, b), 1);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(mono.Nearest(127, 127, 127, r, g, b), 0);
    EXPECT_EQ(r, 0);
}

TEST(GifColorLookup, FastLookupTakesTheNearestAndTheLowestOfEquals) {
    gfx::Palette palette;
    palette.add({0, 0, 0, 0});
    palette.add({200, 0, 0, 0});
    palette.add({200, 0, 0, 0});
    palette.add({0, 0, 250, 0});
    TFastColorLookup lookup(palette);
    uint8_t r, g, b;
    EXPECT_EQ(lookup.Nearest(190, 10, 0, r, g, b), 1);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(lookup.Nearest(200, 0, 0, r, g, b), 1);
    EXPECT_EQ(lookup.Nearest(10, 0, 240, r, g, b), 3);
    EXPECT_EQ(lookup.Colors(), 4);
}

TEST(GifColorLookup, FixedPalettes) {
    EXPECT_EQ(GreyRampPalette()->entry(77), (gfx::PaletteEntry{77, 77, 77, 4}));
    EXPECT_EQ(BlackWhitePalette()->size(), 2);
    EXPECT_EQ(FourGreyPalette()->entry(2), (gfx::PaletteEntry{192, 192, 192, 4}));
    EXPECT_EQ(ScreenHalftonePalette()->size(), 256);
}

// A 3 × 2 grey gradient worked through by hand: the first row left to right, the second right
// to left, each pixel taking 7/16 of the error before it and the error row of the row above.
TEST(GifDither, FloydSteinbergOnAGreyGradient) {
    TNetscapeColorLookup lookup;
    TFloydSteinbergDitherer ditherer(3, lookup);
    const uint8_t greys[3] = {30, 60, 90};
    uint8_t r, g, b;
    int row0[3], row1[3];
    for (int i = 0; i < 3; ++i) {
        const int x = ditherer.Column();
        row0[x] = ditherer.MapPixel(greys[x], greys[x], greys[x], r, g, b);
    }
    ditherer.NextRow();
    EXPECT_EQ(ditherer.Column(), 2);
    for (int i = 0; i < 3; ++i) {
        const int x = ditherer.Column();
        row1[x] = ditherer.MapPixel(greys[x], greys[x], greys[x], r, g, b);
    }
    EXPECT_EQ(row0[0], 0);   // 30 → level 0, error 30
    EXPECT_EQ(row0[1], 43);  // 60 + (210 + 8) / 16 = 73 → level 1
    EXPECT_EQ(row0[2], 86);  // 90 + (154 + 8) / 16 = 100 → level 2
    EXPECT_EQ(row1[2], 43);  // 90 → level 1
    EXPECT_EQ(row1[1], 43);  // 60 + (12 + 273 + 8) / 16 = 78 → level 1
    EXPECT_EQ(row1[0], 43);  // 30 + (134 + 189 + 8) / 16 = 50 → level 1
}

// Colours that lie in the palette map to themselves with every ditherer, in both directions,
// also at a width of one pixel.
TEST(GifDither, ExactColoursSpreadNoError) {
    TNetscapeColorLookup lookup;
    for (int width : {1, 5}) {
        std::vector<std::unique_ptr<TDitherEngine>> engines;
        engines.push_back(std::make_unique<TDitherEngine>(width, lookup));
        engines.push_back(std::make_unique<TFloydSteinbergDitherer>(width, lookup));
        engines.push_back(std::make_unique<TStuckiDitherer>(width, lookup));
        engines.push_back(std::make_unique<TSierraDitherer>(width, lookup));
        engines.push_back(std::make_unique<TJaJuNiDitherer>(width, lookup));
        engines.push_back(std::make_unique<TSteveArcheDitherer>(width, lookup));
        engines.push_back(std::make_unique<TBurkesDitherer>(width, lookup));
        for (size_t e = 0; e < engines.size(); ++e)
            for (int row = 0; row < 4; ++row) {
                for (int i = 0; i < width; ++i) {
                    const int x = engines[e]->Column();
                    ASSERT_GE(x, 0);
                    ASSERT_LT(x, width);
                    const uint8_t level = static_cast<uint8_t>((x + row) % 6);
                    uint8_t r, g, b;
                    EXPECT_EQ(engines[e]->MapPixel(level * 51, 0, 255, r, g, b), level * 36 + 5) << e;
                }
                engines[e]->NextRow();
            }
    }
}

TEST(GifDither, KernelsSpreadTheErrorAhead) {
    // A mid grey between two levels is dithered into both, with the lighter level appearing
    // because of the carried error; a plain nearest mapping would give one level only.
    TNetscapeColorLookup lookup;
    for (int kind = 0; kind < 5; ++kind) {
        std::unique_ptr<TDitherEngine> engine;
        switch (kind) {
            case 0:
                engine = std::make_unique<TStuckiDitherer>(16, lookup);
                break;
            case 1:
                engine = std::make_unique<TSierraDitherer>(16, lookup);
                break;
            case 2:
                engine = std::make_unique<TJaJuNiDitherer>(16, lookup);
                break;
            case 3:
                engine = std::make_unique<TSteveArcheDitherer>(16, lookup);
                break;
            case 4:
                engine = std::make_unique<TBurkesDitherer>(16, lookup);
                break;
        }
        std::set<int> seen;
        for (int row = 0; row < 4; ++row) {
            for (int i = 0; i < 16; ++i) {
                uint8_t r, g, b;
                seen.insert(engine->MapPixel(70, 70, 70, r, g, b));
            }
            engine->NextRow();
        }
        EXPECT_EQ(seen, (std::set<int>{43, 86})) << kind;
    }
}

TEST(GifDither, StepColumnMovesTheErrorCellsWithTheColumn) {
    // Skipping a pixel must not shift the errors of the next row onto the wrong columns: with a
    // skipped first pixel, the second pixel gets the same error as without the skip.
    TNetscapeColorLookup lookup;
    TFloydSteinbergDitherer skipping(3, lookup), mapping(3, lookup);
    uint8_t r, g, b;
    skipping.StepColumn();
    mapping.MapPixel(0, 0, 0, r, g, b);  // exact: no error
    EXPECT_EQ(skipping.Column(), mapping.Column());
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(skipping.MapPixel(60, 60, 60, r, g, b), mapping.MapPixel(60, 60, 60, r, g, b));
    }
    skipping.NextRow();
    mapping.NextRow();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(skipping.MapPixel(60, 60, 60, r, g, b), mapping.MapPixel(60, 60, 60, r, g, b));
}

}  // namespace
}  // namespace glimora
