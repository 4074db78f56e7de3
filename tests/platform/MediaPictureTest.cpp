#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"
#include "support/fileHelpers.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace glimora {
namespace {

using ::testing::HasSubstr;

enum class JpegKind { Colour, Grey, Cmyk };

// Encodes `image` as a baseline JPEG at quality 100. Cmyk stores the inks of each pixel's
// colour (no black ink) inverted, as Adobe's CMYK JPEGs do.
QByteArray EncodeJpeg(const QImage& image, JpegKind kind) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = kind == JpegKind::Grey ? 1 : kind == JpegKind::Cmyk ? 4 : 3;
    info.in_color_space = kind == JpegKind::Grey ? JCS_GRAYSCALE : kind == JpegKind::Cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(image.width()) * static_cast<size_t>(info.input_components));
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            JSAMPLE* out = row.data() + static_cast<size_t>(x) * static_cast<size_t>(info.input_components);
            if (kind == JpegKind::Grey) {
                out[0] = static_cast<JSAMPLE>(qRed(pixel));
            } else if (kind == JpegKind::Cmyk) {
                out[0] = static_cast<JSAMPLE>(qRed(pixel));  // inverted cyan = red
                out[1] = static_cast<JSAMPLE>(qGreen(pixel));
                out[2] = static_cast<JSAMPLE>(qBlue(pixel));
                out[3] = 255;  // no black ink
            } else {
                out[0] = static_cast<JSAMPLE>(qRed(pixel));
                out[1] = static_cast<JSAMPLE>(qGreen(pixel));
                out[2] = static_cast<JSAMPLE>(qBlue(pixel));
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return bytes;
}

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

// Pixels a bitmap file does not hold come out black, the same on every read: the rows cut off
// its end, the end of a cut row, the pixels a run-length stream skips or never reaches.
TEST_F(MediaPictureTest, BmpPixelsTheFileDoesNotHoldAreBlack) {
    const QRgb ink = qRgb(200, 100, 50);
    const uint32_t white = 0xFFFFFF;
    const uint32_t inkEntry = 0xC86432;
    struct Span {
        int y, x0, x1;  // picture row, first pixel, one past the last
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<Span> held;  // in ink; all else black
    };
    // 24 bits: the bottom row is stored first; the file ends 12 bytes (4 pixels) into it.
    QByteArray rgb24;
    for (int i = 0; i < 48 * 48; ++i) rgb24 += QByteArray::fromHex("3264c8");  // blue, green, red
    const QByteArray cut24 = BmpBytes(48, 48, 24, 0, {}, rgb24).left(54 + 12);
    // Top down, cut one and a half rows in.
    const QByteArray topDown = BmpBytes(48, -48, 24, 0, {}, rgb24).left(54 + 144 + 72);
    // 8 bits with white at index 0: what is missing is black all the same.
    const QByteArray cut8 = BmpBytes(48, 48, 8, 0, {white, inkEntry}, QByteArray(48 * 48, '\1')).left(54 + 8 + 100);
    // 1 bit: rows of 6 bytes and 2 of padding; cut 3 bytes into the second row.
    const QByteArray cut1 = BmpBytes(48, 48, 1, 0, {white, inkEntry}, QByteArray(48 * 8, '\xFF')).left(54 + 8 + 11);
    // Run-length 8: a run of 10, a jump of 5, a run of 3, end of row, 3 literal pixels, and the
    // file ends there with no end mark.
    const QByteArray rle8 = BmpBytes(48, 48, 8, 1, {white, inkEntry},
                                     QByteArray::fromHex("0a01"
                                                         "00020500"
                                                         "0301"
                                                         "0000"
                                                         "0003010101"
                                                         "00"));
    // Run-length 4: a run of 6, then the end mark.
    const QByteArray rle4 = BmpBytes(48, 48, 4, 2, {white, inkEntry},
                                     QByteArray::fromHex("0611"
                                                         "0001"));
    const Case cases[] = {
        {"24 bits, cut in the first row", cut24, {{47, 0, 4}}},
        {"24 bits top down, cut in the second row", topDown, {{0, 0, 48}, {1, 0, 24}}},
        {"8 bits, white at index 0", cut8, {{47, 0, 48}, {46, 0, 48}, {45, 0, 4}}},
        {"1 bit", cut1, {{47, 0, 48}, {46, 0, 24}}},
        {"run-length 8 with a jump, cut", rle8, {{47, 0, 10}, {47, 15, 18}, {46, 0, 3}}},
        {"run-length 4", rle4, {{47, 0, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage expected(48, 48, QImage::Format_RGB32);
        expected.fill(qRgb(0, 0, 0));
        for (const Span& span : c.held)
            for (int x = span.x0; x < span.x1; ++x) expected.setPixel(x, span.y, ink);
        const QString path = Write("cut.bmp", c.bytes);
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

TEST_F(MediaPictureTest, BmpCutInsideThePixelsKeepsTheRowsItHas) {
    // Rows are stored bottom up: the bottom half is in the file, the top half is cut off.
    const QByteArray valid = Encode(Quadrants(), "BMP");
    const QImage image = ReadBmpFile(Write("cut.bmp", valid.left(valid.size() / 2)));
    ASSERT_EQ(image.size(), QSize(320, 240));
    EXPECT_EQ(image.pixel(80, 60), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(80, 180), qRgb(0, 0, 255));
}

}  // namespace
}  // namespace glimora
