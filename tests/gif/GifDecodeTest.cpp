// Frames and LZW decoding, against giflib's reading of the same files.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"
#include "gif/gifWriteSupport.h"
#include "platform/media/mediaError.h"

namespace glimora {
namespace {

using test::Bytes;
using test::FrameSpec;
using test::GifBuilder;
using Warnings = std::vector<std::string>;

// Noise, which fills the code table, mixed with runs, which give codes equal to the next free
// code (the string-plus-its-first-pixel case).
Bytes Pixels(int width, int height, int bits, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    const int colors = 1 << bits;
    for (size_t i = 0; i < pixels.size();) {
        const uint8_t value = static_cast<uint8_t>(rng() % static_cast<unsigned>(colors));
        // One draw in eight starts a run of 1 to 40 copies of the same value; otherwise the value
        // fills a single pixel. The inner loop stops at the end of the buffer, so the last run may
        // be cut short.
        const size_t run = (rng() % 8 == 0) ? 1 + rng() % 40 : 1;
        for (size_t k = 0; k < run && i < pixels.size(); ++k) pixels[i++] = value;
    }
    return pixels;
}

// Builds every combination of 8 bit depths, both interlacing modes, three sub-block sizes and
// three clear-code modes. Each file holds a full 160 × 150 frame followed by a 31 × 9 frame with
// the opposite interlacing. Both frames are checked against giflib's rasters.
TEST(GifDecode, MatchesGiflibOverAMatrixOfFiles) {
    int files = 0;
    for (int bits = 1; bits <= 8; ++bits)
        for (bool interlaced : {false, true})
            for (int blockSize : {1, 2, 255})
                for (int table : {0, 1, 2}) {  // clear when full, deferred clear, extra clear codes
                    SCOPED_TRACE(testing::Message() << "bits " << bits << " interlaced " << interlaced << " blocks "
                                                    << blockSize << " table " << table);
                    const int width = 160, height = 150;
                    // For 1-bit pixels the minimum code size is raised to 2, so depths 1 and 2
                    // share a code size but not pixel values. The seed bits * 100 + table gives
                    // each depth and mode its own pixels. Those pixels repeat across interlacing
                    // and block size.
                    FrameSpec frame{.width = width,
                                    .height = height,
                                    .interlaced = interlaced,
                                    .pixels = Pixels(width, height, bits, static_cast<unsigned>(bits * 100 + table)),
                                    .lzw = {.minCodeSize = std::max(2, bits),
                                            .deferredClear = table == 1,
                                            .clearEvery = table == 2 ? 997 : 0},
                                    .blockSize = blockSize};
                    FrameSpec second = frame;
                    second.interlaced = !interlaced;
                    second.width = 31;
                    second.height = 9;
                    second.pixels = Pixels(31, 9, bits, 7);
                    const Bytes file = GifBuilder()
                                           .Header(width, height, test::DistinctColours(1 << bits))
                                           .Frame(frame)
                                           .Frame(second)
                                           .Trailer()
                                           .Build();

                    // giflib must read the file cleanly and find both frames before its rasters
                    // are used as the expected data. Otherwise a fault in the builder would look
                    // like a decoder fault.
                    const test::GiflibResult oracle = test::GiflibDecode(file);
                    ASSERT_EQ(oracle.error, 0);
                    ASSERT_EQ(oracle.rasters.size(), 2u);
                    TGIFImage image;
                    test::LoadLog log;
                    test::LoadGif(image, file, &log);
                    // Both frames lie at 0,0 inside the 160 × 150 screen, so loading raises no
                    // warning.
                    EXPECT_TRUE(log.warnings.empty());
                    ASSERT_EQ(image.Images.Count(), 2);
                    EXPECT_EQ(image.Images.Items(0).Data, oracle.rasters[0]);
                    // The first frame is also compared with the pixels it was built from. This
                    // checks the encoder and giflib together, not only their agreement.
                    EXPECT_EQ(image.Images.Items(0).Data, frame.pixels);
                    EXPECT_EQ(image.Images.Items(1).Data, oracle.rasters[1]);
                    ++files;
                }
    // Any failed ASSERT leaves the test before this line. This count therefore checks that the
    // loops covered all 8 × 2 × 3 × 3 = 144 combinations.
    EXPECT_EQ(files, 8 * 2 * 3 * 3);
}

TEST(GifDecode, ClearCodeFirstAndMinimumCodeSizeOne) {
    // A stream that starts without a clear code, and one with a minimum code size of 1.
    const Bytes pixels{1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1};
    // The first stream uses minimum code size 2 and has no leading clear code. The second uses
    // code size 1, where codes start 2 bits wide with clear code 2 and end code 3. The two-colour
    // palette keeps the pixel values at 0 and 1.
    for (auto [minSize, leadingClear] : {std::pair{2, false}, std::pair{1, true}}) {
        const Bytes file = GifBuilder()
                               .Header(4, 3, {0, 0xFFFFFF})
                               .Frame({.width = 4,
                                       .height = 3,
                                       .pixels = pixels,
                                       .lzw = {.minCodeSize = minSize, .leadingClear = leadingClear}})
                               .Trailer()
                               .Build();
        TGIFImage image;
        test::LoadGif(image, file);
        EXPECT_EQ(image.Images.Items(0).Data, pixels) << minSize;
        const test::GiflibResult oracle = test::GiflibDecode(file);
        ASSERT_EQ(oracle.error, 0);
        EXPECT_EQ(oracle.rasters[0], pixels) << minSize;
    }
}

// The heights sit around the interlace pass boundaries (rows 0 mod 8, 4 mod 8, 2 mod 4, 1 mod 2).
// Some passes hold no row at all: height 1 has only row 0 in the first pass, and height 3 has no
// row in the second pass.
TEST(GifDecode, InterlacedFramesFillEveryRowOnce) {
    for (int height : {1, 2, 3, 5, 9, 17}) {
        Bytes pixels;
        // Row y is filled with the value y + 1. A row that lands in the wrong place, or is written
        // twice, then shows a wrong value.
        for (int y = 0; y < height; ++y) pixels.insert(pixels.end(), 3, static_cast<uint8_t>(y + 1));
        const Bytes file =
            GifBuilder()
                .Header(3, height, test::DistinctColours(32))
                .Frame({.width = 3, .height = height, .interlaced = true, .pixels = pixels, .lzw = {.minCodeSize = 5}})
                .Trailer()
                .Build();
        TGIFImage image;
        test::LoadGif(image, file);
        EXPECT_EQ(image.Images.Items(0).Data, pixels) << height;
    }
}

// A stream that sets the stop flag once a read has passed `trigger`, and keeps the furthest
// point read.
class FlaggingStream : public SpanStream {
public:
    FlaggingStream(const Bytes& bytes, int64_t trigger, std::atomic<bool>& flag)
        : SpanStream(bytes), trigger_(trigger), flag_(flag) {}
    // The flag is set after the read that passes the trigger has returned. The loader therefore
    // sees the stop only at its next check, not within this read.
    size_t Read(void* buffer, size_t count) override {
        const size_t read = SpanStream::Read(buffer, count);
        // Position() after the read is the end of the bytes just read. furthest_ thus records the
        // furthest byte the loader has touched, which is checked against the bounds below.
        furthest_ = std::max(furthest_, Position());
        if (Position() > trigger_) flag_ = true;
        return read;
    }
    int64_t Furthest() const { return furthest_; }

private:
    int64_t trigger_;
    std::atomic<bool>& flag_;
    int64_t furthest_ = 0;
};

// A stop asked while a large frame's data is read ends the loading with DecodingStopped at the
// next sub-block, the frame unfinished; asked as its last sub-block is read, before an
// interlaced frame's rows are put in place, and before the next frame of a plain one.
TEST(GifDecode, AStopAskedEndsTheLoadingWithinAFrame) {
    for (const bool interlaced : {false, true}) {
        const FrameSpec big{.width = 512,
                            .height = 512,
                            .interlaced = interlaced,
                            .pixels = Pixels(512, 512, 8, 3),
                            .lzw = {.minCodeSize = 8}};
        const FrameSpec small{.width = 4, .height = 4, .pixels = Bytes(16, 1), .lzw = {.minCodeSize = 2}};
        GifBuilder builder;
        builder.Header(512, 512, test::DistinctColours(256));
        // Build() here returns the bytes written so far. Its size after the header is the offset
        // where the big frame starts, and its size after the big frame is where the small frame
        // starts.
        const int64_t dataStart = int64_t(builder.Build().size());
        builder.Frame(big);
        const int64_t frameEnd = int64_t(builder.Build().size());
        const Bytes file = builder.Frame(small).Trailer().Build();
        const struct {
            const char* name;
            int64_t trigger;
            int frames;  // read before the stop
        } cases[] = {
            {"in the middle of the data", (dataStart + frameEnd) / 2, 0},
            // The byte before the terminator: the last sub-block is read in full.
            {"as the last of the data is read", frameEnd - 2, interlaced ? 0 : 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : ""));
            std::atomic<bool> stop{false};
            FlaggingStream stream(file, c.trigger, stop);
            TGIFImage image;
            // The image reads this flag while loading. The stream and the atomic must outlive the
            // LoadFromStream call, which the loop scope ensures.
            image.Stop = &stop;
            EXPECT_THROW(image.LoadFromStream(stream), DecodingStopped);
            // A sub-block is at most 256 bytes, so a stop seen within about one sub-block keeps
            // the reads under trigger + 300. In the second case, frameEnd - 2 + 300 is greater
            // than frameEnd + 1, so the bound becomes frameEnd: no byte of the small frame is
            // read.
            EXPECT_LT(stream.Furthest(), std::min(c.trigger + 300, frameEnd + 1));
            EXPECT_EQ(image.Images.Count(), c.frames);
        }
    }
}

TEST(GifDecode, ExtraCodesAcrossSubBlocksDoNotSwallowTheNextFrame) {
    // The first frame's data holds 400 pixels for a 2 × 2 frame, in sub-blocks of 2 bytes.
    Bytes many(400);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint8_t>(i % 3);
    Bytes file = GifBuilder().Header(2, 2, {0, 0xFF, 0xFF00, 0xFF0000}).Build();
    test::GifBuilder frame;
    // A 2 × 2 descriptor at 0,0 with no local table, followed by the minimum code size 2. The LZW
    // data comes next as separate raw bytes.
    frame.Raw({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2});
    Bytes data;
    // 400 pixels cut into 2-byte sub-blocks. The frame keeps the first four (i % 3 gives 0, 1, 2,
    // 0). The remaining sub-blocks must be skipped up to their terminator so that the next
    // descriptor is found.
    test::PutSubBlocks(data, test::LzwEncode(many, {.minCodeSize = 2}), 2);
    frame.Raw(data).Frame({.width = 2, .height = 2, .pixels = {3, 3, 3, 1}, .lzw = {.minCodeSize = 2}}).Trailer();
    const Bytes tail = frame.Build();
    file.insert(file.end(), tail.begin(), tail.end());

    TGIFImage image;
    test::LoadLog log;
    test::LoadGif(image, file, &log);
    // Surplus pixels beyond a frame's size raise no warning.
    EXPECT_TRUE(log.warnings.empty());
    ASSERT_EQ(image.Images.Count(), 2);
    EXPECT_EQ(image.Images.Items(0).Data, (Bytes{0, 1, 2, 0}));
    EXPECT_EQ(image.Images.Items(1).Data, (Bytes{3, 3, 3, 1}));
}

// Eight pixels are encoded for a 4 × 4 frame. The missing eight take the fill value: 0 when
// opaque, or transparent index 3 when a control block sets one.
TEST(GifDecode, DataEndingEarlyKeepsTheFillValue) {
    const Bytes half{1, 2, 1, 2, 1, 2, 1, 2};
    struct Case {
        const char* name;
        int transparent;
        bool cutFile;  // the file ends inside a sub-block
        uint8_t fill;
    };
    for (const Case& c : {Case{"end code, opaque", -1, false, 0}, Case{"end code, transparent", 3, false, 3},
                          Case{"file cut, transparent", 3, true, 3}}) {
        SCOPED_TRACE(c.name);
        GifBuilder builder;
        builder.Header(4, 4, {0, 0xFF, 0xFF00, 0xFF0000});
        if (c.transparent >= 0) builder.Gce(0, 0, c.transparent);
        builder.Raw({0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0, 2});
        Bytes data;
        test::PutSubBlocks(data, test::LzwEncode(half, {.minCodeSize = 2}));
        // With minimum code size 2, codes are 3 bits wide. The single byte left holds the clear
        // code 4 and the first pixel, 1, in 6 bits, so only one pixel decodes.
        if (c.cutFile) data.resize(data.size() - 3);  // loses the terminator and two data bytes
        builder.Raw(data);
        if (!c.cutFile) builder.Trailer();

        TGIFImage image;
        test::LoadLog log;
        test::LoadGif(image, builder.Build(), &log);
        ASSERT_EQ(image.Images.Count(), 1);
        const Bytes& pixels = image.Images.Items(0).Data;
        // Cut, one byte of codes is left: the clear code and the first pixel.
        const size_t decoded = c.cutFile ? 1 : half.size();
        Bytes expected(16, c.fill);
        std::copy_n(half.begin(), decoded, expected.begin());
        EXPECT_EQ(pixels, expected);
        // An end code arriving before the frame is full is not warned about. Only a file that ends
        // inside the data gives a warning.
        EXPECT_EQ(log.warnings, c.cutFile ? Warnings{"Premature end of data"} : Warnings{});
    }
}

TEST(GifDecode, MalformedDataEndsWithAWarningOrAnError) {
    struct Case {
        const char* name;
        Bytes data;  // after the descriptor: code size byte, sub-blocks
        Warnings warnings;
    };
    // Each pair is a code and its width in bits. The minimum code size byte comes first, because
    // the descriptor written below omits it.
    auto withCodes = [](int size, const std::vector<std::pair<int, int>>& codes) {
        Bytes data{static_cast<uint8_t>(size)};
        test::PutSubBlocks(data, test::PackCodes(codes));
        return data;
    };
    // Each case holds back only the first frame. The second frame must still load with its own
    // pixels, so after an error the rest of the first frame's sub-blocks are skipped to their
    // terminator.
    const Case cases[] = {
        {"minimum code size 0", withCodes(0, {{1, 2}, {0, 2}}), {"Invalid GIF data"}},
        {"minimum code size 9", withCodes(9, {{512, 10}, {3, 10}}), {"Invalid GIF data"}},
        {"minimum code size 12", withCodes(12, {{4096, 13}}), {"Invalid GIF data"}},
        {"minimum code size 255", withCodes(255, {{0, 8}}), {"Invalid GIF data"}},
        // A clear code, then the next free code: a table entry that would name itself.
        {"cyclic table", withCodes(2, {{4, 3}, {6, 3}, {6, 3}, {6, 3}, {5, 3}}), {"Invalid GIF data"}},
        {"end code right after a clear", withCodes(2, {{4, 3}, {5, 3}}), {"Invalid GIF data"}},
        {"code past the table", withCodes(2, {{4, 3}, {1, 3}, {7, 3}, {5, 3}}), {"Invalid GIF data"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file =
            GifBuilder()
                .Header(4, 2, {0, 0xFF, 0xFF00, 0xFF0000})
                .Raw({0x2C, 0, 0, 0, 0, 4, 0, 2, 0, 0})
                .Raw(c.data)
                .Frame({.width = 4, .height = 2, .pixels = {1, 2, 3, 0, 0, 3, 2, 1}, .lzw = {.minCodeSize = 2}})
                .Trailer()
                .Build();
        TGIFImage image;
        test::LoadLog log;
        test::LoadGif(image, file, &log);
        EXPECT_EQ(log.warnings, c.warnings);
        ASSERT_EQ(image.Images.Count(), 2);
        EXPECT_EQ(image.Images.Items(1).Data, (Bytes{1, 2, 3, 0, 0, 3, 2, 1}));
    }
}

TEST(GifDecode, HugeFramesAreRefused) {
    // The screen is only 10 × 10, yet each size is refused with an exception rather than a
    // warning. 9000 × 9000 is 81,000,000 pixels, more than the 8192 × 8192 frame that the budget
    // test finds equal to kMaxGIFPixels.
    for (auto [w, h] : {std::pair{65535, 65535}, std::pair{16385, 1}, std::pair{9000, 9000}}) {
        const Bytes file = GifBuilder()
                               .Header(10, 10, {0, 0xFF})
                               .Raw({0x2C, 0, 0, 0, 0, uint8_t(w & 0xFF), uint8_t(w >> 8), uint8_t(h & 0xFF),
                                     uint8_t(h >> 8), 0, 2, 0})
                               .Trailer()
                               .Build();
        TGIFImage image;
        try {
            test::LoadGif(image, file);
            ADD_FAILURE() << "loaded " << w << " x " << h;
        } catch (const GIFException& e) {
            EXPECT_STREQ(e.what(), "Image too large");
        }
    }
}

TEST(GifDecode, ZeroSizedDescriptorTakesTheScreenSize) {
    // Six pixels fill exactly the 3 × 2 screen that a 0 × 0 descriptor takes on. The leading 2 in
    // data is the minimum code size.
    const Bytes pixels(6, 1);
    Bytes data{2};
    test::PutSubBlocks(data, test::LzwEncode(pixels, {.minCodeSize = 2}));
    const Bytes file =
        GifBuilder().Header(3, 2, {0, 0xFF}).Raw({0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Raw(data).Trailer().Build();
    TGIFImage image;
    test::LoadLog log;
    test::LoadGif(image, file, &log);
    // Even though the frame ends up the same size as the screen, the replaced 0 × 0 descriptor
    // still raises this warning.
    EXPECT_EQ(log.warnings, (Warnings{"Image exceeds Logical Screen size"}));
    EXPECT_EQ(image.Images.Items(0).FrameRect(), (gfx::Rect{0, 0, 3, 2}));
    EXPECT_EQ(image.Images.Items(0).Data, pixels);
}

TEST(GifDecode, FramesKeepOnlyWhatLiesOnTheLogicalScreen) {
    // A 6 × 5 frame of distinct pixels at different places on a 4 × 3 screen; each keeps the
    // part of its pixels the screen shows, giflib's full raster cut to it.
    Bytes pixels(30);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i + 1);
    struct Case {
        int left, top;
        bool interlaced;
        gfx::Rect kept;  // on the screen
    };
    // kept is left, top, right, bottom on the screen. For the frame at 2,1, the screen point 2,1
    // maps to pixels[(1 - 1) * 6 + 2 - 2], the first pixel. A frame starting at the screen's right
    // edge (4,0) or below it (0,3) keeps nothing.
    const Case cases[] = {{0, 0, false, {0, 0, 4, 3}},
                          {2, 1, false, {2, 1, 4, 3}},
                          {0, 0, true, {0, 0, 4, 3}},
                          {3, 0, true, {3, 0, 4, 3}},
                          {1, 2, false, {1, 2, 4, 3}},
                          {4, 0, false, {}},
                          {0, 3, true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << (c.interlaced ? " interlaced" : ""));
        const Bytes file = GifBuilder()
                               .Header(4, 3, test::DistinctColours(32))
                               .Frame({.left = c.left,
                                       .top = c.top,
                                       .width = 6,
                                       .height = 5,
                                       .interlaced = c.interlaced,
                                       .pixels = pixels,
                                       .lzw = {.minCodeSize = 5}})
                               .Frame({.width = 1, .height = 1, .pixels = {7}, .lzw = {.minCodeSize = 5}})
                               .Trailer()
                               .Build();
        TGIFImage image;
        test::LoadLog log;
        test::LoadGif(image, file, &log);
        // A 6 × 5 frame never fits a 4 × 3 screen, so every case warns, including those that keep
        // nothing.
        EXPECT_EQ(log.warnings, Warnings{"Image exceeds Logical Screen size"});
        ASSERT_EQ(image.Images.Count(), 2);
        const TGIFSubImage& frame = image.Images.Items(0);
        EXPECT_EQ(frame.BoundsRect(), c.kept);
        Bytes expected;
        for (int y = c.kept.top; y < c.kept.bottom; ++y)
            for (int x = c.kept.left; x < c.kept.right; ++x)
                expected.push_back(pixels[static_cast<size_t>((y - c.top) * 6 + x - c.left)]);
        EXPECT_EQ(frame.Data, expected);
        EXPECT_EQ(frame.IsEmpty(), c.kept.isEmpty());
        // The data is read to its end whatever was kept: the next frame is intact.
        EXPECT_EQ(image.Images.Items(1).Data, Bytes{7});
    }
}

TEST(GifDecode, FramesOfOneFileShareOnePixelBudget) {
    // Frames without data cost only their buffers: an 8192 × 8192 screen holds one full frame,
    // and a further pixel is refused before anything is allocated for it.
    auto file = [](int frames, int lastWidth) {
        GifBuilder builder;
        builder.Header(8192, 8192, {0, 0xFF});
        for (int k = 0; k < frames; ++k) {
            const int width = k == frames - 1 ? lastWidth : 8192;
            const int height = k == frames - 1 && lastWidth != 8192 ? 1 : 8192;
            builder.Raw({0x2C, 0, 0, 0, 0, uint8_t(width & 0xFF), uint8_t(width >> 8), uint8_t(height & 0xFF),
                         uint8_t(height >> 8), 0, 2, 0});
        }
        return builder.Trailer().Build();
    };
    {
        TGIFImage image;
        test::LoadGif(image, file(1, 8192));
        ASSERT_EQ(image.Images.Count(), 1);
        // A single full frame uses exactly the whole budget.
        EXPECT_EQ(image.Images.Items(0).DataSize, kMaxGIFPixels);
    }
    TGIFImage image;
    // 8192 × 8192 plus one 1 × 1 frame exceeds the budget by a single pixel.
    EXPECT_EQ(test::ErrorOf([&] { test::LoadGif(image, file(2, 1)); }), "Image too large");
    // What was read before stays, as for any error.
    EXPECT_EQ(image.Images.Count(), 1);
    // Loading again starts a new budget.
    test::LoadGif(image, file(1, 8192));
    EXPECT_EQ(image.Images.Count(), 1);
}

TEST(GifDecode, AnyByteBeforeADescriptorIsReadAsTheSeparator) {
    // A damaged separator after an extension: the frame is read all the same, and written back
    // with a proper separator.
    const FrameSpec frame{.width = 2, .height = 1, .pixels = {1, 2}, .lzw = {.minCodeSize = 2}};
    Bytes damaged = GifBuilder().Header(2, 1, {0, 0xFF, 0xFF00, 0xFF0000}).Gce(1, 5, -1).Frame(frame).Trailer().Build();
    // 13 bytes of header and screen descriptor, 12 of a four-colour table and 8 of the control
    // block place this index on the descriptor's separator.
    damaged[13 + 12 + 8] = 0x01;
    TGIFImage image;
    test::LoadGif(image, damaged);
    ASSERT_EQ(image.Images.Count(), 1);
    EXPECT_EQ(image.Images.Items(0).Data, (Bytes{1, 2}));
    EXPECT_EQ(image.Images.Items(0).ImageDescriptor.Separator, 0x2C);
    MemoryStream saved;
    image.SaveToStream(saved);
    const test::GiflibResult oracle = test::GiflibDecode(saved.Bytes());
    EXPECT_EQ(oracle.error, 0);
    EXPECT_EQ(oracle.rasters, std::vector<Bytes>{(Bytes{1, 2})});
}

TEST(GifFrame, BoundsPixelsAndCropping) {
    const Bytes file = GifBuilder()
                           .Header(5, 4, {0, 0xFF, 0xFF00, 0xFF0000})
                           .Frame({.width = 5,
                                   .height = 4,
                                   .pixels = {3, 3, 3, 3, 3, 3, 1, 3, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3, 3, 3},
                                   .gce = true,
                                   .transparent = 3,
                                   .lzw = {.minCodeSize = 2}})
                           .Trailer()
                           .Build();
    TGIFImage image;
    Warnings warnings;
    test::LoadGif(image, file);
    // The handler is set after loading, so only warnings from the bound changes below are
    // collected.
    image.WarningEvent = [&](GIFPersistent*, int, const std::string& m) { warnings.push_back(m); };
    TGIFSubImage& frame = image.Images.Items(0);
    EXPECT_EQ(frame.GetPixel(1, 1), 1);
    // The frame is 5 × 4, so column 5 and row 4 are each one past the end.
    EXPECT_THROW(frame.GetPixel(5, 0), GIFException);
    EXPECT_THROW(frame.ScanLine(4), GIFException);

    // Index 3 is transparent. The opaque pixels are 1 at 1,1 and 2 at 2,2, so the crop keeps the 2
    // × 2 square from 1,1 to 3,3.
    frame.CropToOpaque();
    EXPECT_EQ(frame.BoundsRect(), (gfx::Rect{1, 1, 3, 3}));
    EXPECT_EQ(frame.Data, (Bytes{1, 3, 3, 2}));

    // Left 4 plus width 3 reaches 7, past the 5-wide screen, so the screen widens to 7.
    frame.ChangeBounds(4, 1, 3, 2);  // wider: new zero pixels; the screen grows
    EXPECT_EQ(frame.Data, Bytes(6, 0));
    EXPECT_EQ(image.GetWidth(), 7);
    EXPECT_EQ(warnings, (Warnings{"Image width too small for contained frames", "Image exceeds Logical Screen size"}));

    frame.ChangeBounds(0, 0, 2, 2);
    std::fill(frame.Data.begin(), frame.Data.end(), 3);
    frame.CropToOpaque();  // nothing opaque: the frame is emptied, extensions too
    EXPECT_TRUE(frame.IsEmpty());
    EXPECT_EQ(frame.Extensions.Count(), 0);
    EXPECT_FALSE(frame.Transparent);
    // After the frame is emptied it has no data left to ensure, and this call raises.
    EXPECT_THROW(frame.EnsureData(), GIFException);
}

}  // namespace
}  // namespace glimora
