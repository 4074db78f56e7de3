// Frame encoding: pictures into LED frames, and text lines into text strips, for the 48 × 48 and
// 96 × 96 red/green encoders and the colour encoder (eight bit planes in grey mode).

#include <benchmark/benchmark.h>

#include "benchMain.h"

#include <QGuiApplication>
#include <vector>

#include "editions/colour/greyEncoder.h"
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "imaging/readCrossimage.h"

namespace glimora {
namespace {

// Builds three square test pictures, 48, 96 and 200 pixels on a side, so the encoders see pictures
// both matching and not matching the cross size.
std::vector<gfx::Bitmap> Pictures() {
    std::vector<gfx::Bitmap> pictures;
    for (int size : {48, 96, 200}) {
        gfx::Bitmap b(size, size);
        // Each pixel's colour comes from its coordinates, wrapping in uint8_t: at x=10, y=20 it is
        // red 50, green 60, blue 10^20=30; at x=60 red is 300, which wraps to 44.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                b.setPixel(x, y, gfx::Color::fromRgb(uint8_t(x * 5), uint8_t(y * 3), uint8_t(x ^ y)));
        pictures.push_back(b);
    }
    return pictures;
}

// Three lines of different lengths; the loops pick them with i % 3, so that 3 must match the
// array's length.
const QString kTexts[] = {QStringLiteral("Pharmacy open 8:00 - 20:00"), QStringLiteral("Welcome"),
                          QStringLiteral("Today: 10% off all vitamins and minerals")};

template <typename Frame>
void EncodePicturesOn(benchmark::State& state, const CrossGeometry& cross) {
    const std::vector<gfx::Bitmap> pictures = Pictures();
    TreadCrossimage encoder(cross);
    // Col and Trow both take the cross's Size, giving a square picture area.
    encoder.Col = encoder.Trow = cross.Size;
    // i picks the pictures in turn: iteration 0 uses the 48 picture, 1 the 96, 2 the 200, 3 the 48
    // again.
    size_t i = 0;
    for (auto _ : state) {
        encoder.SetBitMap(pictures[i++ % pictures.size()]);
        // EncodePicture has to run after SetBitMap and before PictureFrame reads the encoder's
        // result.
        encoder.EncodePicture();
        benchmark::DoNotOptimize(PictureFrame<Frame>(encoder));
    }
    // One picture per iteration, so the reported rate is pictures a second.
    state.SetItemsProcessed(state.iterations());
}
void EncodePictures(benchmark::State& state) { EncodePicturesOn<LedFrame>(state, kCross48); }
void EncodePictures96(benchmark::State& state) { EncodePicturesOn<LedFrame96>(state, kCross96); }
BENCHMARK(EncodePictures)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodePictures96)->Iterations(10000)->Unit(benchmark::kMicrosecond);

template <typename Frame>
void EncodeTextLinesOn(benchmark::State& state, const CrossGeometry& cross, int fontHeight) {
    TreadCrossimage encoder(cross);
    encoder.Col = encoder.Trow = cross.Size;
    encoder.Font.name = QStringLiteral("Arial");
    // The height is the negative of fontHeight: -16 for the 48 edition, -32 for the 96.
    encoder.Font.height = -fontHeight;
    encoder.Font.color = gfx::clYellow;
    encoder.Txtoffpos = 16;
    const int sliceColumns = cross.PictureRowBytes();
    size_t i = 0;
    for (auto _ : state) {
        encoder.Txt = kTexts[i++ % 3];
        encoder.EncodeText();
        // The slices cover ColumnCount in steps of sliceColumns, rounding up: with 100 columns and
        // 6 a slice, k runs 0 to 16, giving 17 slices.
        for (int k = 0; k * sliceColumns < encoder.ColumnCount; ++k)
            benchmark::DoNotOptimize(TextSlice<Frame>(encoder, k));
    }
    state.SetItemsProcessed(state.iterations());
}
void EncodeTextLines(benchmark::State& state) { EncodeTextLinesOn<LedFrame>(state, kCross48, 16); }
void EncodeTextLines96(benchmark::State& state) { EncodeTextLinesOn<LedFrame96>(state, kCross96, 32); }
BENCHMARK(EncodeTextLines)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeTextLines96)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// A picture in grey mode gives eight frames: 10 000 pictures are the upload's 80 000 frames.
void EncodeGreyPictures(benchmark::State& state) {
    const std::vector<gfx::Bitmap> pictures = Pictures();
    TreadCrossimageRgb encoder;
    encoder.Col = encoder.Trow = 48;
    // Gray set to 1 selects grey mode, which the loop below reads as kBitPlanes frames a picture.
    encoder.Gray = 1;
    size_t i = 0;
    for (auto _ : state) {
        encoder.SetBitMap(pictures[i++ % pictures.size()]);
        encoder.EncodePicture();
        for (int b = 0; b < TreadCrossimageRgb::kBitPlanes; ++b) benchmark::DoNotOptimize(PictureFrame(encoder, b));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EncodeGreyPictures)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void EncodeColourTextLines(benchmark::State& state) {
    TreadCrossimageRgb encoder;
    encoder.Col = encoder.Trow = 48;
    encoder.Font.name = QStringLiteral("Arial");
    encoder.Font.height = -16;
    encoder.Font.color = gfx::Color(0xFF00FF);
    encoder.Txtoffpos = 16;
    size_t i = 0;
    for (auto _ : state) {
        encoder.Txt = kTexts[i++ % 3];
        encoder.EncodeText();
        // This loop uses a fixed 10 columns a slice: 25 columns give k = 0, 1, 2, three slices.
        for (int k = 0; k * 10 < encoder.ColumnCount; ++k) benchmark::DoNotOptimize(TextSlice(encoder, k));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EncodeColourTextLines)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimora

// The benchmarks run inside a QGuiApplication, which the text and bitmap encoding use.
int main(int argc, char** argv) { return glimora::bench::RunBenchmarks<QGuiApplication>(argc, argv); }
