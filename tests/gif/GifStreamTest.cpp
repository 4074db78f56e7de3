// The byte routines, the row writer and the masked copy.

#include <gtest/gtest.h>

#include "gif/GIFImage.h"

namespace glimora {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(GifStream, WriteTextBlocksCutsIntoSubBlocks) {
    MemoryStream stream;
    WriteTextBlocks(stream, {"abc", ""});
    EXPECT_EQ(stream.Bytes(), (Bytes{3, 'a', 'b', 'c', 0}));

    MemoryStream longText;
    const std::string text(300, 'x');
    WriteTextBlocks(longText, {text});
    ASSERT_EQ(longText.Bytes().size(), 1u + 255 + 1 + 45 + 1);
    EXPECT_EQ(longText.Bytes()[0], 255);
    EXPECT_EQ(longText.Bytes()[256], 45);
    EXPECT_EQ(longText.Bytes().back(), 0);

    longText.Seek(0);
    std::vector<std::string> read{"stale"};
    ReadTextBlocks(longText, read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0] + read[1], text);
    EXPECT_EQ(read[1].size(), 45u);
}

TEST(GifStream, ShortReadsRaisePrematureEnd) {
    const Bytes bytes{5, 'a', 'b'};
    SpanStream stream(bytes);
    std::vector<std::string> strings;
    try {
        ReadTextBlocks(stream, strings);
        FAIL() << "no exception";
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.what(), "Premature end of data");
    }

    SpanStream two(bytes);
    uint8_t buffer[4];
    EXPECT_THROW(ReadExact(two, buffer, 4), GIFException);
}

TEST(GifStream, GetByteAtTheEndGivesZeroAndMarksTheEnd) {
    const Bytes bytes{7};
    SpanStream stream(bytes);
    EXPECT_EQ(GetByte(stream), 7);
    EXPECT_FALSE(stream.EndReached());
    EXPECT_EQ(GetByte(stream), 0);
    EXPECT_TRUE(stream.EndReached());
    stream.Skip(100);
    EXPECT_EQ(stream.Position(), 1);
    stream.Seek(0);
    EXPECT_FALSE(stream.EndReached());
}

TEST(GifStream, ContainsByteLooksOnlyAtTheLength) {
    const uint8_t bytes[] = {1, 2, 3, 4};
    EXPECT_TRUE(ContainsByte(bytes, 3, 4));
    EXPECT_FALSE(ContainsByte(bytes, 4, 3));
    EXPECT_FALSE(ContainsByte(bytes, 1, 0));
}

TEST(GifDib, AlignedRowBytes) {
    EXPECT_EQ(AlignedRowBytes(3, 8, 32), 4);
    EXPECT_EQ(AlignedRowBytes(3, 24, 32), 12);
    EXPECT_EQ(AlignedRowBytes(9, 1, 16), 2);
    EXPECT_EQ(AlignedRowBytes(17, 1, 16), 4);
}

TEST(GifDib, WriterHandsItsPixelsOverWhenDestroyed) {
    gfx::Bitmap bitmap;
    gfx::Palette palette;
    for (int i = 0; i < 16; ++i) palette.add({uint8_t(i * 16), 0, 0, 0});
    {
        TDIBWriter writer(bitmap, TPixelFormat::pf8bit, 3, 2, MakePaletteHandle(palette));
        writer.ScanLine(0)[0] = 5;
        writer.ScanLine(0)[1] = 6;
        writer.ScanLine(0)[2] = 7;
        for (int x = 0; x < 3; ++x) writer.ScanLine(1)[x] = 200;
        EXPECT_TRUE(bitmap.isEmpty());
        EXPECT_THROW(writer.ScanLine(2), std::out_of_range);
    }
    ASSERT_EQ(bitmap.width(), 3);
    EXPECT_EQ(bitmap.format(), gfx::PixelFormat::Indexed8);
    EXPECT_EQ(bitmap.pixelIndex(1, 0), 6);
    EXPECT_EQ(bitmap.pixel(0, 0), gfx::Color::fromRgb(80, 0, 0));
    // Entries past the palette show black.
    EXPECT_EQ(bitmap.pixel(0, 1), gfx::clBlack);
}

TEST(GifDib, WriterRefusesFormatsAndSizes) {
    gfx::Bitmap bitmap;
    auto message = [&](TPixelFormat format, int width, int height) {
        try {
            TDIBWriter writer(bitmap, format, width, height, nullptr);
        } catch (const GIFException& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message(TPixelFormat::pf4bit, 3, 3), "Unsupported PixelFormat");
    EXPECT_EQ(message(TPixelFormat::pf8bit, 0, 3), "Invalid image dimensions");
    EXPECT_EQ(message(TPixelFormat::pf24bit, 3, 0), "Invalid image dimensions");
}

TEST(GifDib, MaskedStretchCopyKeepsTheDestinationUnderSetBits) {
    gfx::Bitmap target(4, 2);
    gfx::Canvas canvas(target);
    canvas.fillRect({0, 0, 4, 2}, gfx::clRed);
    gfx::Bitmap source(2, 1);
    source.setPixel(0, 0, gfx::clBlue);
    source.setPixel(1, 0, gfx::clLime);
    gfx::Bitmap mask(2, 1, gfx::PixelFormat::Mask1);
    mask.setPixelIndex(1, 0, 1);

    MaskedStretchCopy(canvas, 0, 0, 2, 1, source, 0, 0, 2, 1, mask, 0, 0);
    EXPECT_EQ(target.pixel(0, 0), gfx::clBlue);
    EXPECT_EQ(target.pixel(1, 0), gfx::clRed);

    // Stretched to 4 × 2: each source pixel covers 2 × 2.
    canvas.fillRect({0, 0, 4, 2}, gfx::clRed);
    MaskedStretchCopy(canvas, 0, 0, 4, 2, source, 0, 0, 2, 1, mask, 0, 0);
    EXPECT_EQ(target.pixel(1, 1), gfx::clBlue);
    EXPECT_EQ(target.pixel(2, 0), gfx::clRed);
    EXPECT_EQ(target.pixel(3, 1), gfx::clRed);
}

}  // namespace
}  // namespace glimora
