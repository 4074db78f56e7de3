// Opening a project's animations: a 100-entry play list of mixed animations, 3000 frames in all,
// among them a 1024 × 768 GIF and a 60-second AVI. The files are made at start-up in a temporary
// folder. Reports the time, the frame cache's size and the process's peak memory while decoding.
// Then 640 × 480 videos (MPEG-4 of 100 s, MJPEG of 60 s) decoded for the sign, beside the same
// files decoded whole by libavcodec on one thread; a phone's clip (H.264 1280 × 720 with B
// frames, 10 s) beside libavcodec with its own threads as well; and an uncompressed 640 × 480
// clip of 30 s at 10 pictures a second beside a plain demux and decode of it, with the rise of
// the peak memory of each.
// Then the large project of 92 GIFs and 8 stills (bench/support), opened as the window opens it
// by pools of 1, 3, 7 and 31 workers, beside its GIFs decoded and composed one after another by
// giflib and a plain compositor.
// Then hostile GIFs of at most 256 KB, each decoded (or refused) on its own: the time and the
// rise of the peak memory per file.

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <malloc.h>

#include "benchMain.h"
#include "ffmpegPeer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "editions/edition48.h"
#include "gif/GIFImage.h"
#include "giflibCompose.h"
#include "imaging/animationDecoder.h"
#include "imaging/decodingPool.h"
#include "imaging/listUnit.h"
#include "largeProject.h"
#include "platform/media/mediaError.h"
#include "platform/media/videoSource.h"
#include "project/playProjectModel.h"
#include "support/aviWriter.h"
#include "support/gifWriter.h"
#include "support/tinyGif.h"

namespace glimora {
namespace {

using bench::MovingBlocks;
using bench::Photo;

struct Entry {
    QString name;
    int frames;
};

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void WriteGif(const QString& path, const test::GifAnimation& animation) {
    const std::vector<uint8_t> bytes = test::EncodeGif(animation);
    WriteBytes(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

void WriteAvi(const QString& path, const test::AviEncoding& encoding, int fps, int seconds, int width, int height) {
    std::string error;
    const test::AviSpec spec{encoding, fps, fps * seconds, width, height, [width, height](int i) {
                                 QImage picture(width, height, QImage::Format_RGB32);
                                 picture.fill(qRgb(i * 3 % 256, 40, 200 - i % 150));
                                 for (int y = 0; y < height / 4; ++y)
                                     for (int x = 0; x < width / 4; ++x)
                                         picture.setPixel((x + i) % width, y + height / 3, qRgb(255, 255, 0));
                                 return picture;
                             }};
    if (test::WriteAvi(path, spec, &error) != test::AviResult::Written)
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), error.c_str());
}

// The project's files, made once.
class Project {
public:
    static Project& Get() {
        static Project project;
        return project;
    }

    QString Folder() const { return dir_.path(); }
    const std::vector<Entry>& Entries() const { return entries_; }
    int TotalFrames() const {
        int total = 0;
        for (const Entry& e : entries_) total += e.frames;
        return total;
    }

private:
    Project() {
        const QDir folder(dir_.path());
        auto add = [&](const QString& name, int frames) { entries_.push_back({name, frames}); };
        WriteGif(folder.filePath("big.gif"), MovingBlocks(1024, 768, 20, 1));
        add("big.gif", 20);
        WriteAvi(folder.filePath("minute.avi"), test::kAviMpeg4, 25, 60, 320, 240);
        add("minute.avi", 600);
        for (int i = 0; i < 10; ++i) {
            const QString name = QStringLiteral("clip%1.AVI").arg(i);
            WriteAvi(folder.filePath(name), test::kAviMjpeg, 25, 5, 160, 120);
            add(name, 50);
        }
        for (int i = 0; i < 20; ++i) {
            const QString name = QStringLiteral("still%1.bmp").arg(i);
            Photo(i % 2 ? 640 : 320, i % 2 ? 480 : 240, i).save(folder.filePath(name), "BMP");
            add(name, 1);
        }
        for (int i = 0; i < 10; ++i) {
            const QString name = QStringLiteral("photo%1.jpg").arg(i);
            Photo(800, 600, i).save(folder.filePath(name), "JPG", 90);
            add(name, 1);
        }
        // The rest: small GIFs, the last taking what remains of the 3000 frames.
        const int gifs = 100 - static_cast<int>(entries_.size());
        int remaining = 3000 - TotalFrames();
        for (int i = 0; i < gifs; ++i) {
            const int frames = i == gifs - 1 ? remaining : (i % 6 == 5 ? 40 : 30);
            const int size = i % 6 == 5 ? 128 : 48;
            const QString name = QStringLiteral("anim%1.gif").arg(i);
            WriteGif(folder.filePath(name), MovingBlocks(size, size, frames, 100u + static_cast<unsigned>(i)));
            add(name, frames);
            remaining -= frames;
        }
    }

    QTemporaryDir dir_;
    std::vector<Entry> entries_;
};

using bench::PeakMemory;
using bench::ResetPeakMemory;

size_t CacheBytes(const Tgifinfo& cache) {
    size_t bytes = 0;
    Tgifinfo& c = const_cast<Tgifinfo&>(cache);
    for (int slot = 0; slot < kUnusedSlot; ++slot)
        for (int i = 0; i < c.FrameCount(slot); ++i) {
            c.SelectFrame(slot, i);
            bytes += static_cast<size_t>(c.Current().Bitmap.bytesPerLine()) *
                     static_cast<size_t>(c.Current().Bitmap.height());
        }
    return bytes;
}

// Every file of `project` as one play list, opened as a project's open does it on `pool`, each
// iteration into an empty cache: the frames, the rise of the process's peak, and with
// `cacheSize` the cache's bytes and the peak itself.
template <typename ProjectFiles>
void OpenPlayList(benchmark::State& state, const ProjectFiles& project, bool cacheSize,
                  const DecodingPool& pool = DecodingPool::ForThisMachine()) {
    PlayProjectModel model;
    AnimationListRecord& animations = model.Records().AnimationList;
    PlayListRecord& playList = model.Records().PlayList;
    for (size_t i = 0; i < project.Entries().size(); ++i) {
        animations.Records[i].FileName.assign(project.Entries()[i].name.toStdString());
        playList.Items[i].Code = static_cast<int32_t>(i);
    }
    animations.Count = playList.Count = static_cast<int32_t>(project.Entries().size());

    size_t peak = 0, cacheBytes = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<Tgifinfo>();
        ResetPeakMemory();
        const size_t before = PeakMemory();
        state.ResumeTiming();
        LoadPlayListAnimations({project.Folder(), model, CodePage::Western, *cache, 48, kUpload48.MaxFrames}, pool);
        state.PauseTiming();
        peak = std::max(peak, PeakMemory() - std::min(PeakMemory(), before));
        frames = 0;
        for (int slot = 0; slot < 100; ++slot) frames += cache->FrameCount(slot);
        if (cacheSize) cacheBytes = CacheBytes(*cache);
        cache.reset();
        // The next open starts from a heap that gave its free pages back, as a program's first.
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    if (cacheSize) state.counters["cache_MB"] = static_cast<double>(cacheBytes) / 1e6;
    state.counters["peak_rise_MB"] = static_cast<double>(peak) / 1e6;
    if (cacheSize) state.counters["peak_MB"] = static_cast<double>(PeakMemory()) / 1e6;
    state.SetItemsProcessed(state.iterations() * frames);
}

void OpenProjectAnimations(benchmark::State& state) { OpenPlayList(state, Project::Get(), true); }
BENCHMARK(OpenProjectAnimations)->Iterations(3)->Unit(benchmark::kMillisecond);

void DecodeOne(benchmark::State& state, const char* name) {
    const Project& project = Project::Get();
    Tgifinfo cache;
    for (auto _ : state) DecodeAnimationFile(cache, 0, project.Folder(), name, 48, kUpload48.MaxFrames);
    state.counters["frames"] = cache.FrameCount(0);
    state.SetItemsProcessed(state.iterations() * cache.FrameCount(0));
}
BENCHMARK_CAPTURE(DecodeOne, Gif1024x768, "big.gif")->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeOne, Avi60s, "minute.avi")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeOne, Gif48x48, "anim0.gif")->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeOne, Jpg800x600, "photo0.jpg")->Iterations(50)->Unit(benchmark::kMillisecond);

// ----- Videos for the sign against a plain decode

// Ordinary clips as a camera or a converter writes them, made once: 640 x 480, a scene that
// changes slowly with two blocks moving across it.
class Clips {
public:
    static Clips& Get() {
        static Clips clips;
        return clips;
    }
    QString Folder() const { return dir_.path(); }

private:
    Clips() {
        Write("mpeg4.avi", test::kAviMpeg4LongGop, 25, 100);
        Write("mjpeg.avi", test::kAviMjpeg, 30, 60);
        Write("phone.avi", test::kAviH264BFrames, 30, 10, 1280, 720);
        Write("raw.avi", test::kAviRaw, 10, 30);
    }
    void Write(const char* name, const test::AviEncoding& encoding, int fps, int seconds, int width = 640,
               int height = 480) {
        std::string error;
        const test::AviSpec spec{encoding, fps, fps * seconds, width, height, [fps, width, height](int i) {
                                     QImage picture(width, height, QImage::Format_RGB32);
                                     picture.fill(qRgb(40 + i / fps % 100, 60, 120 + i / fps % 80));
                                     QPainter painter(&picture);
                                     painter.fillRect((i * 4) % width, height / 5, width / 5, height / 5,
                                                      qRgb(255, 220, 0));
                                     painter.fillRect(width * 4 / 5 - (i * 3) % (width * 4 / 5), height * 5 / 8,
                                                      width / 8, height / 3, qRgb(0, 200, 80));
                                     return picture;
                                 }};
        if (test::WriteAvi(QDir(dir_.path()).filePath(name), spec, &error) != test::AviResult::Written)
            std::fprintf(stderr, "cannot write %s: %s\n", name, error.c_str());
    }
    QTemporaryDir dir_;
};

// The clip decoded into the frame cache as the 48 x 48 red/green editor decodes it.
void DecodeVideoForTheSign(benchmark::State& state, const char* name) {
    const QString folder = Clips::Get().Folder();
    malloc_trim(0);
    ResetPeakMemory();
    const size_t before = PeakMemory();
    int frames = 0;
    for (auto _ : state) {
        Tgifinfo cache;
        DecodeAnimationFile(cache, 0, folder, name, 48, kUpload48.MaxFrames);
        frames = cache.FrameCount(0);
    }
    state.counters["frames"] = frames;
    state.counters["peakRiseMB"] = double(PeakMemory() - before) / 1e6;
    state.counters["load"] = bench::LoadAverage();
}

// The peer: every picture of the clip decoded by libavcodec and thrown away, the file opened and
// its streams probed first, as `ffmpeg -threads N -i FILE -f null -` does: on one thread, or
// with libavcodec's own count of threads (0).
void DecodeVideoWithFfmpeg(benchmark::State& state, const char* name, int threads) {
    bench::TimeDecodingEveryPicture(state, QDir(Clips::Get().Folder()).filePath(name), threads);
}

BENCHMARK_CAPTURE(DecodeVideoForTheSign, Mpeg4_640x480_25fps_100s, "mpeg4.avi")
    ->Repetitions(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeVideoWithFfmpeg, Mpeg4_640x480_25fps_100s, "mpeg4.avi", 1)
    ->Repetitions(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeVideoWithFfmpeg, Mpeg4_640x480_25fps_100s_Threads, "mpeg4.avi", 0)
    ->Repetitions(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeVideoForTheSign, Mjpeg_640x480_30fps_60s, "mjpeg.avi")
    ->Repetitions(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeVideoWithFfmpeg, Mjpeg_640x480_30fps_60s, "mjpeg.avi", 1)
    ->Repetitions(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeVideoForTheSign, H264BFrames_1280x720_30fps_10s, "phone.avi")
    ->Repetitions(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeVideoWithFfmpeg, H264BFrames_1280x720_30fps_10s_Threads, "phone.avi", 0)
    ->Repetitions(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeVideoWithFfmpeg, H264BFrames_1280x720_30fps_10s, "phone.avi", 1)
    ->Repetitions(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeVideoForTheSign, Raw_640x480_10fps_30s, "raw.avi")
    ->Repetitions(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeVideoWithFfmpeg, Raw_640x480_10fps_30s, "raw.avi", 1)
    ->Repetitions(5)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A video opened and its first picture taken, as a decoding starts: with FFmpeg kept mapped from
// the one before, or let go after each, as a decoding's end does, so that each open loads it again.
void OpenVideo(benchmark::State& state, bool release) {
    const QString path = QDir(Clips::Get().Folder()).filePath(QStringLiteral("raw.avi"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(OpenVideoSource(path, 48, kUpload48.MaxFrames)->PictureAt(0));
        if (release) ReleaseVideoSupport();
    }
}
BENCHMARK_CAPTURE(OpenVideo, Kept, false)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenVideo, LoadedEachTime, true)->Iterations(20)->Unit(benchmark::kMillisecond);

// ----- The large project

class LargeProject {
public:
    static LargeProject& Get() {
        static LargeProject project;
        return project;
    }
    QString Folder() const { return dir_.path(); }
    const std::vector<bench::ProjectEntry>& Entries() const { return entries_; }

private:
    LargeProject() : entries_(bench::LargeProjectEntries()) {
        if (!bench::WriteLargeProjectAnimations(dir_.path())) std::fprintf(stderr, "cannot write the large project\n");
    }
    QTemporaryDir dir_;
    std::vector<bench::ProjectEntry> entries_;
};

// The large project opened by a pool of so many workers, as on a machine of one processor more:
// the time, and the rise of the process's peak, which the pool's budget bounds whatever its size.
void OpenLargeProject(benchmark::State& state) {
    OpenPlayList(state, LargeProject::Get(), false, {.Workers = static_cast<int>(state.range(0))});
}
BENCHMARK(OpenLargeProject)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(3)
    ->Arg(7)
    ->Arg(31)
    ->Repetitions(7)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer: the project's GIFs read from their files by giflib, one after another, every frame
// composed on a screen of 32-bit pixels under its disposal, as a plain program does it.
void DecodeLargeProjectGifsWithGiflib(benchmark::State& state) {
    const LargeProject& project = LargeProject::Get();
    std::vector<uint32_t> screen, saved;
    int frames = 0;
    for (auto _ : state) {
        frames = 0;
        for (const bench::ProjectEntry& entry : project.Entries()) {
            if (!entry.name.endsWith(QLatin1String(".gif"))) continue;
            int error = 0;
            GifFileType* gif = DGifOpenFileName(qPrintable(QDir(project.Folder()).filePath(entry.name)), &error);
            if (!gif || DGifSlurp(gif) != GIF_OK) {
                state.SkipWithError("giflib could not read");
                return;
            }
            bench::ComposeSaved(gif, screen, saved);
            frames += gif->ImageCount;
            DGifCloseFile(gif, &error);
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(DecodeLargeProjectGifsWithGiflib)
    ->Repetitions(7)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ----- Hostile GIFs

using test::TinyGif;

// One 8192 × 8192 interlaced frame of one colour: 64 Mi pixels from a few tens of kilobytes.
QByteArray InterlacedBomb() {
    TGIFImage image;
    image.SetWidth(8192);
    image.SetHeight(8192);
    image.GlobalColorMap().Add(gfx::clBlack);
    image.GlobalColorMap().Add(gfx::clRed);
    auto frame = std::make_unique<TGIFSubImage>(&image);
    frame->ChangeBounds(0, 0, 8192, 8192);
    frame->ImageDescriptor.PackedFields |= 0x40;
    image.Add(std::move(frame));
    MemoryStream out;
    image.SaveToStream(out);
    return QByteArray(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qsizetype>(out.Bytes().size()));
}

QByteArray Hostile(int which) {
    switch (which) {
        case 0:
        case 1: {  // 10 or 40 frames of 8192 × 8192 on a 16 × 16 screen
            TinyGif gif(16, 16);
            for (int k = 0; k < (which == 0 ? 10 : 40); ++k) gif.Frame(0, 0, 8192, 8192);
            return gif.Bytes();
        }
        case 2:
        case 3: {  // 1000 dots disposed of on 8192 × 8192; 10 000 dots on 2000 × 2000
            const int screen = which == 2 ? 8192 : 2000, frames = which == 2 ? 1000 : 10000;
            TinyGif gif(screen, screen);
            for (int k = 0; k < frames; ++k)
                gif.Frame(k * 7919 % screen, k * 104729 % screen, 1, 1, which == 2 ? 2 + k % 2 : 1);
            return gif.Bytes();
        }
        case 4:  // two full frames of a 16384 × 4096 screen
            return TinyGif(16384, 4096).Frame(0, 0, 16384, 4096).Frame(0, 0, 16384, 4096).Bytes();
        case 5:
            return InterlacedBomb();
        case 6: {  // rows of a 8192 × 8192 screen until 256 KB
            TinyGif gif(8192, 8192);
            for (int k = 0; k < 13000; ++k) gif.Frame(0, k % 8192, 8192, 1);
            return gif.Bytes();
        }
        case 7: {  // 256 KB of one-pixel frames off the screen
            TinyGif gif(16, 16);
            for (int k = 0; k < 13000; ++k) gif.Frame(100, 100, 1, 1);
            return gif.Bytes();
        }
        default: {  // 256 KB of one-pixel frames, each changing the picture, restored
            TinyGif gif(48, 48);
            for (int k = 0; k < 13000; ++k) gif.Frame(k % 48, k / 48 % 48, 1, 1, 3);
            return gif.Bytes();
        }
    }
}

const char* const kHostileNames[] = {
    "10 frames 8192x8192 on 16x16", "40 frames 8192x8192 on 16x16", "1000 dots disposed, 8192x8192",
    "10000 dots on 2000x2000",      "two 16384x4096 frames",        "8192x8192 interlaced bomb",
    "13000 rows of 8192x8192",      "13000 frames off the screen",  "13000 changing dots, 48x48"};

void DecodeHostile(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QByteArray bytes = Hostile(which);
    WriteBytes(QDir(dir.path()).filePath("hostile.gif"), bytes);
    size_t peak = 0;
    int frames = 0;
    std::string outcome = "decoded";
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<Tgifinfo>();
        ResetPeakMemory();
        const size_t before = PeakMemory();
        state.ResumeTiming();
        try {
            DecodeAnimationFile(*cache, 0, dir.path(), "hostile.gif", 48, kUpload48.MaxFrames);
        } catch (const MediaError& error) {
            outcome = error.Text().section(QLatin1String(": "), -1).toStdString();
        }
        state.PauseTiming();
        peak = std::max(peak, PeakMemory() - std::min(PeakMemory(), before));
        frames = cache->FrameCount(0);
        cache.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(kHostileNames[which]) + ", " + std::to_string(bytes.size() / 1024) + " KB: " + outcome);
    state.counters["frames"] = frames;
    state.counters["peak_rise_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(DecodeHostile)->DenseRange(0, 8)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimora

int main(int argc, char** argv) {
    return glimora::bench::RunBenchmarks<QGuiApplication>(argc, argv, [] {
        std::fprintf(stderr, "making the project's files...\n");
        std::fprintf(stderr, "%zu animations, %d frames in %s\n", glimora::Project::Get().Entries().size(),
                     glimora::Project::Get().TotalFrames(), qPrintable(glimora::Project::Get().Folder()));
    });
}
