// animation-frames FILE OUTDIR [--edition 48|96|48c] [--led [--gray]]
//
// Decodes FILE into a fresh frame cache as the editor of the edition decodes an animation (the
// file is looked up by its name in its own folder, as the editor looks in its Animations folder)
// and writes every cached frame to OUTDIR as a binary PPM frame-NNNN.ppm at its cached size.
// With --led it also writes frame-NNNN.led: the frame's LED frame bytes as the edition's upload
// encodes a picture (48: LedFrame, 320 bytes; 96: LedFrame96, 1280 bytes; 48c: LedFrameRgb, 480
// bytes). With --gray (48c only) it encodes in grey mode and writes the eight frames of bit
// planes 0..7 as frame-NNNN-bB.led instead. Prints one line per frame; on failure prints the
// error and exits with 1 (2 for a wrong command line).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "editions/colour/greyEncoder.h"
#include "editions/colour/uploadWireRgb.h"
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "imaging/animationDecoder.h"
#include "imaging/listUnit.h"
#include "imaging/readCrossimage.h"
#include "platform/media/mediaError.h"

namespace glimora {
namespace {

int Usage() {
    std::fprintf(stderr, "usage: animation-frames FILE OUTDIR [--edition 48|96|48c] [--led [--gray]]\n");
    return 2;
}

// What an edition decodes and encodes: the size its still pictures are stretched to, the most
// frames its upload holds (a longer video is refused), and its frame encoder's cross.
struct Edition {
    int FrameSize;
    int MaxFrames;
    const CrossGeometry* Cross;
    bool Colour;
};

bool EditionNamed(const QByteArray& name, Edition& edition) {
    if (name == "48")
        edition = {kCross48.Size, kUpload48.MaxFrames, &kCross48, false};
    else if (name == "96")
        edition = {kCross96.Size, kUpload96.MaxFrames, &kCross96, false};
    else if (name == "48c")
        edition = {kCross48.Size, kUploadRgb.MaxFrames, &kCross48, true};
    else
        return false;
    return true;
}

QByteArray Bytes(const void* data, size_t size) {
    return QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size));
}

QByteArray Ppm(const gfx::Bitmap& frame) {
    gfx::Bitmap rgb = frame;
    rgb.setFormat(gfx::PixelFormat::Rgb32);
    QByteArray bytes = QByteArrayLiteral("P6\n") + QByteArray::number(rgb.width()) + ' ' +
                       QByteArray::number(rgb.height()) + QByteArrayLiteral("\n255\n");
    for (int y = 0; y < rgb.height(); ++y)
        for (const uint32_t pixel : rgb.rgbLine(y)) {
            bytes.append(static_cast<char>((pixel >> 16) & 0xFF));
            bytes.append(static_cast<char>((pixel >> 8) & 0xFF));
            bytes.append(static_cast<char>(pixel & 0xFF));
        }
    return bytes;
}

// The picture's LED frame, as the red/green upload builds it: encoded, then each plane packed.
QByteArray Led(TreadCrossimage& encoder, const gfx::Bitmap& frame) {
    encoder.SetBitMap(frame);
    encoder.EncodePicture();
    const CrossGeometry& geometry = encoder.Geometry();
    const size_t plane = static_cast<size_t>(geometry.PlaneRows() * geometry.PictureRowBytes());
    std::vector<uint8_t> bytes(2 * plane);
    PackPicturePlane(encoder.RedPlane(), geometry, std::span(bytes).first(plane));
    PackPicturePlane(encoder.GreenPlane(), geometry, std::span(bytes).subspan(plane, plane));
    return Bytes(bytes.data(), bytes.size());
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) return true;
    std::fprintf(stderr, "Cannot write \"%s\": %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

int Run(int argc, char** argv) {
    QStringList positional;
    Edition edition{kCross48.Size, kUpload48.MaxFrames, &kCross48, false};
    bool led = false;
    bool gray = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--led")) {
            led = true;
        } else if (arg == QLatin1String("--gray")) {
            gray = true;
        } else if (arg == QLatin1String("--edition") && i + 1 < argc) {
            if (!EditionNamed(QByteArray(argv[++i]), edition)) return Usage();
        } else if (arg.startsWith(QLatin1String("--"))) {
            return Usage();
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 2) return Usage();
    if (gray && !(led && edition.Colour)) {
        std::fprintf(stderr, "--gray: only with --edition 48c and --led\n");
        return 2;
    }
    const QFileInfo file(positional[0]);
    const QString outDir = positional[1];
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "Cannot make the folder \"%s\"\n", qPrintable(outDir));
        return 1;
    }

    Tgifinfo cache;
    try {
        DecodeAnimationFile(cache, kFirstAnimationSlot, file.absolutePath(), file.fileName(), edition.FrameSize,
                            edition.MaxFrames);
    } catch (const MediaError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    TreadCrossimage encoder(*edition.Cross);
    TreadCrossimageRgb colourEncoder;
    encoder.Col = encoder.Trow = colourEncoder.Col = colourEncoder.Trow = edition.Cross->Size;
    colourEncoder.Gray = gray ? 1 : 0;
    const QDir dir(outDir);
    const int count = cache.FrameCount(kFirstAnimationSlot);
    for (int i = 0; i < count; ++i) {
        cache.SelectFrame(kFirstAnimationSlot, i);
        const TbmpList& frame = cache.Current();
        const QString base = QStringLiteral("frame-%1").arg(i, 4, 10, QLatin1Char('0'));
        if (!WriteFile(dir.filePath(base + QStringLiteral(".ppm")), Ppm(frame.Bitmap))) return 1;
        if (led && !edition.Colour) {
            if (!WriteFile(dir.filePath(base + QStringLiteral(".led")), Led(encoder, frame.Bitmap))) return 1;
        } else if (led) {
            colourEncoder.SetBitMap(frame.Bitmap);
            colourEncoder.EncodePicture();
            for (int b = 0; b < (gray ? TreadCrossimageRgb::kBitPlanes : 1); ++b) {
                const LedFrameRgb rgb = PictureFrame(colourEncoder, b);
                const QString name = gray ? base + QStringLiteral("-b%1.led").arg(b) : base + QStringLiteral(".led");
                if (!WriteFile(dir.filePath(name), Bytes(&rgb, sizeof rgb))) return 1;
            }
        }
        std::printf("%s number %d %dx%d\n", qPrintable(base), frame.Number, frame.Bitmap.width(),
                    frame.Bitmap.height());
    }
    return 0;
}

}  // namespace
}  // namespace glimora

int main(int argc, char** argv) { return glimora::Run(argc, argv); }
