// A JPEG sampled while it is decoded gives the pixels that stretching the whole decoded picture
// gives, for pictures larger and smaller than the size, colour and grey, and a file cut short.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include "imaging/animationDecoder.h"
#include "imaging/animationTestFiles.h"
#include "platform/gfx/geometry.h"
#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"

namespace glimora {
namespace {

// Drawn in RGB32 and converted at the end, so the grey case gets the same pattern reduced to grey.
// Pixel (3, 2) is (21, 26, 5), since 3 ^ 2 = 1.
QImage Pattern(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, ((x ^ y) * 5) % 256));
    return image.convertToFormat(format);
}

TEST(SampledJpeg, GivesTheStretchOfTheWholePicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Cases cover shrinking (800 × 600 to 48), a picture already the size, pictures smaller than
    // the size (37 × 29 and 1 × 1) that must be enlarged, and a wide grey strip.
    const struct {
        int width, height, size;
        QImage::Format format;
    } cases[] = {
        {800, 600, 48, QImage::Format_RGB32},     {640, 480, 96, QImage::Format_RGB32},
        {37, 29, 48, QImage::Format_RGB32},       {48, 48, 48, QImage::Format_RGB32},
        {300, 20, 48, QImage::Format_Grayscale8}, {1, 1, 48, QImage::Format_RGB32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " to " + std::to_string(c.size));
        // One path serves every case, and each pass overwrites p.jpg.
        const QString path = QDir(dir.path()).filePath("p.jpg");
        test::WriteAnimationFile(dir.path(), "p.jpg", test::EncodeImage(Pattern(c.width, c.height, c.format), "jpg"));
        // The reference decodes the whole file and then stretches it to a size × size square.
        const gfx::Bitmap whole = StretchToSquare(ReadJpegFile(path), c.size);
        const QImage sampled = ReadJpegFileSampled(path, c.size, gfx::NearestSource);
        ASSERT_EQ(sampled.size(), QSize(c.size, c.size));
        // The sampled picture goes through StretchToSquare as well, so both sides are compared as
        // the same kind of Bitmap.
        EXPECT_TRUE(StretchToSquare(sampled, c.size) == whole);
    }
}

TEST(SampledJpeg, AFileCutShortDecodesAsTheWholeOneDoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = test::EncodeImage(Pattern(200, 150, QImage::Format_RGB32), "jpg");
    // Only the first two thirds of the bytes are kept, rounded down, so the file ends partway
    // through its data.
    test::WriteAnimationFile(dir.path(), "cut.jpg", bytes.left(bytes.size() * 2 / 3));
    const QString path = QDir(dir.path()).filePath("cut.jpg");
    EXPECT_TRUE(StretchToSquare(ReadJpegFileSampled(path, 48, gfx::NearestSource), 48) ==
                StretchToSquare(ReadJpegFile(path), 48));
    // What cannot be read at all fails the same way.
    test::WriteAnimationFile(dir.path(), "bad.jpg", "not a jpeg");
    const QString bad = QDir(dir.path()).filePath("bad.jpg");
    // Both strings start empty. A call that does not throw leaves its string empty, so the two
    // checks below require both calls to fail, and with the same text.
    QString sampledError, wholeError;
    try {
        ReadJpegFileSampled(bad, 48, gfx::NearestSource);
    } catch (const MediaError& error) {
        sampledError = error.Text();
    }
    try {
        ReadJpegFile(bad);
    } catch (const MediaError& error) {
        wholeError = error.Text();
    }
    EXPECT_FALSE(wholeError.isEmpty());
    EXPECT_EQ(sampledError, wholeError);
}

}  // namespace
}  // namespace glimora
