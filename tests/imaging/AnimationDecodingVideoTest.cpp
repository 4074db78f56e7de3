// Decoding ".AVI" animations: one frame per 100 ms of video, each the picture shown at its time,
// stored at the frame size.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "imaging/animationDecoder.h"
#include "imaging/animationTestFiles.h"
#include "imaging/listUnit.h"
#include "platform/media/mediaError.h"
#include "support/aviWriter.h"
#include "support/fileHelpers.h"

namespace glimora {
namespace {

const QRgb kColours[] = {qRgb(255, 0, 0),     qRgb(0, 255, 0),   qRgb(0, 0, 255),
                         qRgb(255, 255, 255), qRgb(255, 255, 0), qRgb(255, 0, 255)};

QImage Solid(QRgb colour) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// A picture whose stretch shows where each pixel came from.
QImage Pattern(int frame) {
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, frame * 40));
    return picture;
}

class VideoDecoding : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Writes an uncompressed AVI, whose colours come back exactly.
    void Make(const QString& name, int framesPerSecond, int frames, std::function<QImage(int)> picture) {
        std::string error;
        const test::AviResult result = test::WriteAvi(
            dir.filePath(name), {test::kAviRaw, framesPerSecond, frames, 64, 48, std::move(picture)}, &error);
        if (result == test::AviResult::NoEncoder) GTEST_SKIP() << "no rawvideo encoder here";
        ASSERT_EQ(result, test::AviResult::Written) << error;
    }
    void Decode(int slot, const QString& name, int size = 48) {
        DecodeAnimationFile(cache, slot, dir.path(), name, size);
    }

    QTemporaryDir dir;
    Tgifinfo cache;
};

TEST_F(VideoDecoding, FrameCShowsThePictureAtCTimes100ms) {
    // 2.55 s at 20 frames a second, the colour changing every 500 ms.
    Make("colours.avi", 20, 51, [](int i) { return Solid(kColours[i / 10]); });
    for (int size : {48, 96}) {
        Decode(2, "COLOURS.AVI", size);
        ASSERT_EQ(cache.FrameCount(2), 25);
        for (int c = 0; c < 25; ++c) {
            cache.SelectFrame(2, c);
            EXPECT_EQ(cache.Current().Number, c);
            QImage expected(size, size, QImage::Format_RGB32);
            expected.fill(kColours[c / 5]);
            EXPECT_TRUE(test::SamePixels(cache.Current().Bitmap, expected)) << "frame " << c << " at " << size;
        }
    }
}

TEST_F(VideoDecoding, PicturesAreStretchedWhole) {
    Make("pattern.avi", 10, 5, Pattern);
    Decode(0, "pattern.avi");
    ASSERT_EQ(cache.FrameCount(0), 5);
    for (int c = 0; c < 5; ++c) {
        cache.SelectFrame(0, c);
        EXPECT_TRUE(cache.Current().Bitmap == test::CanvasStretch(Pattern(c), 48)) << "frame " << c;
    }
}

TEST_F(VideoDecoding, EachVideoGetsItsOwnFrameCount) {
    Make("long.avi", 20, 51, [](int i) { return Solid(kColours[i / 10]); });
    // 80 ms: two frames at 25 a second.
    Make("short.avi", 25, 2, [](int) { return Solid(kColours[2]); });
    Decode(1, "long.avi");
    Decode(2, "short.avi");
    Decode(3, "long.avi");
    Decode(4, "short.avi");
    EXPECT_EQ(cache.FrameCount(1), 25);
    EXPECT_EQ(cache.FrameCount(2), 1);
    EXPECT_EQ(cache.FrameCount(3), 25);
    EXPECT_EQ(cache.FrameCount(4), 1);
    cache.SelectFrame(2, 0);
    QImage blue(48, 48, QImage::Format_RGB32);
    blue.fill(kColours[2]);
    EXPECT_TRUE(test::SamePixels(cache.Current().Bitmap, blue));
}

TEST_F(VideoDecoding, VideoWithoutPicturesLeavesTheSlotEmpty) {
    Make("valid.avi", 20, 51, [](int i) { return Solid(kColours[i / 10]); });
    // Cut right after the start of the frame list: the headers open, no picture decodes.
    const QByteArray bytes = test::ReadFileBytes(dir.filePath("valid.avi"));
    const qsizetype frames = bytes.indexOf("movi");
    ASSERT_GT(frames, 0);
    test::WriteFileBytes(dir.filePath("headers.avi"), bytes.left(frames + 4));
    cache.Slot = 6;
    cache.AddFrame();
    try {
        Decode(6, "headers.avi");
        FAIL() << "no error";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.Text().left(19), QStringLiteral("Cannot read video \""));
        EXPECT_TRUE(error.Text().contains(dir.filePath("headers.avi"))) << error.what();
    }
    EXPECT_EQ(cache.FrameCount(6), 0);
}

TEST_F(VideoDecoding, LengthPastTheFrameBudgetIsRefused) {
    Make("valid.avi", 20, 51, [](int i) { return Solid(kColours[i / 10]); });
    // The main header's frame count and the stream's length say 2^31 - 1 frames: years.
    QByteArray bytes = test::ReadFileBytes(dir.filePath("valid.avi"));
    const qsizetype header = bytes.indexOf("avih"), stream = bytes.indexOf("strh");
    ASSERT_GT(header, 0);
    ASSERT_GT(stream, 0);
    test::PutInt32(bytes, header + 8 + 16, 0x7FFFFFFF);
    test::PutInt32(bytes, stream + 8 + 32, 0x7FFFFFFF);
    test::WriteFileBytes(dir.filePath("years.avi"), bytes);
    cache.Slot = 6;
    cache.AddFrame();
    try {
        Decode(6, "years.avi");
        FAIL() << "no error";
    } catch (const MediaError& error) {
        // Refused from the header, before any picture is decoded.
        EXPECT_EQ(error.Text(), QStringLiteral("Cannot open video \"%1\": Video too long (2147483647 pictures of "
                                               "64 x 48 to decode)")
                                    .arg(dir.filePath("years.avi")));
    }
    EXPECT_EQ(cache.FrameCount(6), 0);
}

}  // namespace
}  // namespace glimora
