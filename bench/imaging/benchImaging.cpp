// Frame encoding: pictures into LED frames, and text lines into text strips.

#include "imaging/readCrossimage.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace glimora {
namespace {

std::vector<gfx::Bitmap> Pictures() {
    std::vector<gfx::Bitmap> pictures;
    for (int size : {48, 96, 200}) {
        gfx::Bitmap b(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                b.setPixel(x, y, gfx::Color::fromRgb(uint8_t(x * 5), uint8_t(y * 3), uint8_t(x ^ y)));
        pictures.push_back(b);
    }
    return pictures;
}

void EncodePictures(benchmark::State& state) {
    const std::vector<gfx::Bitmap> pictures = Pictures();
    TreadCrossimage encoder;
    encoder.Col = encoder.Trow = 48;
    size_t i = 0;
    for (auto _ : state) {
        encoder.SetBitMap(pictures[i++ % pictures.size()]);
        encoder.EncodePicture();
        benchmark::DoNotOptimize(PictureFrame(encoder));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EncodePictures)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void EncodeTextLines(benchmark::State& state) {
    const QString texts[] = {QStringLiteral("Pharmacy open 8:00 - 20:00"), QStringLiteral("Welcome"),
                             QStringLiteral("Today: 10% off all vitamins and minerals")};
    TreadCrossimage encoder;
    encoder.Col = encoder.Trow = 48;
    encoder.Font.name = QStringLiteral("Arial");
    encoder.Font.height = -16;
    encoder.Font.color = gfx::clYellow;
    encoder.Txtoffpos = 16;
    size_t i = 0;
    for (auto _ : state) {
        encoder.Txt = texts[i++ % 3];
        encoder.EncodeText();
        for (int k = 0; k * 10 < encoder.ColumnCount; ++k) benchmark::DoNotOptimize(TextSlice(encoder, k));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EncodeTextLines)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimora

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
