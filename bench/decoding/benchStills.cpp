// Large still pictures and a large one-frame GIF, as a play list's decoding reads them: a
// 6000 × 4000 and an 8192 × 8192 progressive JPEG, a 6000 × 4000 (24 MP) 24-bit BMP and an
// 8192 × 8192 GIF of one frame, written at start-up into a temporary folder.
//
// Stop/*: the time from setting a reader's stop flag, while it reads the file (at 40 % of the
// time the whole reading takes), to its return; a sampled BMP is read too soon to be stopped. Whole/*: the whole
// reading at the sign's 48 × 48, beside the peer that does what the earlier readers did: every row of the JPEG decoded
// by libjpeg, the whole BMP decoded by Qt's reader, the GIF read without a stop flag to look at.

#include <benchmark/benchmark.h>

#include "benchMain.h"
#include "largeProject.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <jpeglib.h>

#include "gif/GIFImage.h"
#include "imaging/animationDecoder.h"
#include "platform/gfx/geometry.h"
#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"
#include "support/gifWriter.h"
#include "support/jpegWriter.h"

namespace glimora {
namespace {

constexpr int kSize = 48;

class Files {
public:
    static Files& Get() {
        static Files files;
        return files;
    }
    QString Path(const char* name) const { return QDir(dir_.path()).filePath(QString::fromLatin1(name)); }

private:
    Files() {
        for (const auto& [name, width, height] :
             {std::tuple{"6000.jpg", 6000, 4000}, std::tuple{"8192.jpg", 8192, 8192}}) {
            const QByteArray bytes =
                test::EncodeJpeg(bench::Photo(width, height, 1), test::JpegKind::Colour, {{}, true, 90});
            Write(name, bytes);
        }
        bench::Photo(6000, 4000, 2).save(Path("24mp.bmp"), "BMP");
        // A photo's colours quantised to a palette of 256, with the fine pattern that keeps the
        // codes short.
        test::GifAnimation gif;
        gif.width = gif.height = 8192;
        gif.globalColors = test::DistinctColours(256);
        test::GifFrame frame;
        frame.width = frame.height = 8192;
        frame.pixels.resize(size_t{8192} * 8192);
        for (size_t y = 0; y < 8192; ++y)
            for (size_t x = 0; x < 8192; ++x) frame.pixels[y * 8192 + x] = uint8_t((x * 31 / 8192 + (x ^ y)) & 0xFF);
        gif.frames.push_back(std::move(frame));
        const std::vector<uint8_t> bytes = test::EncodeGif(gif);
        Write("8192.gif", QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    void Write(const char* name, const QByteArray& bytes) const {
        QFile file(Path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::fprintf(stderr, "cannot write %s\n", name);
    }

    QTemporaryDir dir_;
};

using Reader = std::function<void(const QString& path, const std::atomic<bool>* stop)>;

void ReadGif(const QString& path, const std::atomic<bool>* stop) {
    TGIFImage image;
    image.Stop = stop;
    image.LoadFromFile(path);
}

const struct {
    const char* name;
    const char* file;
    Reader read;
} kReaders[] = {
    {"Jpeg6000x4000Progressive", "6000.jpg",
     [](const QString& path, const std::atomic<bool>* stop) {
         ReadJpegFileSampled(path, kSize, gfx::NearestSource, stop);
     }},
    {"Jpeg8192x8192Progressive", "8192.jpg",
     [](const QString& path, const std::atomic<bool>* stop) {
         ReadJpegFileSampled(path, kSize, gfx::NearestSource, stop);
     }},
    {"Bmp24MpWhole", "24mp.bmp", [](const QString& path, const std::atomic<bool>* stop) { ReadBmpFile(path, stop); }},
    {"Gif8192x8192OneFrame", "8192.gif", ReadGif},
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The time from the flag to the reader's return; the flag is set 40 % into a whole reading.
void StopLatency(benchmark::State& state, const Reader& read, const char* file) {
    const QString path = Files::Get().Path(file);
    const auto start = std::chrono::steady_clock::now();
    read(path, nullptr);
    const auto delay = (std::chrono::steady_clock::now() - start) * 2 / 5;
    int stopped = 0;
    double longest = 0;
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::chrono::steady_clock::time_point endedAt;
        std::thread reader([&] {
            try {
                read(path, &stop);
            } catch (const DecodingStopped&) {
                ++stopped;
            }
            endedAt = std::chrono::steady_clock::now();
        });
        std::this_thread::sleep_for(delay);
        const auto flagged = std::chrono::steady_clock::now();
        stop = true;
        reader.join();
        state.SetIterationTime(Seconds(endedAt - flagged));
        longest = std::max(longest, Seconds(endedAt - flagged));
    }
    state.counters["stopped"] = stopped;
    state.counters["longest_ms"] = longest * 1000;
    state.counters["flag_after_ms"] = Seconds(delay) * 1000;
    state.counters["load"] = bench::LoadAverage();
}

// The earlier JPEG reader's work: every row decoded.
void EveryJpegRow(const QString& path) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(size_t(info.output_width) * size_t(info.output_components));
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
}

// The earlier BMP reader's work: the whole picture decoded by Qt's reader.
void WholeBmpByQt(const QString& path) {
    QImageReader reader(path, "BMP");
    benchmark::DoNotOptimize(reader.read().convertToFormat(QImage::Format_RGB32));
}

void Whole(benchmark::State& state, const std::function<void(const QString&)>& read, const char* file) {
    const QString path = Files::Get().Path(file);
    for (auto _ : state) read(path);
    state.counters["load"] = bench::LoadAverage();
}

void Register() {
    for (const auto& r : kReaders)
        benchmark::RegisterBenchmark((std::string("Stop/") + r.name).c_str(),
                                     [&r](benchmark::State& state) { StopLatency(state, r.read, r.file); })
            ->UseManualTime()
            ->Iterations(7)
            ->Unit(benchmark::kMillisecond);
    // Looked at, never set.
    static const std::atomic<bool> never{false};
    const struct {
        const char* name;
        const char* file;
        std::function<void(const QString&)> read;
    } whole[] = {
        {"Jpeg6000x4000Progressive", "6000.jpg",
         [](const QString& path) { ReadJpegFileSampled(path, kSize, gfx::NearestSource); }},
        {"Jpeg6000x4000Progressive/EveryRowPeer", "6000.jpg", EveryJpegRow},
        {"Jpeg8192x8192Progressive", "8192.jpg",
         [](const QString& path) { ReadJpegFileSampled(path, kSize, gfx::NearestSource); }},
        {"Jpeg8192x8192Progressive/EveryRowPeer", "8192.jpg", EveryJpegRow},
        {"Bmp24MpSampled", "24mp.bmp",
         [](const QString& path) { ReadBmpFileSampled(path, kSize, gfx::NearestSource); }},
        {"Bmp24MpWhole", "24mp.bmp", [](const QString& path) { ReadBmpFile(path); }},
        {"Bmp24Mp/QtPeer", "24mp.bmp", WholeBmpByQt},
        {"Gif8192x8192OneFrame", "8192.gif", [](const QString& path) { ReadGif(path, &never); }},
        {"Gif8192x8192OneFrame/NoFlagPeer", "8192.gif", [](const QString& path) { ReadGif(path, nullptr); }},
    };
    for (const auto& w : whole)
        benchmark::RegisterBenchmark(
            (std::string("Whole/") + w.name).c_str(),
            [read = w.read, file = w.file](benchmark::State& state) { Whole(state, read, file); })
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace glimora

int main(int argc, char** argv) {
    return glimora::bench::RunBenchmarks<QGuiApplication>(argc, argv, [] {
        glimora::Files::Get();
        glimora::Register();
    });
}
