// Frame bitmaps and masks, drawing on a canvas, and the synchronous frame painter.

#include <gtest/gtest.h>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"
#include "gif/gifWriteSupport.h"

namespace glimora {
namespace {

using test::Bytes;
using test::FrameSpec;
using test::GifBuilder;

// Palette shared by most tests: index 0 is black, 1 red, 2 green and 3 blue, which is why kRed,
// kGreen and kBlue stand for the indexes 1, 2 and 3 in the checks below.
const std::vector<uint32_t> kColors{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr gfx::Color kRed = gfx::clRed, kGreen = gfx::clLime, kBlue = gfx::clBlue;

// Returns the image through a unique_ptr so a test can drop it mid-way and check that the painters
// it owns go with it.
std::unique_ptr<TGIFImage> Load(const Bytes& file) {
    auto image = std::make_unique<TGIFImage>();
    test::LoadGif(*image, file);
    return image;
}

// Widths 1, 8, 9 and 17 give mask rows that fit in part of a byte, in exactly one byte, or spill
// into a second or third byte. For width 9, row 0 has index 3 at x = 0, 3 and 6, so only those
// three mask bits are set.
TEST(GifMask, BitsFollowTheTransparentPixels) {
    for (int width : {1, 8, 9, 17}) {
        SCOPED_TRACE(width);
        // Three rows of `width` pixels, filled row-major as y * width + x.
        Bytes pixels(static_cast<size_t>(width) * 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y * width + x)] = (x + y) % 3 == 0 ? 3 : 1;
        auto image = Load(GifBuilder()
                              .Header(width, 3, kColors)
                              .Frame({.width = width,
                                      .height = 3,
                                      .pixels = pixels,
                                      .gce = true,
                                      .transparent = 3,
                                      .lzw = {.minCodeSize = 2}})
                              .Trailer()
                              .Build());
        TGIFSubImage& frame = image->Images.Items(0);
        // Returns true here because some pixels carry the transparent index 3.
        ASSERT_TRUE(frame.EnsureMask());
        const gfx::Bitmap& mask = *frame.Mask;
        ASSERT_EQ(mask.format(), gfx::PixelFormat::Mask1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) EXPECT_EQ(mask.pixelIndex(x, y), (x + y) % 3 == 0 ? 1 : 0) << x << "," << y;
        EXPECT_EQ(mask.scanLine(0)[0] & 0x80, 0x80);  // the leftmost pixel is bit 7
        if (width > 1) {
            // Pixel (0,1) has (0+1) % 3 == 1, so it is opaque and its top bit must be clear.
            EXPECT_EQ(mask.scanLine(1)[0] & 0x80, 0);
        }
        // The bitmap holds the colour indexes with the frame's palette.
        EXPECT_EQ(frame.ObtainBitmap()->pixelIndex(0, 1), 1);
        // Index 1 at (0,1) maps through kColors to red.
        EXPECT_EQ(frame.ObtainBitmap()->pixel(0, 1), kRed);
    }
}

// The control extension names index 3 as transparent, but the pixels hold only 1 and 2, so no mask
// is built.
TEST(GifMask, TransparentFlagWithoutTransparentPixelsMakesNoMask) {
    auto image = Load(
        GifBuilder()
            .Header(2, 1, kColors)
            .Frame(
                {.width = 2, .height = 1, .pixels = {1, 2}, .gce = true, .transparent = 3, .lzw = {.minCodeSize = 2}})
            .Trailer()
            .Build());
    TGIFSubImage& frame = image->Images.Items(0);
    EXPECT_FALSE(frame.EnsureMask());
    const gfx::Bitmap* bitmap = frame.ObtainBitmap();
    // Building the bitmap does not create a mask either when no pixel is transparent.
    EXPECT_FALSE(frame.EnsureMask());
    EXPECT_EQ(frame.ObtainBitmap(), bitmap);  // built only once
}

// Pixel 1 holds index 0, the transparent one. The red fill shows whether the masked draw left the
// target alone.
TEST(GifDraw, MaskedDrawKeepsTheTargetUnderTransparentPixels) {
    auto image = Load(GifBuilder()
                          .Header(3, 1, kColors)
                          .Frame({.width = 3,
                                  .height = 1,
                                  .pixels = {2, 0, 3},
                                  .gce = true,
                                  .transparent = 0,
                                  .lzw = {.minCodeSize = 2}})
                          .Trailer()
                          .Build());
    gfx::Bitmap target(3, 1);
    gfx::Canvas canvas(target);
    canvas.fillRect({0, 0, 3, 1}, kRed);
    // With the third argument true, the mask keeps the red target under pixel 1 while pixels 0 and
    // 2 take green and blue.
    image->Images.Items(0).Draw(canvas, {0, 0, 3, 1}, true, false);
    EXPECT_EQ(target.pixel(0, 0), kGreen);
    EXPECT_EQ(target.pixel(1, 0), kRed);
    EXPECT_EQ(target.pixel(2, 0), kBlue);
    // Not transparent: the pixel shows its colour.
    image->Images.Items(0).Draw(canvas, {0, 0, 3, 1}, false, false);
    // Drawn without the mask, index 0 takes palette entry 0, black.
    EXPECT_EQ(target.pixel(1, 0), gfx::clBlack);
}

// Frame 1 sits at (1,2) in a 4 × 4 screen. Rects here read left, top, right, bottom.
TEST(GifDraw, FitRectScalesAndTilesRepeatAtScreenSteps) {
    auto image =
        Load(GifBuilder()
                 .Header(4, 4, kColors)
                 .Frame({.width = 4, .height = 4, .pixels = Bytes(16, 0), .lzw = {.minCodeSize = 2}})
                 .Frame({.left = 1, .top = 2, .width = 2, .height = 1, .pixels = {1, 2}, .lzw = {.minCodeSize = 2}})
                 .Trailer()
                 .Build());
    TGIFSubImage& frame = image->Images.Items(1);
    // A destination the size of the screen only shifts the frame: (10,20) + (1,2) gives (11,22),
    // and the width 2 and height 1 give the corner (13,23).
    EXPECT_EQ(frame.FitRect({10, 20, 14, 24}), (gfx::Rect{11, 22, 13, 23}));
    // An 8 × 8 destination doubles the 4 × 4 screen, so the frame maps to (2,4)–(6,6).
    EXPECT_EQ(frame.FitRect({0, 0, 8, 8}), (gfx::Rect{2, 4, 6, 6}));

    gfx::Bitmap target(9, 9);
    gfx::Canvas canvas(target);
    // With the fourth argument true, the screen-sized tile repeats every 4 pixels. The frame then
    // lands at x 1 and 5 and y 2 and 6.
    frame.Draw(canvas, {0, 0, 9, 9}, false, true);
    for (int ty : {2, 6})
        for (int tx : {1, 5}) {
            EXPECT_EQ(target.pixel(tx, ty), kRed);
            EXPECT_EQ(target.pixel(tx + 1, ty), kGreen);
        }
    // (3,2) lies beside the frame in the first tile and (1,3) below it, so both keep the new
    // bitmap's black.
    EXPECT_EQ(target.pixel(3, 2), gfx::clBlack);
    EXPECT_EQ(target.pixel(1, 3), gfx::clBlack);
}

// A zero screen makes FitRect empty. Every drawing path below must then leave the target equal to
// a fresh bitmap.
TEST(GifDraw, ZeroScreenDrawsNothing) {
    // A 0 × 0 screen with a 2 × 1 frame.
    auto image = Load(GifBuilder()
                          .Header(0, 0, kColors)
                          .Frame({.width = 2, .height = 1, .pixels = {1, 2}, .lzw = {.minCodeSize = 2}})
                          .Trailer()
                          .Build());
    ASSERT_EQ(image->Images.Count(), 1);
    gfx::Bitmap target(4, 4);
    gfx::Canvas canvas(target);
    TGIFSubImage& frame = image->Images.Items(0);
    EXPECT_TRUE(frame.FitRect({0, 0, 4, 4}).isEmpty());
    frame.Draw(canvas, {0, 0, 4, 4}, false, true);
    image->DrawFrames(canvas, frame.FrameRect());
    image->PaintFrame(0);
    image->Draw(canvas, {0, 0, 4, 4});
    EXPECT_EQ(target, gfx::Bitmap(4, 4));
}

// Index 3 (0x808080) is transparent, so only indexes 1 and 2 are checked against the 6 × 6 × 6
// cube.
TEST(GifDraw, DitheredRenderingUsesTheColourCube) {
    auto image = Load(GifBuilder()
                          .Header(3, 1, {0x000000, 0xFF0000, 0x336699, 0x808080})
                          .Frame({.width = 3,
                                  .height = 1,
                                  .pixels = {1, 2, 3},
                                  .gce = true,
                                  .transparent = 3,
                                  .lzw = {.minCodeSize = 2}})
                          .Trailer()
                          .Build());
    // Asking for dithering makes the frame bitmap use the 216-colour cube instead of the file
    // palette.
    image->PaintOptions = poDither | poTransparent;
    ASSERT_TRUE(image->DitherWanted());
    TGIFSubImage& frame = image->Images.Items(0);
    const gfx::Bitmap* bitmap = frame.ObtainBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->palette().size(), 216);
    // Cube index = r·36 + g·6 + b, with levels in steps of 0x33. 0xFF is level 5, so red is 5·36 =
    // 180.
    EXPECT_EQ(bitmap->pixelIndex(0, 0), 5 * 36);              // pure red lies on the cube
    // 0x33, 0x66 and 0x99 are levels 1, 2 and 3, giving 36 + 12 + 3 = 51.
    EXPECT_EQ(bitmap->pixelIndex(1, 0), 1 * 36 + 2 * 6 + 3);  // so does 0x336699
    // The dithered bitmap is built together with the mask, and pixel 2 (index 3) is masked.
    ASSERT_NE(frame.Mask, nullptr);
    EXPECT_EQ(frame.Mask->pixelIndex(2, 0), 1);
    EXPECT_EQ(image->GetPalette()->size(), 216);
}

// ----- The frame painter

// The target after frames 0..last, painted with frame 0's rectangle.
gfx::Bitmap PaintUpTo(TGIFImage& image, int last) {
    // PaintedFrames yields one target snapshot per frame, so index `last` is the state after
    // frames 0..last.
    return test::PaintedFrames(image, image.Images.Items(0).FrameRect())[static_cast<size_t>(last)];
}

// A 2 × 1 frame of one colour index with a control extension. By default it has disposal 0 and a
// transparent index of -1.
FrameSpec Full(uint8_t index, int disposal = 0, int transparent = -1) {
    return {.width = 2,
            .height = 1,
            .pixels = {index, index},
            .gce = true,
            .disposal = disposal,
            .transparent = transparent,
            .lzw = {.minCodeSize = 2}};
}

// A 1 × 1 frame at the left pixel, used to test how its disposal affects what comes after it.
FrameSpec Left(uint8_t index, int disposal, int transparent = -1) {
    return {.width = 1,
            .height = 1,
            .pixels = {index},
            .gce = true,
            .disposal = disposal,
            .transparent = transparent,
            .lzw = {.minCodeSize = 2}};
}

TEST(GifPainter, TransparentPixelsShowBlackAtFirst) {
    // No frame restores, so the painter draws straight onto the target.
    auto image = Load(
        GifBuilder()
            .Header(2, 1, kColors)
            .Frame(
                {.width = 2, .height = 1, .pixels = {3, 1}, .gce = true, .transparent = 3, .lzw = {.minCodeSize = 2}})
            .Frame(Left(2, 1))
            .Trailer()
            .Build());
    gfx::Bitmap target = PaintUpTo(*image, 0);
    EXPECT_EQ(target.pixel(0, 0), gfx::clBlack);
    EXPECT_EQ(target.pixel(1, 0), kRed);
    target = PaintUpTo(*image, 1);
    EXPECT_EQ(target.pixel(0, 0), kGreen);
}

// Each case paints red over both pixels, then green at the left pixel, then a frame that is fully
// transparent or covers one pixel. Its disposal shows in what remains.
TEST(GifPainter, DisposalMethods) {
    struct Case {
        const char* name;
        std::vector<FrameSpec> frames;
        std::vector<gfx::Color> expected;  // the two pixels after the last frame
    };
    // Background restore turns green into black. Previous restore brings back red. A frame's own
    // disposal is not applied until the next frame comes, so the final blue stays. Code 6 behaves
    // like 1.
    const Case cases[] = {
        {"restore to background", {Full(1), Left(2, 2), Full(3, 0, 3)}, {gfx::clBlack, kRed}},
        {"restore to previous", {Full(1), Left(2, 3), Full(3, 0, 3)}, {kRed, kRed}},
        {"consecutive restore to previous",
         {Full(1),
          Left(2, 3),
          {.left = 1, .width = 1, .height = 1, .pixels = {3}, .gce = true, .disposal = 3, .lzw = {.minCodeSize = 2}}},
         {kRed, kBlue}},
        {"undefined disposal acts as leave in place", {Full(1), Left(2, 6), Full(3, 2, 3)}, {kGreen, kRed}},
        {"leave in place", {Full(1), Left(2, 1), Full(3, 1, 3)}, {kGreen, kRed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifBuilder builder;
        builder.Header(2, 1, kColors);
        for (const FrameSpec& f : c.frames) builder.Frame(f);
        auto image = Load(builder.Trailer().Build());
        const gfx::Bitmap target = PaintUpTo(*image, image->Images.Count() - 1);
        EXPECT_EQ(target.pixel(0, 0), c.expected[0]);
        EXPECT_EQ(target.pixel(1, 0), c.expected[1]);
    }
}

// Frame 1 carries two control extensions, disposal 1 then 2, and only the last one counts.
TEST(GifPainter, TheLastGraphicControlExtensionGivesTheDisposal) {
    auto image = Load(GifBuilder()
                          .Header(2, 1, kColors)
                          .Frame(Full(1))
                          .Gce(1, 0, -1)
                          .Frame(Left(2, 2))  // a second extension, restore to background
                          .Frame(Full(3, 0, 3))
                          .Trailer()
                          .Build());
    ASSERT_EQ(image->Images.Items(1).Extensions.Count(), 2);
    EXPECT_EQ(FrameDisposal(image->Images.Items(1)), 2);
    // The all-transparent frame 2 reveals the black left behind by background restore.
    EXPECT_EQ(PaintUpTo(*image, 2).pixel(0, 0), gfx::clBlack);
}

// The comment block counts as a third item with no pixels. Frame 0 restores to background, so the
// result after frame 1 is green then black.
TEST(GifPainter, EmptyFramesAndRepeatsChangeNothing) {
    auto image =
        Load(GifBuilder().Header(2, 1, kColors).Frame(Full(1, 2)).Frame(Left(2, 1)).Comment("last").Trailer().Build());
    ASSERT_EQ(image->Images.Count(), 3);
    gfx::Bitmap target(2, 1);
    gfx::Canvas canvas(target);
    image->DrawFrames(canvas, {0, 0, 2, 1});
    image->PaintFrame(0);
    const gfx::Bitmap first = target;
    // Painting the same frame again must not change the target.
    image->PaintFrame(0);
    EXPECT_EQ(target, first);
    image->PaintFrame(1);
    const gfx::Bitmap second = target;
    image->PaintFrame(2);
    EXPECT_EQ(target, second);
    image->PaintFrame(7);  // out of range: nothing
    EXPECT_EQ(target, second);
    EXPECT_EQ(second.pixel(0, 0), kGreen);
    EXPECT_EQ(second.pixel(1, 0), gfx::clBlack);
}

// Each DrawFrames call makes a new painter, and the image keeps every one in FramePainters.
TEST(GifPainter, FrameBeginEventAndPainterOwnership) {
    auto image = Load(GifBuilder().Header(2, 1, kColors).Frame(Full(1)).Frame(Left(2, 3)).Trailer().Build());
    int begun = 0;
    image->OnFrameBegin = [&](GIFPersistent*) { ++begun; };
    gfx::Bitmap target(2, 1);
    gfx::Canvas canvas(target);
    image->DrawFrames(canvas, {0, 0, 2, 1});
    TGIFbmp* first = image->FramePainter;
    ASSERT_NE(first, nullptr);
    // Frame 1 restores to previous, so the painter keeps a frame buffer instead of drawing
    // straight onto the target.
    EXPECT_NE(first->FrameBuffer, nullptr);
    image->DrawFrames(canvas, {0, 0, 2, 1});
    EXPECT_NE(image->FramePainter, first);
    EXPECT_EQ(image->FramePainters.size(), 2u);
    image->PaintFrame(0);
    image->PaintFrame(1);
    // One begin event for each of the two PaintFrame calls.
    EXPECT_EQ(begun, 2);
    image.reset();  // the painters go with the image
}

// A raw image descriptor with zero width and height, followed by the minimum code size 2 and one
// data sub-block.
TEST(GifPainter, EmptyFirstFrameGetsNoPainter) {
    auto image = Load(
        GifBuilder().Header(0, 0, kColors).Raw({0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0x44, 0}).Trailer().Build());
    ASSERT_EQ(image->Images.Count(), 1);
    EXPECT_TRUE(image->Images.Items(0).IsEmpty());
    gfx::Bitmap target(1, 1);
    gfx::Canvas canvas(target);
    image->DrawFrames(canvas, image->Images.Items(0).FrameRect());
    // No painter is made for an empty first frame, so the PaintFrame call that follows must do
    // nothing.
    EXPECT_EQ(image->FramePainter, nullptr);
    image->PaintFrame(0);
}

TEST(GifPainter, ImageDrawShowsTheFirstFrame) {
    auto image = Load(GifBuilder().Header(2, 1, kColors).Frame(Full(1)).Frame(Full(2)).Trailer().Build());
    gfx::Bitmap target(4, 2);
    gfx::Canvas canvas(target);
    // The 2 × 1 screen is scaled into 4 × 2. Red from frame 0, not frame 1's green, shows that
    // only the first frame is drawn.
    image->Draw(canvas, {0, 0, 4, 2});
    EXPECT_EQ(target.pixel(3, 1), kRed);
}

}  // namespace
}  // namespace glimora
