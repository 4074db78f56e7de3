// The animation-frames tool for the 96 × 96 edition: its pictures and its 1280-byte frames.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>

#include "editions/edition48.h"
#include "editions/edition96.h"
#include "imaging/animationDecoder.h"
#include "imaging/animationTestFiles.h"
#include "imaging/listUnit.h"
#include "imaging/readCrossimage.h"
#include "support/fileHelpers.h"
#include "support/toolRun.h"

namespace glimora {
namespace {

// Runs the tool with --edition 96 --led on a BMP and a GIF, and decodes the same files at 96 as a
// reference. It then expects one output line per frame, a PPM equal to each cached frame, and a
// 1280-byte .led file equal to the encoder's LedFrame96.
TEST(AnimationFramesTool96, WritesNinetySixSquarePicturesAndTheirLedFrame96) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::WriteFileBytes(dir.filePath("still.bmp"), test::EncodeImage(test::StillPicture(), "bmp"));
    test::WriteFileBytes(dir.filePath("anim.gif"), test::GifBytes(test::MixedAnimation(4, 3)));
    // One encoder is reused for every frame of both files; each frame is set with SetBitMap and
    // then encoded with EncodePicture.
    TreadCrossimage encoder(kCross96);
    encoder.Col = encoder.Trow = 96;
    for (const char* name : {"still.bmp", "anim.gif"}) {
        SCOPED_TRACE(name);
        const QString out = dir.filePath(QStringLiteral("out-") + name);
        const test::ToolRun run =
            test::RunTool(ANIMATION_FRAMES_TOOL, {dir.filePath(name), out, "--edition", "96", "--led"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

        Tgifinfo cache;
        DecodeAnimationFile(cache, 0, dir.path(), name, 96, kUpload96.MaxFrames);
        const int frames = cache.FrameCount(0);
        ASSERT_GT(frames, 0);
        // The tool must print exactly one line per decoded frame.
        EXPECT_EQ(run.out.count('\n'), frames);
        bool anyLit = false;
        for (int i = 0; i < frames; ++i) {
            cache.SelectFrame(0, i);
            const gfx::Bitmap& frame = cache.Current().Bitmap;
            // Frame numbers are padded to four digits, so frame 3 reads from "frame-0003".
            const QString base = QDir(out).filePath(QStringLiteral("frame-%1").arg(i, 4, 10, QLatin1Char('0')));
            EXPECT_TRUE(test::SamePixels(frame, QImage(base + ".ppm", "PPM")));
            encoder.SetBitMap(frame);
            encoder.EncodePicture();
            const LedFrame96 expected = PictureFrame<LedFrame96>(encoder);
            const QByteArray led = test::ReadFileBytes(base + ".led");
            ASSERT_EQ(led.size(), 1280);
            EXPECT_EQ(std::memcmp(led.constData(), &expected, sizeof expected), 0) << i;
            // A .led file in which every byte is zero counts as unlit. A tool that writes only
            // empty frames fails the check that follows.
            anyLit = anyLit || led.count('\0') != led.size();
        }
        EXPECT_TRUE(anyLit);
    }
    // The still picture is stretched to the edition's size.
    EXPECT_EQ(QImage(QDir(dir.filePath("out-still.bmp")).filePath("frame-0000.ppm")).size(), QSize(96, 96));
}

}  // namespace
}  // namespace glimora
