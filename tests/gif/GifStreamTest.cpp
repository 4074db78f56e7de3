// The byte routines, the file stream, the row writer and the masked copy.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"

namespace glimora {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the bytes to a file in the temporary directory and returns its path; EXPECT is used
// because gtest's ASSERT works only in functions returning void, and QFile closes the file when it
// leaves scope, before the path is opened again.
QString WriteFile(const QTemporaryDir& dir, const Bytes& bytes) {
    const QString path = dir.filePath(QStringLiteral("file.gif"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
    return path;
}

// Seeded, so each seed always gives the same bytes; each byte is the low eight bits of one draw.
Bytes Noise(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

TEST(GifStream, AFileReadsAsItsBytesDoWhateverTheWindow) {
    QTemporaryDir dir;
    const size_t window = FileStream::kWindowBytes;
    // Two whole windows and 1000 bytes more, so reads cross two window edges and the last window
    // is only partly filled.
    const Bytes bytes = Noise(2 * window + 1000, 7);
    FileStream file(WriteFile(dir, bytes));
    SpanStream memory(bytes);
    EXPECT_EQ(file.Size(), memory.Size());
    // Reads within a window, across its edges, over a whole window, back by one over an edge,
    // and past the end; seeks before the start and past the end are clamped.
    const struct {
        int64_t seek;  // -1: read on from where the last read ended
        size_t count;
    } steps[] = {{0, 10},
                 {-1, 100},
                 {int64_t(window) - 3, 6},
                 {int64_t(window) - 1, 1},
                 {int64_t(window), 1},
                 {int64_t(window) - 1, 2},
                 {5, window + 20},
                 {-1, 1},
                 {int64_t(2 * window) + 990, 50},
                 {-1, 1},
                 {-20, 3},
                 {int64_t(bytes.size()) + 5, 1},
                 {int64_t(window) + 7, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE("seek " + std::to_string(step.seek) + ", read " + std::to_string(step.count));
        // Both streams are moved alike so their positions stay equal.
        if (step.seek != -1) {
            file.Seek(step.seek);
            memory.Seek(step.seek);
        }
        // Both buffers start as 0xEE, so a short read must leave the same untouched tail in each.
        Bytes fromFile(step.count, 0xEE), fromMemory(step.count, 0xEE);
        // Counts are compared, so a read past the end must stop short in the file just as in
        // memory, including after the clamped seeks before the start and past the end.
        EXPECT_EQ(file.Read(fromFile.data(), step.count), memory.Read(fromMemory.data(), step.count));
        EXPECT_EQ(fromFile, fromMemory);
        EXPECT_EQ(file.Position(), memory.Position());
        EXPECT_EQ(file.EndReached(), memory.EndReached());
    }
    // The file stream only reads: writing throws logic_error.
    EXPECT_THROW(file.Write(bytes.data(), 1), std::logic_error);
}

TEST(GifStream, AGifOfManyWindowsLoadsFromItsFileAsFromItsBytes) {
    // Frames of noise, one interlaced, with comments between them: blocks, sub-blocks and the
    // reader's steps back fall on the window's edges.
    test::GifBuilder builder;
    // All 256 entries are present, so every noise byte is a valid index.
    builder.Header(300, 200, std::vector<uint32_t>(256, 0x123456));
    for (int k = 0; k < 5; ++k) {
        // Comments of 200 to 204 bytes shift each later block, so the window edges land at
        // different places in each frame.
        builder.Comment(std::string(size_t(200 + k), 'c'));
        // Frame k sits at (k, 2k) and is 300 - k by 200 - 2k, ending on the screen's edge; frame 3
        // is interlaced and the disposals run 0 to 3.
        builder.Frame({.left = k,
                       .top = 2 * k,
                       .width = 300 - k,
                       .height = 200 - 2 * k,
                       .interlaced = k == 3,
                       .pixels = Noise(size_t(300 - k) * size_t(200 - 2 * k), unsigned(k)),
                       .gce = true,
                       .disposal = k % 4});
    }
    const Bytes bytes = builder.Trailer().Build();
    // More than three windows, so the load crosses at least three edges.
    ASSERT_GT(bytes.size(), 3 * FileStream::kWindowBytes);
    QTemporaryDir dir;
    TGIFImage fromFile, fromBytes;
    fromFile.LoadFromFile(WriteFile(dir, bytes));
    test::LoadGif(fromBytes, bytes);
    ASSERT_EQ(fromFile.Images.Count(), 5);
    ASSERT_EQ(fromBytes.Images.Count(), 5);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const TGIFSubImage &a = fromFile.Images.Items(k), &b = fromBytes.Images.Items(k);
        EXPECT_EQ(a.BoundsRect(), b.BoundsRect());
        EXPECT_EQ(a.Interlaced(), b.Interlaced());
        // The decoded pixels must match byte for byte.
        EXPECT_EQ(a.Data, b.Data);
        ASSERT_NE(a.GraphicControlExtension, nullptr);
        EXPECT_EQ(a.GraphicControlExtension->Disposal(), k % 4);
    }
}

TEST(GifStream, WriteTextBlocksCutsIntoSubBlocks) {
    MemoryStream stream;
    // Each string is one sub-block after its length byte, the empty string adds nothing, and one 0
    // ends the list: abc gives 3, a, b, c, 0.
    WriteTextBlocks(stream, {"abc", ""});
    EXPECT_EQ(stream.Bytes(), (Bytes{3, 'a', 'b', 'c', 0}));

    MemoryStream longText;
    const std::string text(300, 'x');
    WriteTextBlocks(longText, {text});
    // 300 bytes split into 255 and 45: 1 + 255 + 1 + 45 + 1 = 303 bytes.
    ASSERT_EQ(longText.Bytes().size(), 1u + 255 + 1 + 45 + 1);
    EXPECT_EQ(longText.Bytes()[0], 255);
    // The second length byte sits at 1 + 255 = 256.
    EXPECT_EQ(longText.Bytes()[256], 45);
    EXPECT_EQ(longText.Bytes().back(), 0);

    longText.Seek(0);
    // The stale entry must not survive: the result holds only what was read, one string per
    // sub-block, so the 300 bytes come back as 255 and 45.
    std::vector<std::string> read{"stale"};
    ReadTextBlocks(longText, read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0] + read[1], text);
    EXPECT_EQ(read[1].size(), 45u);
}

TEST(GifStream, ShortReadsRaisePrematureEnd) {
    // The length byte asks for 5 bytes but only 2 follow.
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
    // Four bytes are asked of a three-byte stream.
    EXPECT_THROW(ReadExact(two, buffer, 4), GIFException);
}

TEST(GifStream, GetByteAtTheEndGivesZeroAndMarksTheEnd) {
    const Bytes bytes{7};
    SpanStream stream(bytes);
    EXPECT_EQ(GetByte(stream), 7);
    EXPECT_FALSE(stream.EndReached());
    // At the end GetByte gives 0 without throwing, and only then sets EndReached.
    EXPECT_EQ(GetByte(stream), 0);
    EXPECT_TRUE(stream.EndReached());
    // Skipping past the end stops at the size, 1.
    stream.Skip(100);
    EXPECT_EQ(stream.Position(), 1);
    stream.Seek(0);
    // Seeking clears the end mark.
    EXPECT_FALSE(stream.EndReached());
}

TEST(GifStream, ContainsByteLooksOnlyAtTheLength) {
    const uint8_t bytes[] = {1, 2, 3, 4};
    // The third argument is the length searched: 3 is found among four bytes, 4 sits at offset 3
    // and is outside a length of 3, and length 0 finds nothing.
    EXPECT_TRUE(ContainsByte(bytes, 3, 4));
    EXPECT_FALSE(ContainsByte(bytes, 4, 3));
    EXPECT_FALSE(ContainsByte(bytes, 1, 0));
}

TEST(GifDib, AlignedRowBytes) {
    // Width times bits per pixel, rounded up to the alignment in bits, then in bytes: 3 * 8 = 24
    // bits rounds to 32, 4 bytes; 3 * 24 = 72 to 96, 12 bytes; 9 bits to 16, 2 bytes; 17 to 32, 4
    // bytes.
    EXPECT_EQ(AlignedRowBytes(3, 8, 32), 4);
    EXPECT_EQ(AlignedRowBytes(3, 24, 32), 12);
    EXPECT_EQ(AlignedRowBytes(9, 1, 16), 2);
    EXPECT_EQ(AlignedRowBytes(17, 1, 16), 4);
}

TEST(GifDib, WriterHandsItsPixelsOverWhenDestroyed) {
    gfx::Bitmap bitmap;
    gfx::Palette palette;
    // Sixteen entries with red i * 16, so index 5 is red 80.
    for (int i = 0; i < 16; ++i) palette.add({uint8_t(i * 16), 0, 0, 0});
    {
        TDIBWriter writer(bitmap, TPixelFormat::pf8bit, 3, 2, MakePaletteHandle(palette));
        writer.ScanLine(0)[0] = 5;
        writer.ScanLine(0)[1] = 6;
        writer.ScanLine(0)[2] = 7;
        // Index 200 is past the 16 entries.
        for (int x = 0; x < 3; ++x) writer.ScanLine(1)[x] = 200;
        // The bitmap stays empty while the writer lives; the pixels reach it only when the writer
        // is destroyed at the block's end.
        EXPECT_TRUE(bitmap.isEmpty());
        // Only rows 0 and 1 exist.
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
    // Returns the message of the writer's exception, or an empty string if the writer is made.
    auto message = [&](TPixelFormat format, int width, int height) {
        try {
            TDIBWriter writer(bitmap, format, width, height, nullptr);
        } catch (const GIFException& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // 4-bit pixels are refused; a zero width or height is refused for 8 and 24 bits alike.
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
    // Only pixel 1's mask bit is set.
    mask.setPixelIndex(1, 0, 1);

    // Where the mask bit is clear the source pixel is copied; where it is set the destination is
    // kept.
    MaskedStretchCopy(canvas, 0, 0, 2, 1, source, 0, 0, 2, 1, mask, 0, 0);
    EXPECT_EQ(target.pixel(0, 0), gfx::clBlue);
    EXPECT_EQ(target.pixel(1, 0), gfx::clRed);

    // Stretched to 4 × 2: each source pixel covers 2 × 2.
    canvas.fillRect({0, 0, 4, 2}, gfx::clRed);
    // Source pixel 0 covers x 0 to 1 over both rows and is copied; pixel 1 covers x 2 to 3 and is
    // masked, leaving red.
    MaskedStretchCopy(canvas, 0, 0, 4, 2, source, 0, 0, 2, 1, mask, 0, 0);
    EXPECT_EQ(target.pixel(1, 1), gfx::clBlue);
    EXPECT_EQ(target.pixel(2, 0), gfx::clRed);
    EXPECT_EQ(target.pixel(3, 1), gfx::clRed);
}

}  // namespace
}  // namespace glimora
