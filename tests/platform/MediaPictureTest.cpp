#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"
#include "support/fileHelpers.h"
#include "support/jpegWriter.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace glimora {
namespace {

using ::testing::HasSubstr;

using test::EncodeJpeg;
using test::JpegKind;

// Four 160 x 120 quadrants of distinct colours.
QImage Quadrants() {
    QImage image(320, 240, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) image.setPixel(x, y, colours[(y >= 120 ? 2 : 0) + (x >= 160 ? 1 : 0)]);
    return image;
}

void ExpectNear(QRgb actual, QRgb expected, int tolerance, const char* where) {
    EXPECT_NEAR(qRed(actual), qRed(expected), tolerance) << where;
    EXPECT_NEAR(qGreen(actual), qGreen(expected), tolerance) << where;
    EXPECT_NEAR(qBlue(actual), qBlue(expected), tolerance) << where;
}

// Offset of the first byte after the SOF0 marker's length: precision, height, width follow.
qsizetype StartOfFrame(const QByteArray& jpeg) {
    const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    return at < 0 ? -1 : at + 4;
}

class MediaPictureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        test::WriteFileBytes(path, bytes);
        return path;
    }
    // The text of the one MediaError that `read` raises; fails the test when none is raised.
    static QString ErrorOf(const std::function<void()>& read) {
        try {
            read();
        } catch (const MediaError& error) {
            return error.Text();
        }
        ADD_FAILURE() << "no MediaError";
        return {};
    }
    QTemporaryDir dir;
};

TEST_F(MediaPictureTest, JpegColourDecodesAtItsSizeAsRgb32) {
    const QString path = Write("picture.jpg", EncodeJpeg(Quadrants(), JpegKind::Colour));
    const QImage image = ReadJpegFile(path);
    ASSERT_EQ(image.size(), QSize(320, 240));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    ExpectNear(image.pixel(80, 60), qRgb(255, 0, 0), 4, "top left");
    ExpectNear(image.pixel(240, 60), qRgb(0, 255, 0), 4, "top right");
    ExpectNear(image.pixel(80, 180), qRgb(0, 0, 255), 4, "bottom left");
    ExpectNear(image.pixel(240, 180), qRgb(255, 255, 0), 4, "bottom right");
}

TEST_F(MediaPictureTest, JpegGreyscaleIsWidenedToEqualChannels) {
    QImage source(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) source.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
    const QImage image = ReadJpegFile(Write("grey.jpg", EncodeJpeg(source, JpegKind::Grey)));
    ASSERT_EQ(image.size(), QSize(64, 32));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    for (int y = 0; y < 32; y += 7) {
        for (int x = 0; x < 64; ++x) {
            const QRgb pixel = image.pixel(x, y);
            ASSERT_EQ(qRed(pixel), qGreen(pixel)) << x << "," << y;
            ASSERT_EQ(qRed(pixel), qBlue(pixel)) << x << "," << y;
            ASSERT_NEAR(qRed(pixel), x * 4, 3) << x << "," << y;
        }
    }
}

TEST_F(MediaPictureTest, JpegCmykBecomesRgb) {
    const QImage image = ReadJpegFile(Write("cmyk.jpg", EncodeJpeg(Quadrants(), JpegKind::Cmyk)));
    ASSERT_EQ(image.size(), QSize(320, 240));
    ExpectNear(image.pixel(80, 60), qRgb(255, 0, 0), 4, "top left");
    ExpectNear(image.pixel(240, 180), qRgb(255, 255, 0), 4, "bottom right");
}

TEST_F(MediaPictureTest, JpegCutInsideTheScanStillGivesThePicture) {
    const QByteArray whole = EncodeJpeg(Quadrants(), JpegKind::Colour);
    const QImage image = ReadJpegFile(Write("cut.jpg", whole.left(whole.size() * 3 / 4)));
    ASSERT_EQ(image.size(), QSize(320, 240));
    ExpectNear(image.pixel(80, 60), qRgb(255, 0, 0), 4, "top left, before the cut");
}

TEST_F(MediaPictureTest, BrokenJpegGivesOneErrorNamingTheFile) {
    const QByteArray valid = EncodeJpeg(Quadrants(), JpegKind::Colour);
    QByteArray precision7 = valid;
    precision7[StartOfFrame(valid)] = 7;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty.jpg", QByteArray(), "Empty input file"},
        {"text.jpg", QByteArray("hello, this is no picture"), "Not a JPEG file: starts with 0x68 0x65"},
        {"header-only.jpg", valid.left(StartOfFrame(valid) - 4), "JPEG datastream contains no image"},
        {"precision-7.jpg", precision7, "Unsupported JPEG data precision 7"},
    };
    for (const Case& c : cases) {
        const QString path = Write(c.name, c.bytes);
        const QString text = ErrorOf([&] { ReadJpegFile(path); });
        EXPECT_THAT(text.toStdString(), HasSubstr(path.toStdString())) << c.name;
        EXPECT_THAT(text.toStdString(), HasSubstr(c.reason)) << c.name;
    }
    const QString missing = dir.filePath("missing.jpg");
    EXPECT_EQ(ErrorOf([&] { ReadJpegFile(missing); }).toStdString(),
              "Cannot read JPEG file \"" + missing.toStdString() + "\": No such file or directory");
}

TEST_F(MediaPictureTest, JpegAnnouncingAHugePictureIsRefusedBeforeDecoding) {
    QByteArray jpeg = EncodeJpeg(Quadrants(), JpegKind::Colour);
    const qsizetype frame = StartOfFrame(jpeg);
    ASSERT_GT(frame, 0);
    // Height and width, big-endian, after the precision byte: 20000 x 20000.
    jpeg[frame + 1] = '\x4E';
    jpeg[frame + 2] = '\x20';
    jpeg[frame + 3] = '\x4E';
    jpeg[frame + 4] = '\x20';
    const QString path = Write("huge.jpg", jpeg);
    EXPECT_EQ(ErrorOf([&] { ReadJpegFile(path); }).toStdString(),
              "Cannot read JPEG file \"" + path.toStdString() + "\": Image too large (20000 x 20000)");
}

QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

TEST_F(MediaPictureTest, BmpDecodesExactlyAtItsSize) {
    const QImage colour = Quadrants();
    QImage indexed = colour.convertToFormat(QImage::Format_Indexed8);
    ASSERT_EQ(indexed.colorCount(), 4);
    for (const QImage& source : {colour, indexed}) {
        const QString path = Write("picture.bmp", Encode(source, "BMP"));
        const QImage image = ReadBmpFile(path);
        ASSERT_EQ(image.size(), QSize(320, 240));
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image, colour.convertToFormat(QImage::Format_RGB32)) << source.format();
    }
}

TEST_F(MediaPictureTest, BrokenBmpGivesOneErrorNamingTheFile) {
    QByteArray valid = Encode(Quadrants(), "BMP");
    QByteArray huge = valid;
    test::PutInt32(huge, 18, 20000);
    test::PutInt32(huge, 22, 1);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty.bmp", QByteArray(), "Not a BMP file"},
        {"text.bmp", QByteArray("hello, this is no picture"), "Not a BMP file"},
        // A picture Qt reads in another format is still refused: the format is forced.
        {"png.bmp", Encode(Quadrants(), "PNG"), "Not a BMP file"},
        {"header-only.bmp", valid.left(30), "Unable to read image data"},
        {"huge.bmp", huge, "Image too large (20000 x 1)"},
    };
    for (const Case& c : cases) {
        const QString path = Write(c.name, c.bytes);
        EXPECT_EQ(ErrorOf([&] { ReadBmpFile(path); }).toStdString(),
                  QStringLiteral("Cannot read BMP file \"%1\": %2").arg(path, QLatin1String(c.reason)).toStdString())
            << c.name;
    }
    const QString missing = dir.filePath("missing.bmp");
    EXPECT_EQ(ErrorOf([&] { ReadBmpFile(missing); }).toStdString(),
              "Cannot read BMP file \"" + missing.toStdString() + "\": No such file or directory");
}

// A bitmap file made byte by byte: the two headers (40-byte info header), the palette (0x00RRGGBB
// entries) and the pixel bytes. A negative height stores the rows top down.
QByteArray BmpBytes(int width, int height, int bitsPerPixel, int compression, const std::vector<uint32_t>& palette,
                    const QByteArray& pixels) {
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    const int offset = 54 + 4 * int(palette.size());
    test::PutInt32(b, 2, offset + int(pixels.size()));
    test::PutInt32(b, 10, offset);
    test::PutInt32(b, 14, 40);
    test::PutInt32(b, 18, width);
    test::PutInt32(b, 22, height);
    b[26] = 1;  // planes
    b[28] = char(bitsPerPixel);
    test::PutInt32(b, 30, compression);
    test::PutInt32(b, 34, int(pixels.size()));
    test::PutInt32(b, 46, int(palette.size()));
    for (uint32_t entry : palette) {
        QByteArray e(4, '\0');
        test::PutInt32(e, 0, int32_t(entry));
        b += e;
    }
    return b + pixels;
}

// Leaves freed memory of the size of small pictures full of a colour that is not black, as a
// long-running program's would be.
void DirtyTheHeap() {
    for (int i = 0; i < 64; ++i) {
        QImage rgb(48, 48, QImage::Format_RGB32);
        rgb.fill(0xFF5A5A5A);
        QImage indexed(48, 48, QImage::Format_Indexed8);
        indexed.fill(0x5A);
        QImage mono(48, 48, QImage::Format_Mono);
        mono.fill(1);
    }
}

// A file whose pixels stop before its picture does is refused, whatever its layout: the rows cut
// off its end, the end of a cut row, a run-length stream that runs out before its end mark. The
// padding of the last row is not needed.
TEST_F(MediaPictureTest, BmpCutShortIsRefused) {
    QByteArray rgb24;
    for (int i = 0; i < 48 * 48; ++i) rgb24 += QByteArray::fromHex("3264c8");
    const QByteArray whole24 = BmpBytes(48, 48, 24, 0, {}, rgb24);
    const QByteArray quadrants = Encode(Quadrants(), "BMP");
    const QByteArray pixels8 = QByteArray(48 * 48, '\1');
    const struct {
        const char* name;
        QByteArray bytes;
    } cut[] = {
        // 48 x 48, 24 bits, with 12 bytes of pixels: 66 bytes in all.
        {"24 bits, 4 pixels of the first row", whole24.left(54 + 12)},
        {"24 bits top down, one and a half rows", BmpBytes(48, -48, 24, 0, {}, rgb24).left(54 + 144 + 72)},
        {"24 bits, the last pixel's last byte", whole24.left(whole24.size() - 1)},
        {"8 bits, two rows and 4 pixels", BmpBytes(48, 48, 8, 0, {0xFFFFFF, 0xC86432}, pixels8).left(54 + 8 + 100)},
        {"1 bit, 3 bytes into the second row",
         BmpBytes(48, 48, 1, 0, {0xFFFFFF, 0xC86432}, QByteArray(48 * 8, '\xFF')).left(54 + 8 + 11)},
        {"half of a 320 x 240 picture", quadrants.left(quadrants.size() / 2)},
        // A run of 10, end of row, 3 literal pixels; the stream ends there, with no end mark.
        {"run-length 8 without its end", BmpBytes(48, 48, 8, 1, {0xFFFFFF, 0xC86432},
                                                  QByteArray::fromHex("0a01"
                                                                      "0000"
                                                                      "000301010100"))},
        {"run-length 4, a jump cut", BmpBytes(48, 48, 4, 2, {0xFFFFFF, 0xC86432},
                                              QByteArray::fromHex("0611"
                                                                  "000205"))},
        {"run-length 8, literal pixels cut", BmpBytes(48, 48, 8, 1, {0xFFFFFF, 0xC86432},
                                                      QByteArray::fromHex("0005"
                                                                          "0101"))},
    };
    for (const auto& c : cut) {
        const QString path = Write("cut.bmp", c.bytes);
        EXPECT_EQ(ErrorOf([&] { ReadBmpFile(path); }).toStdString(),
                  "Cannot read BMP file \"" + path.toStdString() + "\": The file is cut short: pixels are missing")
            << c.name;
    }
    // Every pixel there, but not the last row's padding: 48 pixels of 1 bit are 6 bytes of 8.
    const QByteArray noPadding = BmpBytes(48, 48, 1, 0, {0xFFFFFF, 0xC86432}, QByteArray(48 * 8, '\xFF')).chopped(2);
    const QImage image = ReadBmpFile(Write("padding.bmp", noPadding));
    ASSERT_EQ(image.size(), QSize(48, 48));
    EXPECT_EQ(image.pixel(47, 0), qRgb(200, 100, 50));
}

// The pixels a run-length stream that ends properly skips, or leaves after a code that would
// write outside the picture, come out black, the same on every read.
TEST_F(MediaPictureTest, BmpPixelsARunLengthStreamSkipsAreBlack) {
    const QRgb ink = qRgb(200, 100, 50);
    const std::vector<uint32_t> palette = {0xFFFFFF, 0xC86432};  // white at index 0: black is not a colour of it
    struct Span {
        int y, x0, x1;  // picture row, first pixel, one past the last
    };
    const struct {
        const char* name;
        QByteArray bytes;
        std::vector<Span> held;  // in ink; all else black
    } cases[] = {
        // A run of 10, a jump of 5, a run of 3, end of row, 3 literal pixels, the end mark.
        {"run-length 8 with a jump",
         BmpBytes(48, 48, 8, 1, palette,
                  QByteArray::fromHex("0a01"
                                      "00020500"
                                      "0301"
                                      "0000"
                                      "000301010100"
                                      "0001")),
         {{47, 0, 10}, {47, 15, 18}, {46, 0, 3}}},
        // A run of 6, then the end mark.
        {"run-length 4",
         BmpBytes(48, 48, 4, 2, palette,
                  QByteArray::fromHex("0611"
                                      "0001")),
         {{47, 0, 6}}},
        // A run of 4, then a run of 50 that does not fit in the row: nothing after it counts.
        {"run-length 8 past the row",
         BmpBytes(48, 48, 8, 1, palette,
                  QByteArray::fromHex("0401"
                                      "3201"
                                      "3001"
                                      "0001")),
         {{47, 0, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage expected(48, 48, QImage::Format_RGB32);
        expected.fill(qRgb(0, 0, 0));
        for (const Span& span : c.held)
            for (int x = span.x0; x < span.x1; ++x) expected.setPixel(x, span.y, ink);
        const QString path = Write("skips.bmp", c.bytes);
        for (int read = 0; read < 2; ++read) {
            DirtyTheHeap();
            const QImage image = ReadBmpFile(path);
            ASSERT_EQ(image.size(), QSize(48, 48));
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x)
                    ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y)) << "read " << read << " at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace glimora
