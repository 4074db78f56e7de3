// Decoded frames are kept at the size the sign's pictures are sampled to. What the thumbnails,
// the big preview, the preview window and the frame encoder make of a cached frame must be what
// they made of the picture at its own size: pixel for pixel and LED byte for LED byte.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <random>

#include "editions/edition48.h"
#include "gif/GIFImage.h"
#include "imaging/animationDecoder.h"
#include "imaging/animationTestFiles.h"
#include "imaging/crossDisplay.h"
#include "imaging/listUnit.h"
#include "imaging/readCrossimage.h"
#include "platform/gfx/canvas.h"
#include "platform/media/pictureFile.h"
#include "platform/media/videoSource.h"
#include "support/aviWriter.h"

namespace glimora {
namespace {

// A picture as every reader of the cache shows or sends it.
struct Shown {
    // The three screen images of the picture, painted at scales 1, 2 and 6 with a grid only on the
    // last.
    gfx::Bitmap thumbnail, bigPreview, previewWindow;
    // The encoder's frame for the picture; ExpectShownAlike compares it as raw bytes, so every
    // byte of the struct must match.
    LedFrame led;
};

// Sets up a fresh display at 48 columns and rows with the given scale and grid, paints it and
// returns its ScreenImage, so the result depends only on the picture and these two settings.
gfx::Bitmap OnDisplay(const gfx::Bitmap& picture, int scale, int grid) {
    CrossDisplay display;
    display.SetCol(48);
    display.SetTrow(48);
    display.SetScale(scale);
    display.SetGrid(grid);
    display.BitMap = picture;
    display.Paint();
    return display.ScreenImage;
}

// SetBitMap has to come before EncodePicture, because the encode works on the bitmap set here;
// PictureFrame then builds the LedFrame from the encoder's result.
Shown ShownOf(const gfx::Bitmap& picture) {
    TreadCrossimage encoder(kCross48);
    encoder.Col = encoder.Trow = 48;
    encoder.SetBitMap(picture);
    encoder.EncodePicture();
    // The scales and grids of the window's thumbnails, its big preview and the preview window.
    return {OnDisplay(picture, 1, 0), OnDisplay(picture, 2, 0), OnDisplay(picture, 6, 1), PictureFrame(encoder)};
}

// A cached frame larger than 48 on either side fails straight away; otherwise both pictures go
// through ShownOf and each of the four results must match exactly.
void ExpectShownAlike(const gfx::Bitmap& cached, const gfx::Bitmap& original) {
    EXPECT_LE(cached.width(), 48);
    EXPECT_LE(cached.height(), 48);
    const Shown a = ShownOf(cached), b = ShownOf(original);
    EXPECT_TRUE(a.thumbnail == b.thumbnail);
    EXPECT_TRUE(a.bigPreview == b.bigPreview);
    EXPECT_TRUE(a.previewWindow == b.previewWindow);
    EXPECT_EQ(std::memcmp(&a.led, &b.led, sizeof(LedFrame)), 0);
}

class AnimationFrameSize : public ::testing::Test {
protected:
    // Each test writes its input files into this temporary directory, so it has to exist before
    // anything else runs.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // The cached frames of the file.
    std::vector<gfx::Bitmap> Cached(const QString& name) {
        // Each call decodes into slot 0 of the fixture's cache, sampled to 48 and capped at
        // kUpload48.MaxFrames. The loop then selects each frame in turn.
        DecodeAnimationFile(cache, 0, dir.path(), name, 48, kUpload48.MaxFrames);
        std::vector<gfx::Bitmap> frames;
        for (int i = 0; i < cache.FrameCount(0); ++i) {
            cache.SelectFrame(0, i);
            // Copies the bitmap, because the next SelectFrame changes what Current() refers to.
            frames.push_back(cache.Current().Bitmap);
        }
        return frames;
    }

    // Lives as long as the fixture, so Path and Cached name files in the same directory.
    QTemporaryDir dir;
    Tgifinfo cache;
};

// Blocks of noise moving over a large screen: sub-rectangles, transparent holes, every disposal.
test::GifAnimation LargeAnimation(int width, int height) {
    // Fixed seed: every run builds the same eight frames, so a failure can be reproduced.
    std::mt19937 rng(5);
    // Returns a value in [0, n). n must be positive, which holds below: a width or height is at
    // least 1, and width - f.width + 1 is at least 1.
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    test::GifAnimation a;
    a.width = width;
    a.height = height;
    a.globalColors = test::DistinctColours(64);
    for (int k = 0; k < 8; ++k) {
        test::GifFrame f;
        // Frame 0 covers the whole screen. Later frames are 1..width wide, and their left edge is
        // in 0..width-f.width so they stay on screen; for example, width 333 and f.width 300 give
        // left in 0..33.
        f.width = k == 0 ? width : 1 + below(width);
        f.height = k == 0 ? height : 1 + below(height);
        f.left = below(width - f.width + 1);
        f.top = below(height - f.height + 1);
        // Disposal cycles 0, 1, 2, 3 over the eight frames, so each value is used twice.
        f.disposal = k % 4;
        // Frames 1, 2, 4, 5 and 7 get a transparent index; frames 0, 3 and 6 get -1 and have none.
        f.transparent = k % 3 ? below(64) : -1;
        f.pixels.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
        for (size_t i = 0; i < f.pixels.size(); ++i)
            f.pixels[i] = static_cast<uint8_t>((i / 7) % 3 == 0 && f.transparent >= 0 ? f.transparent : below(64));
        a.frames.push_back(std::move(f));
    }
    return a;
}

TEST_F(AnimationFrameSize, GifFramesShowAsTheirScreenDid) {
    // Larger than the sign both ways, and larger one way only.
    for (auto [width, height] : {std::pair{1024, 768}, std::pair{333, 20}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const QByteArray bytes = test::GifBytes(LargeAnimation(width, height));
        test::WriteAnimationFile(dir.path(), "large.gif", bytes);
        // The pictures at the screen's size, as the frame painter composes them.
        TGIFImage image;
        // A second reader of the same file. DrawFrames composes its frames onto a bitmap of the
        // full screen size, which is the reference for every frame.
        image.LoadFromFile(Path("large.gif"));
        gfx::Bitmap screen(width, height);
        gfx::Canvas canvas(screen);
        image.DrawFrames(canvas, gfx::Rect{0, 0, width, height});
        const std::vector<gfx::Bitmap> cached = Cached("large.gif");
        ASSERT_EQ(cached.size(), 8u);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            // The comparison below expects screen to show frame i as composed once this call has
            // run.
            image.PaintFrame(i);
            // The cached size is min(side, 48): 1024 → 48, 768 → 48, 333 → 48, but 20 stays 20, so
            // nothing is scaled up.
            EXPECT_EQ(cached[size_t(i)].width(), std::min(width, 48));
            EXPECT_EQ(cached[size_t(i)].height(), std::min(height, 48));
            ExpectShownAlike(cached[size_t(i)], screen);
        }
    }
}

TEST_F(AnimationFrameSize, StillPicturesShowAsTheFileDid) {
    test::WriteAnimationFile(dir.path(), "still.bmp", test::EncodeImage(test::StillPicture(), "bmp"));
    test::WriteAnimationFile(dir.path(), "still.jpg", test::EncodeImage(test::StillPicture(), "jpg"));
    const struct {
        const char* name;
        QImage decoded;
    } files[] = {{"still.bmp", ReadBmpFile(Path("still.bmp"))}, {"still.jpg", ReadJpegFile(Path("still.jpg"))}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::vector<gfx::Bitmap> cached = Cached(f.name);
        // A still picture decodes to exactly one frame.
        ASSERT_EQ(cached.size(), 1u);
        ExpectShownAlike(cached[0], gfx::Bitmap::fromImage(f.decoded));
    }
}

TEST_F(AnimationFrameSize, VideoFramesShowAsTheVideoDid) {
    std::string error;
    // Each generated frame gets a fill colour that moves 20 per frame, plus white dots every 7
    // rows and every 11 columns starting at column i, so that neighbouring frames differ.
    const test::AviResult result = test::WriteAvi(Path("clip.avi"),
                                                  {test::kAviMjpeg, 10, 12, 320, 240,
                                                   [](int i) {
                                                       QImage picture = test::StillPicture();
                                                       picture.fill(qRgb(i * 20, 255 - i * 20, 128));
                                                       for (int y = 0; y < 240; y += 7)
                                                           for (int x = i; x < 320; x += 11)
                                                               picture.setPixel(x, y, qRgb(255, 255, 255));
                                                       return picture;
                                                   }},
                                                  &error);
    // Without an MJPEG encoder no clip can be written, so the test is skipped rather than failed.
    if (result == test::AviResult::NoEncoder) GTEST_SKIP() << "no MJPEG encoder here";
    ASSERT_EQ(result, test::AviResult::Written) << error;
    const std::vector<gfx::Bitmap> cached = Cached("clip.avi");
    ASSERT_GT(cached.size(), 5u);
    // Opened with the same size and frame cap as the decode. Each cached frame c is compared with
    // the picture at VideoFrameTimeMs(c).
    const std::unique_ptr<VideoSource> video = OpenVideoSource(Path("clip.avi"), 48, kUpload48.MaxFrames);
    for (size_t c = 0; c < cached.size(); ++c) {
        SCOPED_TRACE(c);
        ExpectShownAlike(cached[c], gfx::Bitmap::fromImage(video->PictureAt(VideoFrameTimeMs(static_cast<int>(c)))));
    }
}

}  // namespace
}  // namespace glimora
