// GIF decoding and encoding: this unit and giflib side by side on the same animations, made by
// giflib.

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "gif/GIFImage.h"

namespace glimora {
namespace {

using Bytes = std::vector<uint8_t>;

int WriteToMemory(GifFileType* gif, const GifByteType* buffer, int count) {
    static_cast<Bytes*>(gif->UserData)->insert(static_cast<Bytes*>(gif->UserData)->end(), buffer, buffer + count);
    return count;
}

struct ReadContext {
    const Bytes* bytes;
    size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* ctx = static_cast<ReadContext*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(count), ctx->bytes->size() - ctx->position);
    std::memcpy(buffer, ctx->bytes->data() + ctx->position, n);
    ctx->position += n;
    return static_cast<int>(n);
}

// An animation of moving gradients with some noise: runs and texture, as in real pictures.
Bytes MakeAnimation(int width, int height, int frames, bool interlaced) {
    std::vector<GifColorType> colors(256);
    for (int i = 0; i < 256; ++i)
        colors[static_cast<size_t>(i)] = {uint8_t(i), uint8_t((i * 7) & 0xFF), uint8_t(255 - i)};
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
    ColorMapObject* map = GifMakeMapObject(256, colors.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    GifFreeMapObject(map);
    std::mt19937 rng(42);
    std::vector<GifByteType> row(static_cast<size_t>(width));
    for (int f = 0; f < frames; ++f) {
        GraphicsControlBlock gcb{1, false, 4, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double v = 128 + 60 * std::sin((x + f * 7) * 0.05) + 50 * std::cos((y - f * 3) * 0.07);
                row[static_cast<size_t>(x)] = static_cast<GifByteType>(
                    std::clamp(static_cast<int>(v / 8) * 8 + static_cast<int>(rng() % 4), 0, 255));
            }
            EGifPutLine(gif, row.data(), width);
        }
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) throw std::runtime_error("giflib could not write");
    return out;
}

const Bytes& Animation(int which) {
    static const Bytes small = MakeAnimation(48, 48, 20, false);
    static const Bytes smallInterlaced = MakeAnimation(48, 48, 20, true);
    static const Bytes large = MakeAnimation(1024, 768, 5, false);
    switch (which) {
        case 0:
            return small;
        case 1:
            return smallInterlaced;
        default:
            return large;
    }
}

void Label(benchmark::State& state, int which) {
    static const char* names[] = {"48x48 x20", "48x48 x20 interlaced", "1024x768 x5"};
    state.SetLabel(names[which]);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Animation(which).size()));
}

void DecodeGlimora(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Bytes& file = Animation(which);
    for (auto _ : state) {
        TGIFImage image;
        SpanStream stream(file);
        image.LoadFromStream(stream);
        benchmark::DoNotOptimize(image.Images.Items(0).Data.data());
    }
    Label(state, which);
}

void DecodeGiflib(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Bytes& file = Animation(which);
    for (auto _ : state) {
        ReadContext ctx{&file, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&ctx, ReadFromMemory, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK) state.SkipWithError("giflib could not read");
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
    Label(state, which);
}

// What the animation decoders do after loading: every frame composed into a bitmap.
void PaintAllFrames(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Bytes& file = Animation(which);
    for (auto _ : state) {
        TGIFImage image;
        SpanStream stream(file);
        image.LoadFromStream(stream);
        gfx::Bitmap target(image.GetWidth(), image.GetHeight());
        gfx::Canvas canvas(target);
        image.DrawFrames(canvas, image.Images.Items(0).FrameRect());
        for (int i = 0; i < image.Images.Count(); ++i) image.PaintFrame(i);
        benchmark::DoNotOptimize(target.bits());
    }
    Label(state, which);
}

// Writing the whole animation to memory, LZW (the default) or run-length coded.
void EncodeGlimora(benchmark::State& state, uint8_t frameEncoding) {
    const int which = static_cast<int>(state.range(0));
    TGIFImage image;
    SpanStream in(Animation(which));
    image.LoadFromStream(in);
    image.FrameEncoding = frameEncoding;
    for (auto _ : state) {
        MemoryStream out;
        image.SaveToStream(out);
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    Label(state, which);
}
void EncodeGlimoraLzw(benchmark::State& state) { EncodeGlimora(state, 0); }
void EncodeGlimoraRle(benchmark::State& state) { EncodeGlimora(state, 1); }

// giflib's writer on the same frames, decoded once beforehand.
void EncodeGiflib(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Bytes& file = Animation(which);
    ReadContext ctx{&file, 0};
    int error = 0;
    GifFileType* source = DGifOpen(&ctx, ReadFromMemory, &error);
    if (!source || DGifSlurp(source) != GIF_OK) {
        state.SkipWithError("giflib could not read");
        return;
    }
    for (auto _ : state) {
        Bytes out;
        GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
        EGifSetGifVersion(gif, true);
        EGifPutScreenDesc(gif, source->SWidth, source->SHeight, source->SColorResolution, source->SBackGroundColor,
                          source->SColorMap);
        for (int i = 0; i < source->ImageCount; ++i) {
            const SavedImage& frame = source->SavedImages[i];
            for (int e = 0; e < frame.ExtensionBlockCount; ++e)
                EGifPutExtension(gif, frame.ExtensionBlocks[e].Function, frame.ExtensionBlocks[e].ByteCount,
                                 frame.ExtensionBlocks[e].Bytes);
            const GifImageDesc& d = frame.ImageDesc;
            EGifPutImageDesc(gif, d.Left, d.Top, d.Width, d.Height, d.Interlace, d.ColorMap);
            // An interlaced image takes its rows in the order they are stored.
            static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < (d.Interlace ? 4 : 1); ++pass)
                for (int y = d.Interlace ? kStart[pass] : 0; y < d.Height; y += d.Interlace ? kStep[pass] : 1)
                    EGifPutLine(gif, frame.RasterBits + static_cast<ptrdiff_t>(y) * d.Width, d.Width);
        }
        if (EGifCloseFile(gif, &error) != GIF_OK) state.SkipWithError("giflib could not write");
        benchmark::DoNotOptimize(out.data());
    }
    DGifCloseFile(source, &error);
    Label(state, which);
}

BENCHMARK(DecodeGlimora)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeGiflib)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintAllFrames)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeGlimoraLzw)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeGlimoraRle)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeGiflib)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimora

BENCHMARK_MAIN();
