// GIF decoding with composition, and LZW encoding: this unit against giflib on the same files, in
// one process.
//
// The files are a realistic animation set made here with giflib's writer: frames that cover only
// what changed, unchanged pixels inside them transparent, interlacing, local colour tables and
// every disposal method, on screens from a sprite to a poster.
//   Compose*: every frame composed on a screen of 32-bit pixels. This unit: LoadFromStream and
//     the decoders' composer at the screen's size. The peer: DGifSlurp and a plain compositor.
//   Encode*: the whole file written from frames already decoded. This unit: SaveToStream (LZW).
//     The peer: EGifSpew.
// Report medians of repeated runs, for example:
//   bench_gif --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "gif/GIFImage.h"
#include "giflibCompose.h"

namespace glimora {
namespace {

using Bytes = std::vector<uint8_t>;
using bench::ComposeSaved;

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

// ----- The animation set

struct Recipe {
    const char* name;
    int width, height, frames;
    int colors;          // of the global table; the last index is the transparent one
    int interlaceEvery;  // every n-th frame interlaced (0: none)
    int localEvery;      // every n-th frame with a local table (0: none)
    bool holes;          // unchanged pixels inside a frame are transparent
    int noise;           // texture of the background, 0..colors
    int sprites;         // moving objects
    int spriteSize;
};

const Recipe kSet[] = {
    {"sprites 64x64 x48", 64, 64, 48, 16, 0, 0, true, 0, 3, 12},
    {"banner 320x80 x60", 320, 80, 60, 32, 0, 0, true, 2, 6, 18},
    {"clip 480x270 x40", 480, 270, 40, 256, 0, 10, true, 24, 5, 70},
    {"interlaced 300x300 x24", 300, 300, 24, 64, 1, 0, false, 6, 4, 60},
    {"poster 1024x768 x8", 1024, 768, 8, 256, 3, 4, true, 12, 6, 200},
    {"sign 48x48 x500", 48, 48, 500, 32, 0, 0, true, 2, 3, 10},
};
constexpr int kSetSize = static_cast<int>(std::size(kSet));

// The full picture of frame k: a textured gradient with objects moving over it.
std::vector<uint8_t> Scene(const Recipe& s, int k, std::mt19937& rng) {
    const int usable = s.colors - 1;
    std::vector<uint8_t> scene(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const int gradient = (x * usable / s.width + y * usable / s.height) / 2;
            // The texture is fixed per pixel, as in a picture, not per frame.
            const int texture = s.noise ? static_cast<int>((x * 7919u + y * 104729u) % (s.noise + 1u)) : 0;
            scene[static_cast<size_t>(y * s.width + x)] = static_cast<uint8_t>((gradient + texture) % usable);
        }
    for (int o = 0; o < s.sprites; ++o) {
        const double phase = o * 1.7 + k * 0.15;
        const int cx = static_cast<int>((0.5 + 0.4 * std::sin(phase * (1 + o % 3))) * s.width);
        const int cy = static_cast<int>((0.5 + 0.4 * std::cos(phase * 0.7)) * s.height);
        const int r = s.spriteSize / 2;
        const uint8_t colour = static_cast<uint8_t>((o * 37 + 5) % usable);
        for (int y = std::max(0, cy - r); y < std::min(s.height, cy + r); ++y)
            for (int x = std::max(0, cx - r); x < std::min(s.width, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
                    scene[static_cast<size_t>(y * s.width + x)] =
                        static_cast<uint8_t>(rng() % 8 == 0 ? (colour + 1) % usable : colour);
    }
    return scene;
}

Bytes MakeFile(const Recipe& s) {
    std::vector<GifColorType> colors(static_cast<size_t>(s.colors));
    for (int i = 0; i < s.colors; ++i)
        colors[static_cast<size_t>(i)] = {uint8_t(i * 255 / s.colors), uint8_t((i * 97) & 0xFF),
                                          uint8_t(255 - i * 255 / s.colors)};
    const int transparent = s.colors - 1;
    int bits = 1;
    while ((1 << bits) < s.colors) ++bits;
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
    ColorMapObject* global = GifMakeMapObject(1 << bits, colors.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, s.width, s.height, bits, 0, global);
    std::mt19937 rng(7);
    std::vector<uint8_t> previous;
    for (int k = 0; k < s.frames; ++k) {
        const std::vector<uint8_t> scene = Scene(s, k, rng);
        // The frame covers what changed since the last one.
        int left = 0, top = 0, right = s.width, bottom = s.height;
        if (k > 0) {
            left = s.width, top = s.height, right = 0, bottom = 0;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    if (scene[static_cast<size_t>(y * s.width + x)] != previous[static_cast<size_t>(y * s.width + x)]) {
                        left = std::min(left, x), right = std::max(right, x + 1);
                        top = std::min(top, y), bottom = std::max(bottom, y + 1);
                    }
            if (right <= left) left = top = 0, right = bottom = 1;
        }
        const int w = right - left, h = bottom - top;
        const int disposal = k == 0 ? 1 : k % 4;
        const bool holes = s.holes && k > 0 && disposal < 2;
        GraphicsControlBlock gcb{disposal, false, 5, holes ? transparent : NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        const bool interlaced = s.interlaceEvery && k % s.interlaceEvery == 0;
        const bool local = s.localEvery && k % s.localEvery == s.localEvery - 1;
        ColorMapObject* map = local ? GifMakeMapObject(1 << bits, colors.data()) : nullptr;
        EGifPutImageDesc(gif, left, top, w, h, interlaced, map);
        if (map) GifFreeMapObject(map);
        std::vector<GifByteType> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t at = static_cast<size_t>((top + y) * s.width + left + x);
                rows[static_cast<size_t>(y * w + x)] =
                    holes && scene[at] == previous[at] ? static_cast<GifByteType>(transparent) : scene[at];
            }
        static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
            for (int y = interlaced ? kStart[pass] : 0; y < h; y += interlaced ? kStep[pass] : 1)
                EGifPutLine(gif, rows.data() + static_cast<ptrdiff_t>(y) * w, w);
        previous = scene;
    }
    GifFreeMapObject(global);
    if (EGifCloseFile(gif, &error) != GIF_OK) throw std::runtime_error("giflib could not write");
    return out;
}

const Bytes& File(int which) {
    static const std::vector<Bytes> files = [] {
        std::vector<Bytes> made;
        for (const Recipe& s : kSet) made.push_back(MakeFile(s));
        return made;
    }();
    return files[static_cast<size_t>(which)];
}

void Label(benchmark::State& state, int which) {
    state.SetLabel(kSet[which].name);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(File(which).size()));
}

// ----- Decoding with composition

void ComposeGlimora(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Bytes& file = File(which);
    for (auto _ : state) {
        TGIFImage image;
        SpanStream stream(file);
        image.LoadFromStream(stream);
        TGIFComposer composer(image, image.GetWidth(), image.GetHeight());
        for (int i = 0; i < image.Images.Count(); ++i) {
            composer.PaintFrame(i);
            benchmark::DoNotOptimize(composer.Picture().bits());
        }
    }
    Label(state, which);
}

void ComposeGiflib(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Bytes& file = File(which);
    for (auto _ : state) {
        // Each file gets its own screen, as each gets its own composer.
        std::vector<uint32_t> screen, saved;
        ReadContext ctx{&file, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&ctx, ReadFromMemory, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK) {
            state.SkipWithError("giflib could not read");
            break;
        }
        ComposeSaved(gif, screen, saved);
        DGifCloseFile(gif, &error);
    }
    Label(state, which);
}

// The frame painter of the unit on the same files, for comparison with the composer.
void PaintGlimora(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Bytes& file = File(which);
    for (auto _ : state) {
        TGIFImage image;
        SpanStream stream(file);
        image.LoadFromStream(stream);
        gfx::Bitmap target(image.GetWidth(), image.GetHeight());
        gfx::Canvas canvas(target);
        image.DrawFrames(canvas, gfx::Rect{0, 0, image.GetWidth(), image.GetHeight()});
        for (int i = 0; i < image.Images.Count(); ++i) {
            image.PaintFrame(i);
            benchmark::DoNotOptimize(target.bits());
        }
    }
    Label(state, which);
}

// ----- Encoding

// The output's size, and a digest of its bytes (FNV-1a, 48 bits) that tells a change of the
// writer's output from one build to the next.
void CountOutput(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    uint64_t digest = 0xcbf29ce484222325u;
    for (uint8_t b : bytes) digest = (digest ^ b) * 0x100000001b3u;
    state.counters["out_bytes"] = double(bytes.size());
    state.counters["digest"] = double(digest & 0xFFFFFFFFFFFFu);
}

void EncodeGlimora(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    TGIFImage image;
    SpanStream in(File(which));
    image.LoadFromStream(in);
    for (auto _ : state) {
        MemoryStream out;
        image.SaveToStream(out);
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    MemoryStream out;
    image.SaveToStream(out);
    CountOutput(state, out.Bytes());
    Label(state, which);
}

// giflib's whole-file writer on the same frames, decoded once beforehand; each run gets its own
// copy of them (EGifSpew frees what it writes), made outside the timing.
void EncodeGiflib(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Bytes& file = File(which);
    ReadContext ctx{&file, 0};
    int error = 0;
    GifFileType* source = DGifOpen(&ctx, ReadFromMemory, &error);
    if (!source || DGifSlurp(source) != GIF_OK) {
        state.SkipWithError("giflib could not read");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Bytes out;
        GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
        gif->SWidth = source->SWidth;
        gif->SHeight = source->SHeight;
        gif->SColorResolution = source->SColorResolution;
        gif->SBackGroundColor = source->SBackGroundColor;
        gif->SColorMap = GifMakeMapObject(source->SColorMap->ColorCount, source->SColorMap->Colors);
        for (int i = 0; i < source->ImageCount; ++i) GifMakeSavedImage(gif, &source->SavedImages[i]);
        state.ResumeTiming();
        if (EGifSpew(gif) != GIF_OK) state.SkipWithError("giflib could not write");
        benchmark::DoNotOptimize(out.data());
        state.counters["out_bytes"] = double(out.size());
    }
    DGifCloseFile(source, &error);
    Label(state, which);
}

BENCHMARK(ComposeGlimora)->DenseRange(0, kSetSize - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ComposeGiflib)->DenseRange(0, kSetSize - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(PaintGlimora)->DenseRange(0, kSetSize - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeGlimora)->DenseRange(0, kSetSize - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(EncodeGiflib)->DenseRange(0, kSetSize - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimora

BENCHMARK_MAIN();
