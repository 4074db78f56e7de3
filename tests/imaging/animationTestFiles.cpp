/*
 * Builds the inputs and the expected results for the animation and picture decoding tests.
 * MixedAnimation makes a seeded GifAnimation, and ComposedFrames works out, separately from any
 * decoder, what each of its frames should show; the tests compare decoders against that pair.
 * GifBytes and EncodeImage turn pictures into file bytes, which WriteAnimationFile puts on disk.
 * CanvasStretch and SamePixels give a reference stretch and a pixel comparison. Counter draws a
 * number as a grid of cells, CounterShown reads it back from a decoded frame, and ShowsInTurn
 * reports which frames of a sequence differ.
 */
#include "imaging/animationTestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <algorithm>
#include <random>

#include "platform/gfx/canvas.h"
#include "support/fileHelpers.h"

namespace glimora::test {

void WriteAnimationFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    WriteFileBytes(QDir(folder).filePath(name), bytes);
}

QByteArray GifBytes(const GifAnimation& animation) {
    const std::vector<uint8_t> bytes = EncodeGif(animation);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

GifAnimation MixedAnimation(unsigned seed, int frames, bool smallFirstFrame) {
    std::mt19937 rng(seed);
    // below(n) gives 0..n-1 and needs n ≥ 1. Screens are at least 11 × 9, so every use here gets a
    // positive n.
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    GifAnimation a;
    // Width is 11, 14, 17 or 20 and height 9, 11 or 13, chosen by seed.
    a.width = 11 + static_cast<int>(seed % 4) * 3;
    a.height = 9 + static_cast<int>(seed % 3) * 2;
    a.globalColors = DistinctColours(16);
    for (int k = 0; k < frames; ++k) {
        GifFrame f;
        const bool full = k == 0 && !smallFirstFrame;
        // A partial frame is 2..size-1 across: 2..10 on an 11-wide screen.
        f.width = full ? a.width : 2 + below(a.width - 2);
        f.height = full ? a.height : 2 + below(a.height - 2);
        // The offset ranges over 0..screen − frame, so the frame always lies wholly on the screen.
        f.left = full ? 0 : below(a.width - f.width + 1);
        f.top = full ? 0 : below(a.height - f.height + 1);
        // Disposal steps through 0..3 from frame to frame: with seed 5, frame 0 gets 1 and frame 1
        // gets 2.
        f.disposal = static_cast<int>((seed + static_cast<unsigned>(k)) % 4);
        if ((k + static_cast<int>(seed)) % 3 == 2) f.localColors = DistinctColours(20 + k);
        const int colours = f.localColors.empty() ? 16 : static_cast<int>(f.localColors.size());
        const bool transparent = (seed + static_cast<unsigned>(k)) % 3 != 1;
        // Two frames in three are transparent. The transparent index and the drawn indexes both
        // come from 1..colours-1, so index 0 is never used.
        f.transparent = transparent ? 1 + below(colours - 1) : -1;
        f.pixels.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
        for (size_t i = 0; i < f.pixels.size(); ++i) {
            // Patches of the transparent index, so that what lies beneath shows in whole areas.
            const bool hole = transparent && (i / 3) % 2 == 0;
            f.pixels[i] = static_cast<uint8_t>(hole ? f.transparent : 1 + below(colours - 1));
        }
        a.frames.push_back(f);
    }
    return a;
}

std::vector<QImage> ComposedFrames(const GifAnimation& animation) {
    QImage screen(animation.width, animation.height, QImage::Format_RGB32);
    screen.fill(qRgb(0, 0, 0));
    std::vector<QImage> frames;
    for (const GifFrame& f : animation.frames) {
        // A copy of the screen before drawing, which disposal 3 puts back.
        const QImage before = screen;
        const std::vector<uint32_t>& table = f.localColors.empty() ? animation.globalColors : f.localColors;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const int index = f.pixels[static_cast<size_t>(y * f.width + x)];
                if (index == f.transparent || !screen.rect().contains(f.left + x, f.top + y)) continue;
                // An index past the table is drawn as black.
                const uint32_t rgb = static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)] : 0;
                screen.setPixel(f.left + x, f.top + y, 0xFF000000u | rgb);
            }
        // The frame is stored before its disposal, which only affects what the next frame draws
        // over.
        frames.push_back(screen);
        if (f.disposal == 2) {
            for (int y = f.top; y < f.top + f.height; ++y)
                for (int x = f.left; x < f.left + f.width; ++x)
                    if (screen.rect().contains(x, y)) screen.setPixel(x, y, qRgb(0, 0, 0));
        } else if (f.disposal == 3) {
            screen = before;
        }
    }
    return frames;
}

QImage StillPicture() {
    QImage image(320, 240, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            image.setPixel(x, y, x == y + 40 ? qRgb(255, 255, 255) : colours[(y >= 120 ? 2 : 0) + (x >= 160 ? 1 : 0)]);
    return image;
}

QByteArray EncodeImage(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    // A failed write is recorded as a non-fatal failure, and the (possibly empty) bytes are still
    // returned.
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

gfx::Bitmap CanvasStretch(const QImage& picture, int size) {
    const gfx::Bitmap source = gfx::Bitmap::fromImage(picture);
    gfx::Bitmap result(size, size);
    gfx::Canvas(result).stretchDraw(gfx::Rect{0, 0, size, size}, source);
    return result;
}

::testing::AssertionResult SamePixels(const gfx::Bitmap& actual, const QImage& expected) {
    if (actual.width() != expected.width() || actual.height() != expected.height())
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", expected "
                                             << expected.width() << "x" << expected.height();
    const QImage mine = actual.toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < mine.height(); ++y)
        for (int x = 0; x < mine.width(); ++x)
            if ((mine.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF))
                return ::testing::AssertionFailure() << "first difference at " << x << "," << y << ": " << std::hex
                                                     << mine.pixel(x, y) << " expected " << expected.pixel(x, y);
    return ::testing::AssertionSuccess();
}

QImage Counter(int i) {
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, (i >> (y / 16 * 4 + x / 16)) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return picture;
}

int CounterShown(const gfx::Bitmap& frame) {
    int number = 0;
    for (int bit = 0; bit < 16; ++bit) {
        // Each cell is sampled at its centre: bit 5 is row 1, column 1, which on a 64 × 64 frame
        // is (24, 24).
        const int x = (2 * (bit % 4) + 1) * frame.width() / 8, y = (2 * (bit / 4) + 1) * frame.height() / 8;
        if (qGreen(frame.rgbLine(y)[size_t(x)]) > 128) number |= 1 << bit;
    }
    return number;
}

::testing::AssertionResult ShowsInTurn(const std::vector<int>& shown, const std::vector<int>& expected) {
    if (shown == expected) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << shown.size() << " frames, expected " << expected.size() << ";";
    for (size_t k = 0; k < std::max(shown.size(), expected.size()); ++k) {
        // A frame missing from either side is printed as -1.
        const int is = k < shown.size() ? shown[k] : -1, was = k < expected.size() ? expected[k] : -1;
        if (is != was) failure << " frame " << k << " shows " << is << " (expected " << was << ")";
    }
    return failure;
}

}  // namespace glimora::test
