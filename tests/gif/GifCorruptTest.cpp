// Damaged files: every cut and many changed bytes of a file that uses every kind of block either
// load or raise a GIFException; nothing reads outside the data (the test build runs under the
// address and undefined-behaviour sanitizers).

#include <gtest/gtest.h>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"

namespace glimora {
namespace {

using test::Bytes;
using test::GifBuilder;

Bytes EveryBlock() {
    Bytes pixels(6 * 5);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) % 5);
    GifBuilder builder;
    builder.Header(8, 6, test::DistinctColours(8), 3)
        .Loop(2)
        .Raw({0x21, 0x01, 12, 0, 0, 0, 0, 8, 0, 6, 0, 4, 4, 1, 0, 3, 'a', 'b', 'c', 0})
        .Raw({0x21, 0xFF, 11, 'X', 'M', 'P', ' ', 'D', 'a', 't', 'a', 'X', 'M', 'P', 2, 1, 2, 0})
        .Frame({.left = 1,
                .top = 1,
                .width = 6,
                .height = 5,
                .pixels = pixels,
                .gce = true,
                .disposal = 2,
                .transparent = 4,
                .lzw = {.minCodeSize = 3},
                .blockSize = 7})
        .Frame({.width = 8,
                .height = 6,
                .interlaced = true,
                .localColors = test::DistinctColours(4),
                .pixels = Bytes(48, 3),
                .gce = true,
                .disposal = 3,
                .lzw = {.minCodeSize = 2}})
        .Comment("end")
        .Trailer();
    return builder.Build();
}

// Loads and paints every frame; only GIFExceptions may come out.
void Exercise(const Bytes& file) {
    TGIFImage image;
    image.WarningEvent = [](GIFPersistent*, int, const std::string&) {};
    try {
        test::LoadGif(image, file);
    } catch (const GIFException&) {
    }
    if (image.GetEmpty() || image.GetWidth() > 512 || image.GetHeight() > 512) return;
    gfx::Bitmap target(std::max(image.GetWidth(), 1), std::max(image.GetHeight(), 1));
    gfx::Canvas canvas(target);
    image.DrawFrames(canvas, image.Images.Items(0).FrameRect());
    for (int i = 0; i < image.Images.Count(); ++i) image.PaintFrame(i);
}

TEST(GifCorrupt, ZeroWidthInterlacedFrameLoadsWithoutPixels) {
    // A 0 × 255 screen without colour table; an unknown extension; a stray byte taken as the
    // separator of an interlaced descriptor of width 0, which takes the screen's 0 × 255; then a
    // minimum code size and the end of the file. Found by fuzzing: the de-interlacer copied rows
    // of a frame that has no pixels.
    const Bytes file{0x47, 0x49, 0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x72, 0x72, 0x00, 0x21,
                     0x00, 0x00, 0x01, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0xbb, 0x7d, 0x03};
    TGIFImage image;
    test::LoadLog log;
    test::LoadGif(image, file, &log);
    EXPECT_EQ(log.warnings, (std::vector<std::string>{"Unknown extension type", "Invalid extension introducer",
                                                      "Image exceeds Logical Screen size"}));
    ASSERT_EQ(image.Images.Count(), 1);
    EXPECT_TRUE(image.Images.Items(0).IsEmpty());
    EXPECT_TRUE(image.Images.Items(0).Interlaced());
    Exercise(file);
}

TEST(GifCorrupt, EveryCutLoadsOrRaises) {
    const Bytes file = EveryBlock();
    {
        TGIFImage image;
        test::LoadLog log;
        test::LoadGif(image, file, &log);
        ASSERT_EQ(image.Images.Count(), 3);
        EXPECT_TRUE(log.warnings.empty());
    }
    for (size_t cut = 0; cut <= file.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_NO_THROW(Exercise(Bytes(file.begin(), file.begin() + static_cast<ptrdiff_t>(cut))));
    }
}

TEST(GifCorrupt, ChangedBytesLoadOrRaise) {
    const Bytes file = EveryBlock();
    for (size_t i = 0; i < file.size(); ++i)
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(file[i] ^ 0x55), uint8_t(file[i] + 1)}) {
            Bytes changed = file;
            changed[i] = value;
            SCOPED_TRACE(testing::Message() << "byte " << i << " = " << int(value));
            EXPECT_NO_THROW(Exercise(changed));
        }
}

}  // namespace
}  // namespace glimora
