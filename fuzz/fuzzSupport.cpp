/*
 * Shared helpers for the fuzz targets: they pick an edition from a byte, start one offscreen Qt
 * application, and write inputs and sample animations. Everything is written under one temporary
 * work folder created on first use and shared by every target in the process. Fail reports a
 * finding and aborts the process.
 */
#include "fuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "editions/colour/editionRgb.h"
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "gif/GIFImage.h"
#include "platform/media/videoModule.h"

namespace glimora::fuzz {

const EditionTraits& Edition(uint8_t pick) {
    // The pick is taken modulo kEditions: remainder 0 gives the 48 edition, 1 the 96 edition, and
    // any other remainder the colour edition.
    switch (pick % kEditions) {
        case 0:
            return kEdition48;
        case 1:
            return kEdition96;
        default:
            return kEditionRgb;
    }
}

void EnsureApplication() {
    // Only the first call builds the application; later calls return at once.
    if (QCoreApplication::instance()) return;
    // A platform already chosen in the environment is kept; otherwise Qt runs offscreen, with no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QGuiApplication keeps references to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    // libFuzzer reads the video module's coverage counters after every input: unmapped, they
    // would fault.
    VideoModule::Default().KeepLoaded();
}

QString WorkFolder() {
    // Created on the first call and removed at exit; each call returns the same path, so a file
    // written again under the same name replaces the earlier one.
    static QTemporaryDir folder;
    return folder.path();
}

QString WriteInput(const QString& name, std::span<const uint8_t> bytes) {
    const QString path = QDir(WorkFolder()).filePath(name);
    QFile file(path);
    // Truncate keeps a shorter input from keeping the tail of a longer one; a failed open or a
    // short write aborts.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        Fail("cannot write the input file");
    return path;
}

std::vector<uint8_t> SampleGif(int width, int height, int frames) {
    TGIFImage image;
    image.SetWidth(width);
    image.SetHeight(height);
    for (uint32_t rgb : {0x000000u, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u, 0xFFFFFFu, 0x808080u, 0x00FFFFu})
        image.GlobalColorMap().Add(gfx::Color::fromRgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)));
    for (int k = 0; k < frames; ++k) {
        auto frame = std::make_unique<TGIFSubImage>(&image);
        // Frame 0 covers the whole screen; later frames are half size. With width 60 and k 1, the
        // frame is 30 wide at left 30, because odd frames sit at the right edge.
        const int w = k == 0 ? width : std::max(1, width / 2), h = k == 0 ? height : std::max(1, height / 2);
        frame->ChangeBounds(k % 2 ? width - w : 0, k % 3 ? height - h : 0, w, h);
        // Pixel values cycle through the eight global colours, shifted by the frame number.
        for (size_t i = 0; i < frame->Data.size(); ++i) frame->Data[i] = static_cast<uint8_t>((i / 3 + k) % 8);
        // 0x40 is the GIF image descriptor's interlace flag.
        if (k == 2) frame->ImageDescriptor.PackedFields |= 0x40;
        if (k == 3) {
            frame->ColorMap.Add(gfx::clRed);
            frame->ColorMap.Add(gfx::clBlue);
            // Frame 3 gets a two-colour local table, and all its pixels use its second entry.
            frame->Data.assign(frame->Data.size(), 1);
        }
        auto control = std::make_unique<TGIFGraphicControlExtension>(*frame);
        control->SetDisposal(static_cast<uint8_t>(k % 4));
        control->SetDelay(static_cast<uint16_t>(5 + k));
        if (k % 2) {
            control->SetTransparent(true);
            control->SetTransparentIndex(static_cast<uint8_t>(k % 2));
        }
        frame->Extensions.Add(std::move(control));
        image.Add(std::move(frame));
    }
    MemoryStream out;
    image.SaveToStream(out);
    return out.Bytes();
}

QString AnimationsFolder() {
    // Built once; later calls reuse the same five files.
    static const QString folder = [] {
        const QString path = QDir(WorkFolder()).filePath(QStringLiteral("Animations"));
        QDir().mkpath(path);
        auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
            QFile file(QDir(path).filePath(QLatin1String(name)));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) < 0)
                Fail("cannot write the animations");
        };
        write("anim.gif", SampleGif(60, 40, 6));
        write("arrow-right.gif", SampleGif(48, 48, 3));
        write("arrow-left.gif", SampleGif(16, 16, 2));
        QImage picture(64, 40, QImage::Format_RGB32);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 6, (x ^ y) * 8));
        if (!picture.save(QDir(path).filePath(QStringLiteral("still.bmp")), "BMP") ||
            !picture.save(QDir(path).filePath(QStringLiteral("photo.jpg")), "JPG"))
            Fail("cannot write the still pictures");
        return path;
    }();
    return folder;
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::fflush(stderr);
    // Aborting makes the fuzzer record the input as a crash.
    std::abort();
}

}  // namespace glimora::fuzz
