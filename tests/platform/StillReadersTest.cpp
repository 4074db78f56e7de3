// The still readers read only what the sampling takes and stop when asked. The bitmap reader
// reads the rows itself and has Qt's reader convert them: its pixels are those Qt's reader gives
// the whole file, for every layout a file may have. The JPEG reader passes over the rows between
// those sampled where that keeps the pixels of a whole decoding. A stop asked while either reads
// ends it there.

#include "platform/gfx/geometry.h"
#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"
#include "support/jpegWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace glimora {
namespace {

void Put(QByteArray& b, qsizetype at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = char((value >> (8 * i)) & 0xFF);
}

// One bitmap file's layout, from which Make() writes it.
struct BmpSpec {
    int infoSize = 40;  // 12: the old OS/2 header
    int width = 1;
    int height = 1;
    bool topDown = false;
    int bitsPerPixel = 24;
    int compression = 0;          // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
    std::vector<uint32_t> masks;  // red, green, blue (and alpha)
    std::vector<uint32_t> palette;
    int gap = 0;  // bytes between the palette and the pixels; negative: the offset points into the palette
    QByteArray pixels;

    QByteArray Make() const {
        const bool core = infoSize == 12;
        QByteArray b(14 + infoSize, '\0');
        b[0] = 'B';
        b[1] = 'M';
        Put(b, 14, uint32_t(infoSize), 4);
        if (core) {
            Put(b, 18, uint32_t(width), 2);
            Put(b, 20, uint32_t(height), 2);
            Put(b, 22, 1, 2);
            Put(b, 24, uint32_t(bitsPerPixel), 2);
        } else {
            Put(b, 18, uint32_t(width), 4);
            Put(b, 22, uint32_t(topDown ? -height : height), 4);
            Put(b, 26, 1, 2);
            Put(b, 28, uint32_t(bitsPerPixel), 2);
            Put(b, 30, uint32_t(compression), 4);
            Put(b, 34, uint32_t(pixels.size()), 4);
            Put(b, 46, uint32_t(palette.size()), 4);
            if (infoSize >= 108)
                for (size_t i = 0; i < masks.size(); ++i) Put(b, qsizetype(54 + 4 * i), masks[i], 4);
        }
        // A shorter header keeps its masks after itself.
        if (infoSize < 108 && compression == 3)
            for (uint32_t mask : masks) b += QByteArray(4, '\0'), Put(b, b.size() - 4, mask, 4);
        for (uint32_t entry : palette) {
            const int bytes = core ? 3 : 4;
            b += QByteArray(bytes, '\0');
            Put(b, b.size() - bytes, entry, bytes);
        }
        Put(b, 10, uint32_t(b.size() + gap), 4);
        if (gap > 0) b += QByteArray(gap, '\x5a');
        b += pixels;
        Put(b, 2, uint32_t(b.size()), 4);
        return b;
    }
};

// What Qt's reader makes of the whole file, as 32-bit RGB; null when it refuses it.
QImage QtPixels(const QByteArray& file) {
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

QImage Sampled(const QImage& image, int size) {
    QImage out(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            out.setPixel(
                x, y,
                image.pixel(gfx::NearestSource(x, image.width(), size), gfx::NearestSource(y, image.height(), size)));
    return out;
}

QImage Read(const QByteArray& file, int size, const std::atomic<bool>* stop = nullptr) {
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadBmpDevice(buffer, "test.bmp", size, gfx::NearestSource, stop);
}

// A contiguous mask of `bits` bits at `shift`.
uint32_t Mask(int bits, int shift) { return bits == 0 ? 0 : uint32_t(((uint64_t{1} << bits) - 1) << shift); }

// A run-length stream that writes every pixel of the picture: runs and literal stretches of
// random lengths, each row ended, then the end mark.
QByteArray FullRunLengths(std::mt19937& random, int width, int height, bool four) {
    QByteArray s;
    const int values = four ? 16 : 256;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            const int n = std::min(width - x, int(random() % 40) + 1);
            if (n >= 3 && random() % 2) {  // literal pixels, padded to whole words
                s += char(0);
                s += char(n);
                QByteArray literal;
                if (four) {
                    for (int i = 0; i < n; i += 2)
                        literal += char((random() % values) << 4 | (i + 1 < n ? random() % values : 0));
                } else {
                    for (int i = 0; i < n; ++i) literal += char(random() % values);
                }
                if (literal.size() % 2) literal += char(0);
                s += literal;
            } else {
                s += char(n);
                s += char(random() % 256);
            }
            x += n;
        }
        s += QByteArray("\0\0", 2);
    }
    return s + QByteArray("\0\1", 2);
}

BmpSpec RandomSpec(std::mt19937& random) {
    BmpSpec spec;
    const int headers[] = {12, 40, 40, 64, 108, 124};
    spec.infoSize = headers[random() % 6];
    spec.width = int(random() % 150) + 1;
    spec.height = int(random() % 90) + 1;
    const bool core = spec.infoSize == 12;
    const int depths[] = {1, 4, 8, 16, 24, 32};
    spec.bitsPerPixel = core ? std::vector<int>{1, 4, 8, 24}[random() % 4] : depths[random() % 6];
    spec.topDown = !core && random() % 4 == 0;
    const int bpp = spec.bitsPerPixel;
    if (!core && (bpp == 16 || bpp == 32) && random() % 2) {
        spec.compression = 3;
        // Masks of random widths side by side, from the top bit down.
        int shift = bpp;
        for (int c = 0; c < 3; ++c) {
            const int bits = std::min(shift, int(random() % 9) + 1);
            shift -= bits;
            spec.masks.push_back(Mask(bits, shift));
        }
    } else if (!core && !spec.topDown && (bpp == 8 || bpp == 4) && random() % 2) {
        spec.compression = bpp == 8 ? 1 : 2;
    }
    if (bpp <= 8) {
        // Sometimes fewer colours than the pixels name.
        const int most = 1 << bpp;
        // The old header has no count: its palette always has them all.
        const int count = !core && random() % 3 == 0 ? int(random() % most) + 1 : most;
        for (int i = 0; i < count; ++i) spec.palette.push_back(random() & 0xFFFFFF);
    }
    // Sometimes a gap before the pixels, or an offset that points into the palette.
    spec.gap = random() % 4 == 0 ? int(random() % 16) : 0;
    if (spec.palette.size() > 8 && random() % 4 == 0) spec.gap = -int(random() % 24) - 1;
    if (spec.compression == 1 || spec.compression == 2) {
        spec.pixels = FullRunLengths(random, spec.width, spec.height, spec.compression == 2);
    } else {
        const qsizetype stride = (qsizetype{spec.width} * bpp + 31) / 32 * 4;
        spec.pixels.resize(stride * spec.height);
        for (char& byte : spec.pixels) byte = char(random());
    }
    return spec;
}

std::string Describe(const BmpSpec& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + ", header " + std::to_string(s.infoSize) + ", " +
           std::to_string(s.bitsPerPixel) + " bits, compression " + std::to_string(s.compression) + ", " +
           std::to_string(s.palette.size()) + " colours" + (s.topDown ? ", top down" : "") + ", gap " +
           std::to_string(s.gap);
}

TEST(BmpReader, GivesThePixelsOfQtsReaderForEveryLayout) {
    std::mt19937 random(2024);
    for (int i = 0; i < 400; ++i) {
        const BmpSpec spec = RandomSpec(random);
        SCOPED_TRACE(Describe(spec));
        const QByteArray file = spec.Make();
        const QImage expected = QtPixels(file);
        ASSERT_FALSE(expected.isNull());
        ASSERT_EQ(Read(file, 0), expected);
        for (const int size : {48, 96}) ASSERT_EQ(Read(file, size), Sampled(expected, size)) << size;
    }
}

// A buffer that sets the stop flag once a read has passed `trigger`, and keeps the furthest
// point read.
class FlaggingBuffer : public QBuffer {
public:
    FlaggingBuffer(QByteArray* bytes, qint64 trigger, std::atomic<bool>& flag)
        : QBuffer(bytes), trigger_(trigger), flag_(flag) {}
    qint64 Furthest() const { return furthest_; }

protected:
    qint64 readData(char* data, qint64 length) override {
        const qint64 read = QBuffer::readData(data, length);
        furthest_ = std::max(furthest_, pos() + std::max<qint64>(read, 0));
        if (pos() + read > trigger_) flag_ = true;
        return read;
    }

private:
    qint64 trigger_;
    std::atomic<bool>& flag_;
    qint64 furthest_ = 0;
};

// The flag is set while the reader is part-way through a large picture's pixels (as it reads
// past their middle): it ends with DecodingStopped before reading much further.
TEST(BmpReader, AStopAskedPartWayEndsTheReadingThere) {
    BmpSpec plain;
    plain.width = 3000;
    plain.height = 1000;
    plain.pixels = QByteArray(9000 * 1000, '\x40');
    BmpSpec runs;
    runs.width = 3000;
    runs.height = 1000;
    runs.bitsPerPixel = 8;
    runs.compression = 1;
    runs.palette = {0x102030, 0x405060};
    std::mt19937 random(3);
    runs.pixels = FullRunLengths(random, runs.width, runs.height, false);
    const struct {
        const char* name;
        BmpSpec spec;
        int size;
        qint64 slack;  // how far past the middle the reader may still read: a row or a chunk
    } cases[] = {
        {"plain, whole", plain, 0, 2 * 9000},
        // The next row sampled lies 1000 / 48 rows further.
        {"plain, sampled", plain, 48, 23 * 9000},
        {"run-length, whole", runs, 0, 1 << 20},
        {"run-length, sampled", runs, 96, 1 << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = c.spec.Make();
        const qint64 middle = file.size() - c.spec.pixels.size() / 2;
        std::atomic<bool> stop{false};
        FlaggingBuffer device(&file, middle, stop);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        EXPECT_THROW(ReadBmpDevice(device, "big.bmp", c.size, gfx::NearestSource, &stop), DecodingStopped);
        EXPECT_TRUE(stop);
        EXPECT_LT(device.Furthest(), middle + c.slack);
        EXPECT_LT(device.Furthest(), file.size());
    }
    // A flag set before the reading starts ends it before any pixel.
    std::atomic<bool> stopped{true};
    for (const BmpSpec& spec : {plain, runs}) EXPECT_THROW(Read(spec.Make(), 48, &stopped), DecodingStopped);
}

// Smooth colours with noise of the amplitude over them, as a photograph has.
QImage Noise(int width, int height, int amplitude, uint32_t seed) {
    std::mt19937 random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 255 / width + int(random() % amplitude)) % 256,
                                (y * 255 / height + int(random() % amplitude)) % 256,
                                ((x + y) % 256) ^ int(random() % amplitude)));
    return image;
}

struct JpegRead {
    QImage picture;
    std::string failure;
};

JpegRead ReadJpeg(const QString& path, int size) {
    JpegRead read;
    try {
        read.picture = size > 0 ? ReadJpegFileSampled(path, size, gfx::NearestSource) : ReadJpegFile(path);
    } catch (const MediaError& error) {
        read.failure = error.what();
    }
    return read;
}

// Sampled, a JPEG gives the pixels of the whole picture decoded and stretched, for every layout
// of its components, baseline or progressive, whole, cut short or damaged: the rows skipped
// where that keeps them, and read one by one where it would not (4:1:0, a grey picture sampled
// 2 x 2, every component 1 x 2, and 1 x 4 luma over 1 x 2 chroma, with which a skip never ends).
TEST(JpegReader, SampledGivesThePixelsOfTheWholePictureForEveryLayout) {
    using test::JpegKind;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        JpegKind kind;
        std::vector<std::pair<int, int>> factors;
    } layouts[] = {
        {"4:4:4", JpegKind::Colour, {{1, 1}, {1, 1}, {1, 1}}},
        {"4:2:2", JpegKind::Colour, {{2, 1}, {1, 1}, {1, 1}}},
        {"4:2:0", JpegKind::Colour, {{2, 2}, {1, 1}, {1, 1}}},
        {"4:4:0", JpegKind::Colour, {{1, 2}, {1, 1}, {1, 1}}},
        {"4:1:1", JpegKind::Colour, {{4, 1}, {1, 1}, {1, 1}}},
        {"4:1:0", JpegKind::Colour, {{4, 2}, {1, 1}, {1, 1}}},
        {"every component 1 x 2", JpegKind::Colour, {{1, 2}, {1, 2}, {1, 2}}},
        {"1 x 4 over 1 x 2", JpegKind::Colour, {{1, 4}, {1, 2}, {1, 2}}},
        {"grey", JpegKind::Grey, {{1, 1}}},
        {"grey 2 x 2", JpegKind::Grey, {{2, 2}}},
        {"CMYK", JpegKind::Cmyk, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        {"CMYK 2 x 2", JpegKind::Cmyk, {{2, 2}, {1, 1}, {1, 1}, {2, 2}}},
    };
    const QImage picture = Noise(333, 251, 24, 5);
    std::mt19937 random(11);
    for (const auto& layout : layouts) {
        for (const bool progressive : {false, true}) {
            const QByteArray whole = test::EncodeJpeg(picture, layout.kind, {layout.factors, progressive, 90});
            QByteArray damaged = whole;
            for (int i = 0; i < 6; ++i) damaged[qsizetype(700 + random() % (whole.size() - 700))] = char(random());
            const struct {
                const char* name;
                QByteArray bytes;
            } files[] = {{"whole", whole}, {"cut", whole.left(whole.size() * 2 / 3)}, {"damaged", damaged}};
            for (const auto& file : files) {
                SCOPED_TRACE(std::string(layout.name) + (progressive ? ", progressive, " : ", baseline, ") + file.name);
                const QString path = QDir(dir.path()).filePath("p.jpg");
                QFile out(path);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                ASSERT_EQ(out.write(file.bytes), file.bytes.size());
                out.close();
                const JpegRead expected = ReadJpeg(path, 0);
                for (const int size : {48, 96}) {
                    const JpegRead sampled = ReadJpeg(path, size);
                    ASSERT_EQ(sampled.failure, expected.failure) << size;
                    if (expected.failure.empty()) ASSERT_EQ(sampled.picture, Sampled(expected.picture, size)) << size;
                }
            }
        }
    }
}

// How a JPEG read through a named pipe ended, the stop flag set once `before` bytes were in:
// the reader is then part-way through the picture, waiting for the rest.
struct PipedRead {
    bool stopped = false;
    bool picture = false;
    std::string failure;
    qint64 takenAfterFlag = 0;  // of the bytes written after the flag, those the pipe took
};

PipedRead ReadThroughPipe(const QString& pipe, const QByteArray& bytes, qint64 before, int size) {
    PipedRead result;
    const QByteArray name = QFile::encodeName(pipe);
    if (::mkfifo(name.constData(), 0600) != 0) {
        ADD_FAILURE() << "no named pipe";
        return result;
    }
    // A reader that has stopped closes the pipe: writing then fails with EPIPE.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        try {
            if (size > 0)
                ReadJpegFileSampled(pipe, size, gfx::NearestSource, &stop);
            else
                ReadJpegFile(pipe, &stop);
            result.picture = true;
        } catch (const DecodingStopped&) {
            result.stopped = true;
        } catch (const MediaError& error) {
            result.failure = error.what();
        }
    });
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    const auto write = [&](qint64 from, qint64 length) {
        qint64 written = 0;
        while (written < length) {
            const ssize_t n =
                ::write(fd, bytes.constData() + from + written, size_t(std::min<qint64>(length - written, 4096)));
            if (n <= 0) break;
            written += n;
        }
        return written;
    };
    EXPECT_EQ(write(0, before), before);
    stop = true;
    result.takenAfterFlag = write(before, bytes.size() - before);
    ::close(fd);
    reader.join();
    std::signal(SIGPIPE, previous);
    ::unlink(name.constData());
    return result;
}

// A progressive file is decoded mostly while libjpeg reads its scans, a baseline one row by row:
// a stop asked part-way through either ends the reading with DecodingStopped, and the reader
// takes little of what follows (the pipe holds 64 KiB).
TEST(JpegReader, AStopAskedPartWayEndsTheReadingThere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage picture = Noise(1600, 1200, 256, 9);
    for (const bool progressive : {true, false}) {
        const QByteArray bytes = test::EncodeJpeg(picture, test::JpegKind::Colour, {{}, progressive, 95});
        ASSERT_GT(bytes.size(), 1 << 20);
        const qint64 before = bytes.size() / 3;
        for (const int size : {0, 48}) {
            SCOPED_TRACE(std::string(progressive ? "progressive" : "baseline") + (size > 0 ? ", sampled" : ", whole"));
            const PipedRead read = ReadThroughPipe(QDir(dir.path()).filePath("pipe.jpg"), bytes, before, size);
            EXPECT_TRUE(read.stopped) << read.failure << (read.picture ? "a picture" : "");
            EXPECT_LT(read.takenAfterFlag, 256 * 1024);
        }
    }
}

}  // namespace
}  // namespace glimora
