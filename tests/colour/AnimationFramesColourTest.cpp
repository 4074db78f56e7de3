// The animation-frames tool for the colour edition: 480-byte frames, and eight of them per
// picture in grey mode.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>

#include "editions/colour/greyEncoder.h"
#include "editions/colour/uploadWireRgb.h"
#include "imaging/animationDecoder.h"
#include "imaging/listUnit.h"
#include "support/fileHelpers.h"
#include "support/toolRun.h"

namespace glimora {
namespace {

// Fixture for runs of the animation-frames tool. It writes a 60 × 40 picture as levels.bmp in a
// temporary directory and decodes it into slot 0 of the cache. It then gives the decoded bitmap to
// a 48 × 48 encoder, so each test can build the frames the tool should write and compare them byte
// for byte.
class AnimationFramesColourTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Levels across the whole range, so that every bit plane has something lit.
        QImage picture(60, 40, QImage::Format_RGB32);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) % 256));
        ASSERT_TRUE(picture.save(dir.filePath("levels.bmp"), "BMP"));
        DecodeAnimationFile(cache, 0, dir.path(), "levels.bmp", 48, kUploadRgb.MaxFrames);
        // A still BMP has to decode to exactly one frame, because every test compares against
        // frame 0 only.
        ASSERT_EQ(cache.FrameCount(0), 1);
        cache.SelectFrame(0, 0);
        // 48 × 48 matches the "48c" edition that Run passes to the tool.
        encoder.Col = encoder.Trow = 48;
        encoder.SetBitMap(cache.Current().Bitmap);
    }

    // The tool always reads levels.bmp and writes into out/ for edition 48c, and the test's
    // options are appended after those.
    test::ToolRun Run(QStringList options) {
        return test::RunTool(
            ANIMATION_FRAMES_TOOL,
            QStringList{dir.filePath("levels.bmp"), dir.filePath("out"), "--edition", "48c"} + options);
    }
    QString Out(const QString& name) const { return QDir(dir.filePath("out")).filePath(name); }

    QTemporaryDir dir;
    Tgifinfo cache;
    TreadCrossimageRgb encoder;
};

TEST_F(AnimationFramesColourTool, LedWritesTheFrameOfBitPlaneZero) {
    const test::ToolRun run = Run({"--led"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One picture gives one frame, frame-0000, reported with its 48 × 48 size.
    EXPECT_EQ(run.out, "frame-0000 number 0 48x48\n");
    EXPECT_EQ(QImage(Out("frame-0000.ppm")).size(), QSize(48, 48));
    encoder.EncodePicture();
    const LedFrameRgb expected = PictureFrame(encoder, 0);
    const QByteArray led = test::ReadFileBytes(Out("frame-0000.led"));
    // 480 bytes means three colour planes of 160 bytes each (16 rows × 10 bytes), the Red, Green
    // and Blue arrays of LedFrameRgb.
    ASSERT_EQ(led.size(), 480);
    EXPECT_EQ(std::memcmp(led.constData(), &expected, sizeof expected), 0);
    // Exactly two files come out: the .ppm preview and the .led frame.
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files).size(), 2);
}

TEST_F(AnimationFramesColourTool, GrayWritesEightFramesPerPicture) {
    const test::ToolRun run = Run({"--led", "--gray"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Grey mode is set on the reference encoder as well, so the expected planes come from the grey
    // curve as they do in the tool.
    encoder.Gray = 1;
    encoder.EncodePicture();
    for (int b = 0; b < 8; ++b) {
        const LedFrameRgb expected = PictureFrame(encoder, b);
        const QByteArray led = test::ReadFileBytes(Out(QStringLiteral("frame-0000-b%1.led").arg(b)));
        ASSERT_EQ(led.size(), 480) << b;
        EXPECT_EQ(std::memcmp(led.constData(), &expected, sizeof expected), 0) << b;
        // The picture spans the whole range of levels, so an all-zero frame would mean a bit plane
        // had been dropped.
        EXPECT_NE(led.count('\0'), 480) << "plane " << b << " lights something";
    }
    // Nine files: the eight -bN.led plane frames plus one more file.
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files).size(), 9);
}

// Exit code 2 rejects --gray without --led and --gray on edition 96. It also rejects edition 48d,
// even when no other option is given.
TEST_F(AnimationFramesColourTool, GrayIsForColourFramesOnly) {
    EXPECT_EQ(Run({"--gray"}).exitCode, 2);
    EXPECT_EQ(test::RunTool(ANIMATION_FRAMES_TOOL,
                            {dir.filePath("levels.bmp"), dir.filePath("out"), "--edition", "96", "--led", "--gray"})
                  .exitCode,
              2);
    EXPECT_EQ(
        test::RunTool(ANIMATION_FRAMES_TOOL, {dir.filePath("levels.bmp"), dir.filePath("out"), "--edition", "48d"})
            .exitCode,
        2);
}

}  // namespace
}  // namespace glimora
