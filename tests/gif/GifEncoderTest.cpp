// The frame encoders: sub-blocks, the hash table, hand-computed code streams, and round trips
// read back by giflib (pixel indices) and Qt (pictures).

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"
#include "gif/gifWriteSupport.h"

namespace glimora {
namespace {

using test::Bytes;

Bytes Encode(TGIFEncoder&& encoder, int bits, int width, int height, const Bytes& pixels, bool interlaced = false,
             int colors = 256) {
    MemoryStream stream;
    encoder.Encode(stream, static_cast<uint8_t>(bits), width, height, interlaced, pixels, colors);
    return stream.Bytes();
}

enum class Content { Random, Runs, OneColour };

Bytes MakePixels(Content content, int width, int height, int bits, unsigned seed) {
    std::mt19937 rng(seed);
    const unsigned colors = 1u << bits;
    Bytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    switch (content) {
        case Content::Random:
            for (uint8_t& p : pixels) p = static_cast<uint8_t>(rng() % colors);
            break;
        case Content::Runs:
            for (size_t i = 0; i < pixels.size();) {
                const uint8_t value = static_cast<uint8_t>(rng() % colors);
                const size_t run = 1 + rng() % 300;
                for (size_t k = 0; k < run && i < pixels.size(); ++k) pixels[i++] = value;
            }
            break;
        case Content::OneColour:
            std::fill(pixels.begin(), pixels.end(), static_cast<uint8_t>(colors - 1));
            break;
    }
    return pixels;
}

TEST(GifWriter, CutsWritesIntoSubBlocksWithoutAnEmptyOne) {
    for (size_t total : {size_t(0), size_t(1), size_t(255), size_t(256), size_t(600)}) {
        SCOPED_TRACE(total);
        Bytes data(total);
        for (size_t i = 0; i < total; ++i) data[i] = static_cast<uint8_t>(i * 7);
        MemoryStream target;
        {
            TGIFWriter writer(target);
            // One large write (its tail must not be lost) and single bytes.
            writer.Write(data.data(), total / 2);
            for (size_t i = total / 2; i < total; ++i) writer.WriteOneByte(data[i]);
        }
        Bytes expected;
        test::PutSubBlocks(expected, data, 255, false);
        EXPECT_EQ(target.Bytes(), expected);
    }
}

TEST(GifWriter, StreamOperationsOtherThanWritingAreRefused) {
    MemoryStream target;
    TGIFStream plain(target);
    TGIFWriter writer(target);
    uint8_t byte = 0;
    for (ByteStream* stream : {static_cast<ByteStream*>(&plain), static_cast<ByteStream*>(&writer)}) {
        EXPECT_THROW(stream->Read(&byte, 1), std::logic_error);
        EXPECT_THROW(stream->Seek(0), std::logic_error);
        EXPECT_THROW((void)stream->Position(), std::logic_error);
    }
    try {
        plain.Write(&byte, 1);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Invalid stream operation");
    }
}

TEST(GifHashTable, FindsWhatWasStoredUntilItsResetAndHoldsNoMoreThanItCanEmpty) {
    THashTable table;
    std::mt19937 rng(3);
    std::vector<uint32_t> keys;
    for (int i = 0; i < 3900; ++i) keys.push_back(rng() & 0xFFFFF);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (size_t i = 0; i < keys.size(); ++i) table.Store(keys[i], static_cast<int16_t>(1 + i % 4095));
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(table.Find(keys[i]), static_cast<int16_t>(1 + i % 4095));
    uint32_t absent = 0;
    while (std::binary_search(keys.begin(), keys.end(), absent)) ++absent;
    EXPECT_EQ(table.Find(absent), -1);
    table.Reset();
    for (uint32_t key : keys) ASSERT_EQ(table.Find(key), -1);

    // Reset empties what was stored since the last one: more than that is refused.
    for (size_t i = 0; i < THashTable::kMaxStored; ++i) table.Store(uint32_t(i), 1);
    EXPECT_THROW(table.Store(0x80000, 1), std::length_error);
    table.Reset();
    EXPECT_EQ(table.Find(0), -1);
    EXPECT_EQ(table.Find(THashTable::kMaxStored - 1), -1);
}

TEST(GifEncoders, HandComputedCodeStreams) {
    struct Case {
        const char* name;
        bool rle;
        int bits, width, height;
        Bytes pixels;
        Bytes expected;
    };
    const std::vector<Case> cases{
        // Codes clear 4, 0, 6 (the pair 0 0), 0, end 5 at 3, 3, 3, 3 and 4 bits.
        {"2x2 zeros, LZW", false, 1, 2, 2, {0, 0, 0, 0}, {0x02, 0x02, 0x84, 0x51, 0x00}},
        // The run coder says the same: pixel 0, the run of two, the last pixel.
        {"2x2 zeros, RLE", true, 1, 2, 2, {0, 0, 0, 0}, {0x02, 0x02, 0x84, 0x51, 0x00}},
        // Clear 256, 65, end 257, nine bits each.
        {"one pixel at 8 bits", false, 8, 1, 1, {65}, {0x08, 0x04, 0x00, 0x83, 0x04, 0x04, 0x00}},
        // No pixels: the end code alone, no clear code before it.
        {"empty frame", false, 2, 0, 0, {}, {0x02, 0x01, 0x05, 0x00}},
        {"empty frame, RLE", true, 2, 0, 0, {}, {0x02, 0x01, 0x05, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes out = c.rle ? Encode(TRLEEncoder(), c.bits, c.width, c.height, c.pixels)
                                : Encode(TLZWEncoder(), c.bits, c.width, c.height, c.pixels);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(GifEncoders, PixelsOutsideTheColourCountAreRefused) {
    for (bool rle : {false, true}) {
        SCOPED_TRACE(rle);
        MemoryStream stream;
        Bytes bad(1000);
        for (size_t i = 0; i < bad.size(); ++i) bad[i] = static_cast<uint8_t>(i / 3 % 3);
        bad[700] = 3;
        std::unique_ptr<TGIFEncoder> encoder;
        if (rle)
            encoder = std::make_unique<TRLEEncoder>();
        else
            encoder = std::make_unique<TLZWEncoder>();
        EXPECT_EQ(test::ErrorOf([&] { encoder->Encode(stream, 2, 100, 10, false, bad, 3); }),
                  "Color not in color table");
        // What was encoded so far is written as whole sub-blocks, with no terminator.
        const Bytes& out = stream.Bytes();
        ASSERT_GT(out.size(), 2u);
        EXPECT_EQ(out[0], 2);
        size_t offset = 1;
        while (offset < out.size() && out[offset] != 0) offset += 1u + out[offset];
        EXPECT_EQ(offset, out.size());
    }
}

TEST(GifEncoders, LzwClearsInsteadOfDefiningCode4095) {
    const Bytes pixels = MakePixels(Content::Random, 200, 100, 8, 11);
    const test::CodeStream codes = test::ReadCodes(Encode(TLZWEncoder(), 8, 200, 100, pixels), 0);
    std::vector<size_t> clears;
    for (size_t i = 0; i < codes.codes.size(); ++i)
        if (codes.codes[i] == 256) clears.push_back(i);
    ASSERT_GE(clears.size(), 3u);
    EXPECT_EQ(clears[0], 0u);
    // Between clears: one code per entry 258..4094 and the code before the clear.
    EXPECT_EQ(clears[1] - clears[0] - 1, 4094u - 258u + 2u);
    EXPECT_EQ(codes.widths[clears[1]], 12);
    EXPECT_EQ(codes.widths[clears[1] + 1], 9);
}

// A stream whose writes fail once it holds `limit` bytes, as a full disk does.
class FailingStream : public MemoryStream {
public:
    explicit FailingStream(size_t limit) : limit_(limit) {}
    void Write(const void* buffer, size_t count) override {
        if (static_cast<size_t>(Size()) + count > limit_) throw std::runtime_error("disk full");
        MemoryStream::Write(buffer, count);
    }

private:
    size_t limit_;
};

// The LZW encoder writes what a plain dictionary encoder writes, byte for byte: the same codes at
// the same widths, a clear code where code 4095 would be defined, in sub-blocks of 255 bytes.
// The frames, of every depth, go one after another through the one table the thread keeps, one
// of them refused half-way and one whose stream fails half-way.
TEST(GifEncoders, LzwWritesWhatAPlainDictionaryEncoderWritesFrameAfterFrame) {
    enum class Ending { Whole, Refused, WriteFails };
    const struct {
        int bits, width, height;
        Content content;
        bool interlaced;
        Ending ending;
    } frames[] = {
        {8, 300, 200, Content::Random, false, Ending::Whole},  // the table fills several times
        {8, 100, 100, Content::Random, false, Ending::Refused},
        {2, 57, 41, Content::Runs, false, Ending::Whole},
        {5, 48, 48, Content::Random, true, Ending::Whole},
        {8, 200, 100, Content::Random, false, Ending::WriteFails},
        {1, 200, 100, Content::Random, false, Ending::Whole},
        {8, 120, 90, Content::Runs, true, Ending::Whole},
        {4, 1, 30, Content::Random, false, Ending::Whole},  // one pixel wide
        {3, 64, 64, Content::OneColour, false, Ending::Whole},
        {7, 250, 160, Content::Random, false, Ending::Whole},
        {6, 100, 100, Content::Runs, false, Ending::Whole},
    };
    unsigned seed = 20;
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << f.bits << " bits, " << f.width << " x " << f.height);
        Bytes pixels = MakePixels(f.content, f.width, f.height, f.bits, ++seed);
        if (f.ending == Ending::Refused) {
            // A value past the colours near the end: the encoder stops there and leaves the
            // cells it stored so far behind.
            for (uint8_t& p : pixels) p = static_cast<uint8_t>(p % 200);
            pixels[pixels.size() - 10] = 250;
            MemoryStream stream;
            EXPECT_EQ(test::ErrorOf([&] { TLZWEncoder().Encode(stream, 8, f.width, f.height, false, pixels, 200); }),
                      "Color not in color table");
            continue;
        }
        if (f.ending == Ending::WriteFails) {
            // The stream fails in the middle of the pixels, with cells stored since the last
            // clear code.
            FailingStream stream(3000);
            EXPECT_THROW(TLZWEncoder().Encode(stream, 8, f.width, f.height, false, pixels, 256), std::runtime_error);
            continue;
        }
        const int minCode = std::max(f.bits, 2);
        Bytes expected{static_cast<uint8_t>(minCode)};
        const Bytes ordered = f.interlaced ? test::InterlaceRows(pixels, f.width, f.height) : pixels;
        test::PutSubBlocks(expected, test::LzwEncode(ordered, {.minCodeSize = minCode, .largestCode = 4094}));
        EXPECT_EQ(Encode(TLZWEncoder(), f.bits, f.width, f.height, pixels, f.interlaced, 1 << f.bits), expected);
    }
}

TEST(GifEncoders, RleSendsGrowingRunsForOneColour) {
    const Bytes pixels(100 * 100, 2);
    const test::CodeStream codes = test::ReadCodes(Encode(TRLEEncoder(), 2, 100, 100, pixels, false, 4), 0);
    ASSERT_GE(codes.codes.size(), 5u);
    EXPECT_EQ(codes.codes[0], 4);  // clear
    EXPECT_EQ(codes.codes[1], 2);  // the pixel
    EXPECT_EQ(codes.codes[2], 6);  // a run of 2
    EXPECT_EQ(codes.codes[3], 7);  // a run of 3
    EXPECT_EQ(codes.codes[4], 8);
    EXPECT_LT(codes.codes.size(), 200u);
    EXPECT_EQ(codes.codes.back(), 5);
}

// A frame of one row per value: giflib reading the stream without the interlace flag gives the
// rows in the order they were written.
TEST(GifEncoders, InterlacedFramesWriteEveryRowInPassOrder) {
    const std::vector<std::vector<uint8_t>> orders{{0},          {0, 1},          {0, 2, 1},
                                                   {0, 2, 1, 3}, {0, 4, 2, 1, 3}, {0, 8, 4, 2, 6, 1, 3, 5, 7}};
    for (bool rle : {false, true})
        for (const auto& order : orders) {
            const int height = static_cast<int>(order.size());
            SCOPED_TRACE(testing::Message() << "rle " << rle << " height " << height);
            auto image = test::NewImage(3, height, test::DistinctColours(16));
            image->FrameEncoding = rle ? 1 : 0;
            Bytes pixels;
            for (int y = 0; y < height; ++y) pixels.insert(pixels.end(), 3, static_cast<uint8_t>(y));
            TGIFSubImage& frame = test::AddFrame(*image, 0, 0, 3, height, pixels);
            frame.ImageDescriptor.PackedFields = 0x40;
            Bytes file = test::SaveGif(*image);
            // Read normally, the rows come back in place.
            test::GiflibResult normal = test::GiflibDecode(file);
            ASSERT_EQ(normal.error, 0);
            EXPECT_EQ(normal.rasters.at(0), pixels);
            const size_t descriptor = test::FirstImageData(file) - 1;
            ASSERT_EQ(file[descriptor] & 0x40, 0x40);
            file[descriptor] &= ~0x40;
            Bytes stored;
            for (uint8_t row : order) stored.insert(stored.end(), 3, row);
            EXPECT_EQ(test::GiflibDecode(file).rasters.at(0), stored);
        }
}

TEST(GifEncoders, RoundTripThroughGiflibAndQt) {
    for (bool rle : {false, true})
        for (int bits = 1; bits <= 8; ++bits)
            for (bool interlaced : {false, true})
                for (Content content : {Content::Random, Content::Runs, Content::OneColour}) {
                    SCOPED_TRACE(testing::Message() << "rle " << rle << " bits " << bits << " interlaced " << interlaced
                                                    << " content " << int(content));
                    const int width = bits == 8 ? 160 : 57, height = bits == 8 ? 120 : 41;
                    const std::vector<uint32_t> colors = test::DistinctColours(1 << bits);
                    auto image = test::NewImage(width, height, colors);
                    image->FrameEncoding = rle ? 1 : 0;
                    const Bytes pixels = MakePixels(content, width, height, bits, static_cast<unsigned>(bits));
                    TGIFSubImage& frame = test::AddFrame(*image, 0, 0, width, height, pixels);
                    if (interlaced) frame.ImageDescriptor.PackedFields = 0x40;
                    const Bytes file = test::SaveGif(*image);

                    const test::GiflibResult giflib = test::GiflibDecode(file);
                    ASSERT_EQ(giflib.error, 0);
                    ASSERT_EQ(giflib.rasters.size(), 1u);
                    EXPECT_EQ(giflib.rasters[0], pixels);

                    const std::vector<QImage> qt = test::QtFrames(file);
                    ASSERT_EQ(qt.size(), 1u);
                    ASSERT_EQ(qt[0].size(), QSize(width, height));
                    int wrong = 0;
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x)
                            if ((qt[0].pixel(x, y) & 0xFFFFFF) != colors[pixels[size_t(y * width + x)]]) ++wrong;
                    EXPECT_EQ(wrong, 0);
                }
}

TEST(GifEncoders, RleOutputIsReadBackByThisUnitAcrossTableResets) {
    // Long runs and short ones of many values, in a frame big enough to fill the table.
    for (int bits : {2, 4, 8}) {
        SCOPED_TRACE(bits);
        auto image = test::NewImage(400, 300, test::DistinctColours(1 << bits));
        image->FrameEncoding = 1;
        const Bytes pixels = MakePixels(Content::Runs, 400, 300, bits, 99);
        test::AddFrame(*image, 0, 0, 400, 300, pixels);
        TGIFImage back;
        test::LoadLog log;
        test::LoadGif(back, test::SaveGif(*image), &log);
        EXPECT_TRUE(log.warnings.empty());
        EXPECT_EQ(back.Images.Items(0).Data, pixels);
    }
}

}  // namespace
}  // namespace glimora
