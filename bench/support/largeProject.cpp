/*
 * Writes benchmark fixtures to disk: GIFs built from the kGifs recipes, BMP and JPEG pictures, AVI
 * clips, and the project and recent-list files that make a program open them at start.
 * LargeProjectEntries and WriteLargeProjectAnimations walk the recipes in the same order, so entry
 * n names the file written from seed 100 + n. The project writers fill Animations/ first, then
 * pass the entries to WriteProjectOf.
 */
#include "largeProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstdio>
#include <random>
#include <string>

#include "project/filedata.h"
#include "project/playProjectModel.h"
#include "support/aviWriter.h"
#include "support/gifWriter.h"

namespace glimora::bench {
namespace {

// One kind of GIF: count files of it are written, each from its own seed.
struct GifRecipe {
    int width, height;  // the screen
    int frames;         // each GIF of the kind
    int count;          // GIFs of the kind
    int part;           // a frame after the first changes 1 / part of the screen's width and height
};

// Screens of six sizes up to 1024 × 768: mostly sign-sized GIFs, and larger ones whose frames
// change a third to a half of the screen, which hold most of the 36 MB; 92 GIFs of 2988 frames,
// and 8 stills.
constexpr GifRecipe kGifs[] = {{48, 48, 36, 44, 3},   {96, 96, 30, 12, 3},  {160, 120, 30, 10, 3},
                               {320, 240, 30, 12, 2}, {640, 480, 30, 8, 2}, {1024, 768, 24, 6, 2}};
constexpr int kBitmaps = 4, kJpegs = 4;

// A failed open and a short write both count as failure, and both print the path.
bool WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
    QFile file(path);
    const auto size = static_cast<qint64>(bytes.size());
    if (file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(bytes.data()), size) == size)
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// For n = 5 of the 48 × 48 kind this gives anim5-48x48.gif.
QString GifName(int n, const GifRecipe& kind) {
    return QStringLiteral("anim%1-%2x%3.gif").arg(n).arg(kind.width).arg(kind.height);
}

}  // namespace

// A fixed seed makes each GIF the same on every run. Frame k takes disposal k % 4, and odd frames
// make index 0 transparent. A later frame's offset is drawn from 0 to width - f.width, so it stays
// on the screen. With part 3 on 48 × 48, that is a 16 × 16 block at 0..32.
test::GifAnimation MovingBlocks(int width, int height, int frames, unsigned seed, int part) {
    std::mt19937 rng(seed);
    test::GifAnimation a;
    a.width = width;
    a.height = height;
    a.globalColors = test::DistinctColours(256);
    for (int k = 0; k < frames; ++k) {
        test::GifFrame f;
        const bool full = k == 0;
        f.width = full ? width : std::max(1, width / part);
        f.height = full ? height : std::max(1, height / part);
        f.left = full ? 0 : static_cast<int>(rng() % static_cast<unsigned>(width - f.width + 1));
        f.top = full ? 0 : static_cast<int>(rng() % static_cast<unsigned>(height - f.height + 1));
        f.disposal = k % 4;
        f.transparent = k % 2 ? 0 : -1;
        f.pixels.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
        // Each index is ((x/8 + y/8 + k) % 16) * 16 plus noise 0..3, giving 8-pixel tiles that
        // shift a step per frame. For example, x 9, y 0, k 1 gives 32 to 35.
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                f.pixels[static_cast<size_t>(y * f.width + x)] =
                    static_cast<uint8_t>(((x / 8 + y / 8 + k) % 16) * 16 + rng() % 4);
        a.frames.push_back(std::move(f));
    }
    return a;
}

// Red runs across and shifts by 30 per seed, green runs down, and blue mixes x XOR y with the
// seed.
QImage Photo(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 255 / width + seed * 30) % 256, (y * 255 / height) % 256, ((x ^ y) + seed) % 256));
    return image;
}

std::vector<ProjectEntry> LargeProjectEntries() {
    std::vector<ProjectEntry> entries;
    int n = 0;
    for (const GifRecipe& kind : kGifs)
        for (int i = 0; i < kind.count; ++i) entries.push_back({GifName(n++, kind), kind.frames});
    for (int i = 0; i < kBitmaps; ++i) entries.push_back({QStringLiteral("still%1.bmp").arg(i), 1});
    for (int i = 0; i < kJpegs; ++i) entries.push_back({QStringLiteral("photo%1.jpg").arg(i), 1});
    return entries;
}

bool WriteLargeProjectAnimations(const QString& animations) {
    const QDir dir(animations);
    bool ok = true;
    unsigned seed = 100;
    for (const GifRecipe& kind : kGifs)
        for (int i = 0; i < kind.count; ++i, ++seed) {
            const test::GifAnimation gif = MovingBlocks(kind.width, kind.height, kind.frames, seed, kind.part);
            ok &= WriteBytes(dir.filePath(GifName(int(seed - 100), kind)), test::EncodeGif(gif));
        }
    for (int i = 0; i < kBitmaps; ++i)
        ok &= Photo(640, 480, i).save(dir.filePath(QStringLiteral("still%1.bmp").arg(i)), "BMP");
    // These seeds continue after the bitmaps' seeds, so the JPEGs differ from the BMPs; 90 is the
    // JPEG quality.
    for (int i = 0; i < kJpegs; ++i)
        ok &= Photo(800, 600, i + kBitmaps).save(dir.filePath(QStringLiteral("photo%1.jpg").arg(i)), "JPG", 90);
    return ok;
}

namespace {

// The project `name` whose play list holds `entries`, and the recent list `recentName` naming it
// first, in `folder`.
bool WriteProjectOf(const QString& folder, const QString& name, const std::vector<ProjectEntry>& entries,
                    const QString& recentName) {
    const QDir dir(folder);
    PlayProjectModel model;
    model.SetAllDefaults();
    AnimationListRecord& animations = model.Records().AnimationList;
    PlayListRecord& playList = model.Records().PlayList;
    // Play-list item i points at animation record i, so the play order is the entry order.
    for (size_t i = 0; i < entries.size(); ++i) {
        animations.Records[i].FileName.assign(entries[i].name.toStdString());
        animations.Records[i].Speed = 2;
        animations.Records[i].Loop = 1;
        animations.Records[i].Select = 1;
        playList.Items[i].Code = static_cast<int32_t>(i);
    }
    animations.Count = playList.Count = static_cast<int32_t>(entries.size());
    const QString project = dir.filePath(name);
    Notice error;
    if (!model.Save(project, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(project), qPrintable(error.Text()));
        return false;
    }

    // The record starts zero-filled, and the project path, in the file-name encoding QFile uses,
    // is moved to its front.
    RecentFilesRecord recent{};
    const QByteArray path = QFile::encodeName(project);
    MoveToFrontOfRecentFiles(recent, std::string_view(path.constData(), size_t(path.size())));
    if (!SaveRecentFiles(dir.filePath(recentName), &error, recent)) {
        std::fprintf(stderr, "cannot write the recent list: %s\n", qPrintable(error.Text()));
        return false;
    }
    return true;
}

// Moving stripes over a gradient, with a block crossing them: every picture differs, as a
// recording's do.
QImage ClipPicture(int width, int height, int i) {
    // Red moves 2 pixels per picture, and blue alternates 220/40 on diagonal bands 16 wide that
    // move 3 per picture.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x + 2 * i) * 255 / width % 256, y * 255 / height, ((x + y + 3 * i) / 16) % 2 ? 220 : 40);
    }
    // The yellow square is a quarter of the height and steps 7 pixels per picture, wrapping over
    // width - side. For 640 × 480 and i = 100: side 120, left 700 % 520 = 180.
    const int side = height / 4, left = (i * 7) % std::max(1, width - side);
    for (int y = height / 3; y < height / 3 + side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = left; x < left + side; ++x) row[x] = qRgb(255, 255, 0);
    }
    return picture;
}

}  // namespace

bool WriteLargeProject(const QString& folder, bool stillsOnly, const QString& recentName) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("Animations")) || !WriteLargeProjectAnimations(dir.filePath("Animations")))
        return false;
    std::vector<ProjectEntry> entries = LargeProjectEntries();
    // Only the entries are filtered; every GIF file is still written to Animations/.
    if (stillsOnly)
        std::erase_if(entries, [](const ProjectEntry& e) { return e.name.endsWith(QLatin1String(".gif")); });
    return WriteProjectOf(folder, QStringLiteral("large.plst"), entries, recentName);
}

bool WriteDotsGif(const QString& path, int frames) {
    constexpr int kSide = 48;
    test::GifAnimation gif;
    gif.width = gif.height = kSide;
    gif.globalColors = test::DistinctColours(256);
    for (int k = 0; k < frames; ++k) {
        test::GifFrame dot;
        // Dot k sits at column k % 48 and row k / 48 % 48, so 2304 frames cover the screen once.
        // Disposal 1 leaves the earlier dots in place.
        dot.left = k % kSide;
        dot.top = k / kSide % kSide;
        dot.width = dot.height = 1;
        dot.disposal = 1;
        // Each pass over the screen paints in the next colour.
        dot.pixels = {static_cast<uint8_t>(1 + k / (kSide * kSide) % 255)};
        gif.frames.push_back(std::move(dot));
    }
    return WriteBytes(path, test::EncodeGif(gif));
}

bool WriteClip(const QString& path, Clip clip, int seconds) {
    // Two seconds of Phone is 60 pictures of 1280 × 720, with sound; Uncompressed is raw, silent
    // and at 10 a second.
    const bool phone = clip != Clip::Uncompressed, fullHd = clip == Clip::FullHd;
    const int fps = phone ? 30 : 10;
    const int width = fullHd ? 1920 : phone ? 1280 : 640, height = fullHd ? 1080 : phone ? 720 : 480;
    test::AviSpec spec{
        phone ? test::kAviH264BFrames : test::kAviRaw, fps, fps * seconds, width, height, [width, height](int i) {
            return ClipPicture(width, height, i);
        }};
    spec.sound = phone;
    std::string error;
    if (test::WriteAvi(path, spec, &error) == test::AviResult::Written) return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), error.c_str());
    return false;
}

bool WriteClipProject(const QString& folder, const QString& clip, const QString& recentName) {
    return WriteClipsProject(folder, {clip}, recentName);
}

bool WriteClipsProject(const QString& folder, const QStringList& clips, const QString& recentName) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("Animations"))) return false;
    std::vector<ProjectEntry> entries;
    for (const QString& clip : clips) {
        const QString name = QFileInfo(clip).fileName();
        const QString target = dir.filePath(QStringLiteral("Animations/") + name);
        // A clip already in Animations/ is used where it is. Otherwise any old file is removed
        // first, because QFile::link and QFile::copy do not overwrite, and a copy is made when no
        // link can be.
        if (QFileInfo(clip).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) {
            QFile::remove(target);
            if (!QFile::link(QFileInfo(clip).absoluteFilePath(), target) && !QFile::copy(clip, target)) {
                std::fprintf(stderr, "cannot put %s into %s\n", qPrintable(clip), qPrintable(target));
                return false;
            }
        }
        entries.push_back({name, 0});
    }
    return WriteProjectOf(folder, QStringLiteral("clip.plst"), entries, recentName);
}

}  // namespace glimora::bench
