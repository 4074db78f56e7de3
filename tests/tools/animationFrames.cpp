// animation-frames FILE OUTDIR [--edition 48|96] [--led]
//
// Decodes FILE into a fresh frame cache as the editor decodes an animation (the file is looked
// up by its name in its own folder, as the editor looks in its Animations folder) and writes
// every cached frame to OUTDIR as a binary PPM frame-NNNN.ppm at its cached size. With --led it
// also writes frame-NNNN.led: the frame's LED frame bytes, red plane then green plane, encoded as
// the upload encodes a picture. Prints one line per frame; on failure prints the error and exits
// with 1 (2 for a wrong command line).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "imaging/animationDecoder.h"
#include "imaging/listUnit.h"
#include "imaging/readCrossimage.h"
#include "platform/media/mediaError.h"

namespace glimora {
namespace {

int Usage() {
    std::fprintf(stderr, "usage: animation-frames FILE OUTDIR [--edition 48|96] [--led]\n");
    return 2;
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

// The picture's LED frame, as the upload builds it: encoded, then each plane packed.
QByteArray Led(TreadCrossimage& encoder, const gfx::Bitmap& frame) {
    encoder.SetBitMap(frame);
    encoder.EncodePicture();
    const CrossGeometry& geometry = encoder.Geometry();
    const size_t plane = static_cast<size_t>(geometry.PlaneRows() * geometry.PictureRowBytes());
    std::vector<uint8_t> bytes(2 * plane);
    PackPicturePlane(encoder.RedPlane(), geometry, std::span(bytes).first(plane));
    PackPicturePlane(encoder.GreenPlane(), geometry, std::span(bytes).subspan(plane, plane));
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) return true;
    std::fprintf(stderr, "Cannot write \"%s\": %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

int Run(int argc, char** argv) {
    QStringList positional;
    int edition = 48;
    bool led = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--led")) {
            led = true;
        } else if (arg == QLatin1String("--edition") && i + 1 < argc) {
            edition = QByteArray(argv[++i]).toInt();
            if (edition != 48 && edition != 96) return Usage();
        } else if (arg.startsWith(QLatin1String("--"))) {
            return Usage();
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 2) return Usage();
    if (led && edition != 48) {
        std::fprintf(stderr, "--led: this build has the 48 x 48 frame encoder only\n");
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
        DecodeAnimationFile(cache, kFirstAnimationSlot, file.absolutePath(), file.fileName(), edition);
    } catch (const MediaError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    TreadCrossimage encoder(kCross48);
    encoder.Col = encoder.Trow = edition;
    const QDir dir(outDir);
    const int count = cache.FrameCount(kFirstAnimationSlot);
    for (int i = 0; i < count; ++i) {
        cache.SelectFrame(kFirstAnimationSlot, i);
        const TbmpList& frame = cache.Current();
        const QString base = QStringLiteral("frame-%1").arg(i, 4, 10, QLatin1Char('0'));
        if (!WriteFile(dir.filePath(base + QStringLiteral(".ppm")), Ppm(frame.Bitmap))) return 1;
        if (led && !WriteFile(dir.filePath(base + QStringLiteral(".led")), Led(encoder, frame.Bitmap))) return 1;
        std::printf("%s number %d %dx%d\n", qPrintable(base), frame.Number, frame.Bitmap.width(),
                    frame.Bitmap.height());
    }
    return 0;
}

}  // namespace
}  // namespace glimora

int main(int argc, char** argv) { return glimora::Run(argc, argv); }
