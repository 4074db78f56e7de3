#include "largeProject.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <random>

#include "project/filedata.h"
#include "project/playProjectModel.h"
#include "support/gifWriter.h"

namespace glimora::bench {
namespace {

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

bool WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
    QFile file(path);
    const auto size = static_cast<qint64>(bytes.size());
    if (file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(bytes.data()), size) == size)
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

QString GifName(int n, const GifRecipe& kind) {
    return QStringLiteral("anim%1-%2x%3.gif").arg(n).arg(kind.width).arg(kind.height);
}

}  // namespace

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
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                f.pixels[static_cast<size_t>(y * f.width + x)] =
                    static_cast<uint8_t>(((x / 8 + y / 8 + k) % 16) * 16 + rng() % 4);
        a.frames.push_back(std::move(f));
    }
    return a;
}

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
    for (int i = 0; i < kJpegs; ++i)
        ok &= Photo(800, 600, i + kBitmaps).save(dir.filePath(QStringLiteral("photo%1.jpg").arg(i)), "JPG", 90);
    return ok;
}

bool WriteLargeProject(const QString& folder, bool stillsOnly, const QString& recentName) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("Animations")) || !WriteLargeProjectAnimations(dir.filePath("Animations")))
        return false;

    PlayProjectModel model;
    model.SetAllDefaults();
    AnimationListRecord& animations = model.Records().AnimationList;
    PlayListRecord& playList = model.Records().PlayList;
    std::vector<ProjectEntry> entries = LargeProjectEntries();
    if (stillsOnly)
        std::erase_if(entries, [](const ProjectEntry& e) { return e.name.endsWith(QLatin1String(".gif")); });
    for (size_t i = 0; i < entries.size(); ++i) {
        animations.Records[i].FileName.assign(entries[i].name.toStdString());
        animations.Records[i].Speed = 2;
        animations.Records[i].Loop = 1;
        animations.Records[i].Select = 1;
        playList.Items[i].Code = static_cast<int32_t>(i);
    }
    animations.Count = playList.Count = static_cast<int32_t>(entries.size());
    const QString project = dir.filePath(QStringLiteral("large.plst"));
    Notice error;
    if (!model.Save(project, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(project), qPrintable(error.Text()));
        return false;
    }

    RecentFilesRecord recent{};
    const QByteArray path = QFile::encodeName(project);
    MoveToFrontOfRecentFiles(recent, std::string_view(path.constData(), size_t(path.size())));
    if (!SaveRecentFiles(dir.filePath(recentName), &error, recent)) {
        std::fprintf(stderr, "cannot write the recent list: %s\n", qPrintable(error.Text()));
        return false;
    }
    return true;
}

}  // namespace glimora::bench
