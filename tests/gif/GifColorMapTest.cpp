// Colour maps: growth, look-ups, edits, writing and sorting by use.

#include <gtest/gtest.h>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"
#include "gif/gifWriteSupport.h"

namespace glimora {
namespace {

using test::ErrorOf;

using test::Bytes;

// Add returns each new colour's index; capacity starts at 16 and then grows 32 at a time to 256,
// and a 257th colour raises the overflow error while Count stays at 256.
TEST(GifColorMap, GrowsBy16Then32AndOverflowsAt257) {
    TGIFImage image;
    TGIFGlobalColorMap& map = image.GlobalColorMap();
    std::vector<int> capacities;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(map.Add(gfx::Color::fromRgb(uint8_t(i), 1, 2)), i);
        // A capacity is recorded only when it differs from the last one, so each step appears
        // once.
        if (capacities.empty() || capacities.back() != map.Capacity) capacities.push_back(map.Capacity);
    }
    EXPECT_EQ(capacities, (std::vector<int>{16, 32, 64, 96, 128, 160, 192, 224, 256}));
    EXPECT_EQ(ErrorOf([&] { map.Add(gfx::clWhite); }), "Color table overflow");
    EXPECT_EQ(map.Count, 256);
}

// Five colours are written as eight, the next power of two, at 3 bytes each: 8 × 3 = 24 bytes.
TEST(GifColorMap, SavePadsToAPowerOfTwo) {
    TGIFImage image;
    TGIFGlobalColorMap& map = image.GlobalColorMap();
    for (int i = 0; i < 5; ++i) map.Add(gfx::Color::fromRgb(uint8_t(10 + i), uint8_t(20 + i), uint8_t(30 + i)));
    MemoryStream stream;
    map.SaveToStream(stream);
    ASSERT_EQ(stream.Bytes().size(), 24u);
    // Entry 4 starts at 4 × 3 = 12, so red is at 12, green at 13 and blue at 14.
    EXPECT_EQ(stream.Bytes()[12], 14);  // entry 4, red
    EXPECT_EQ(stream.Bytes()[14], 34);  // entry 4, blue
    // Bytes 15 to 23 are the nine zero bytes of padding entries 5, 6 and 7.
    EXPECT_EQ(Bytes(stream.Bytes().begin() + 15, stream.Bytes().end()), Bytes(9, 0));

    // Rewound to read back; loading 8 entries takes the padding too, so Count is 8, not 5.
    stream.Seek(0);
    TGIFImage other;
    other.GlobalColorMap().LoadFromStream(stream, 8);
    EXPECT_EQ(other.GlobalColorMap().Count, 8);
    EXPECT_EQ(other.GlobalColorMap().ColorAt(4), gfx::Color::fromRgb(14, 24, 34));
}

// With red at 0 and at 2, an unsorted map finds the last match and a sorted one the first;
// AddIfAbsent returns blue's existing index, appends white at 4, and the append clears Sorted.
TEST(GifColorMap, IndexOfFindsFirstWhenSortedAndLastWhenNot) {
    TGIFImage image;
    TGIFGlobalColorMap& map = image.GlobalColorMap();
    for (gfx::Color c : {gfx::clRed, gfx::clLime, gfx::clRed, gfx::clBlue}) map.Add(c);
    EXPECT_EQ(map.IndexOf(gfx::clRed), 2);
    map.Sorted = true;
    EXPECT_EQ(map.IndexOf(gfx::clRed), 0);
    EXPECT_EQ(map.IndexOf(gfx::clWhite), -1);
    EXPECT_EQ(map.AddIfAbsent(gfx::clBlue), 3);
    EXPECT_EQ(map.AddIfAbsent(gfx::clWhite), 4);
    EXPECT_FALSE(map.Sorted);
}

// An empty map raises on any read; a filled one warns on index 9 and gives entry 0; the test
// expects two warnings from that one call, and Delete raises past the end, here at 2 with Count 2.
TEST(GifColorMap, BadIndexesWarnOrRaise) {
    TGIFImage image;
    std::vector<std::string> warnings;
    image.WarningEvent = [&](GIFPersistent*, int, const std::string& m) { warnings.push_back(m); };
    TGIFGlobalColorMap& map = image.GlobalColorMap();
    EXPECT_EQ(ErrorOf([&] { map.ColorAt(3); }), "Color table is empty");
    map.Add(gfx::clAqua);
    map.Add(gfx::clYellow);
    EXPECT_EQ(map.ColorAt(9), gfx::clAqua);
    EXPECT_EQ(warnings, (std::vector<std::string>{"Invalid color index", "Invalid color index"}));
    EXPECT_EQ(ErrorOf([&] { map.Delete(2); }), "Invalid color index");
    map.Delete(0);
    EXPECT_EQ(map.Count, 1);
    EXPECT_EQ(map.ColorAt(0), gfx::clYellow);
}

// The background index 200 lies past the 16-entry global map; loading records no warning, and the
// warning comes only when the background colour is read, which then gives entry 0.
TEST(GifColorMap, BackgroundIndexPastTheMapWarnsAndGivesEntryZero) {
    const Bytes file = test::GifBuilder()
                           .Header(2, 1, test::DistinctColours(16), 200)
                           .Frame({.width = 2, .height = 1, .pixels = {1, 2}})
                           .Trailer()
                           .Build();
    TGIFImage image;
    test::LoadLog log;
    test::LoadGif(image, file, &log);
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_EQ(image.BackgroundColor(), gfx::Color::fromRgb(13, 200, 7));
    EXPECT_EQ(log.warnings, (std::vector<std::string>{"Invalid color index"}));
}

// LoadColorTable reads 4-byte quads in blue, green, red, reserved order, so {1, 2, 3, 0} becomes
// rgb(3, 2, 1); palette entries come out in red, green, blue order with flag 4, and an empty map
// gives no palette.
TEST(GifColorMap, ColorTablesAndPalettesConvertBothWays) {
    TGIFImage image;
    TGIFGlobalColorMap& map = image.GlobalColorMap();
    const uint8_t quads[] = {1, 2, 3, 0, 4, 5, 6, 0};
    map.LoadColorTable(quads, 2);
    EXPECT_EQ(map.ColorAt(0), gfx::Color::fromRgb(3, 2, 1));
    const PaletteHandle palette = map.MakePalette();
    ASSERT_EQ(palette->size(), 2);
    EXPECT_EQ(palette->entry(1), (gfx::PaletteEntry{6, 5, 4, 4}));
    map.Clear();
    EXPECT_EQ(map.MakePalette(), nullptr);
    map.LoadPalette(palette);
    EXPECT_EQ(map.Count, 2);
    EXPECT_EQ(map.ColorAt(1), gfx::Color::fromRgb(6, 5, 4));
}

// Use counts are colour 2 five times, colour 0 twice and colour 1 once, so the order becomes 2, 0,
// 1: pixel 2 → 0, 0 → 1, 1 → 2; colour 3 is dropped and Count becomes 3.
TEST(GifColorMap, SortByUseRenumbersPixelsAndDropsUnusedColours) {
    // Colour 2 is used most, colour 0 next, colour 1 once, colour 3 never.
    const Bytes file = test::GifBuilder()
                           .Header(4, 2, {0x000001, 0x000002, 0x000003, 0x000004})
                           .Gce(0, 0, 1)
                           .Frame({.width = 4, .height = 2, .pixels = {2, 2, 2, 0, 0, 1, 2, 2}, .gce = false})
                           .Trailer()
                           .Build();
    TGIFImage image;
    test::LoadGif(image, file);
    TGIFSubImage& frame = image.Images.Items(0);
    ASSERT_TRUE(frame.Transparent);
    EXPECT_TRUE(image.GlobalColorMap().SortByUse());
    EXPECT_TRUE(image.GlobalColorMap().Sorted);
    EXPECT_EQ(image.GlobalColorMap().Count, 3);
    EXPECT_EQ(image.GlobalColorMap().ColorAt(0), gfx::Color::fromRgb(0, 0, 3));
    EXPECT_EQ(image.GlobalColorMap().ColorAt(1), gfx::Color::fromRgb(0, 0, 1));
    EXPECT_EQ(image.GlobalColorMap().ColorAt(2), gfx::Color::fromRgb(0, 0, 2));
    EXPECT_EQ(frame.Data, (Bytes{0, 0, 0, 1, 1, 2, 0, 0}));
    // The transparent index is renumbered with the pixels, from 1 to 2.
    EXPECT_EQ(frame.TransparentIndex(), 2);

    // Already in order of use: flagged sorted, nothing else changes.
    EXPECT_TRUE(image.GlobalColorMap().SortByUse());
    EXPECT_EQ(frame.Data, (Bytes{0, 0, 0, 1, 1, 2, 0, 0}));
}

// The frame uses only its local colours, so SortByUse finds no use of the global map and empties
// it while still reporting true.
TEST(GifColorMap, GlobalMapUsedByNoFrameDropsEveryEntry) {
    const Bytes file = test::GifBuilder()
                           .Header(2, 1, {0x111111, 0x222222})
                           .Frame({.width = 2, .height = 1, .localColors = {0x010101, 0x020202}, .pixels = {0, 1}})
                           .Trailer()
                           .Build();
    TGIFImage image;
    test::LoadGif(image, file);
    EXPECT_TRUE(image.GlobalColorMap().SortByUse());
    EXPECT_EQ(image.GlobalColorMap().Count, 0);

    TGIFImage empty;
    empty.GlobalColorMap().Add(gfx::clRed);
    empty.GlobalColorMap().Add(gfx::clBlue);
    // With no frames to count use in, SortByUse reports false.
    EXPECT_FALSE(empty.GlobalColorMap().SortByUse());
}

}  // namespace
}  // namespace glimora
