/*
 * Encodes GIF animations into a byte vector through giflib's output callback, and builds a
 * colourless GIF byte by byte. EncodeGif writes the screen descriptor, then for each frame a
 * graphics control extension, an image descriptor and its rows, then an optional comment. A giflib
 * failure is carried in `ok`, which skips the remaining writes, and it is thrown only after the
 * file is closed.
 */
#include "support/gifWriter.h"

#include <gif_lib.h>

#include <stdexcept>

namespace glimora::test {
namespace {

// UserData is the vector passed to EGifOpen; returning `count` reports every byte as written.
int WriteToMemory(GifFileType* gif, const GifByteType* buffer, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), buffer, buffer + count);
    return count;
}

ColorMapObject* MakeMap(const std::vector<uint32_t>& colors) {
    int size = 2;
    while (size < static_cast<int>(colors.size())) size *= 2;
    std::vector<GifColorType> entries(static_cast<size_t>(size), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colors.size(); ++i)
        entries[i] = GifColorType{uint8_t(colors[i] >> 16), uint8_t(colors[i] >> 8), uint8_t(colors[i])};
    return GifMakeMapObject(size, entries.data());
}

}  // namespace

std::vector<uint8_t> EncodeGif(const GifAnimation& animation) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
    if (!gif) throw std::runtime_error("EGifOpen failed");
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = MakeMap(animation.globalColors);
    bool ok = EGifPutScreenDesc(gif, animation.width, animation.height, 8, animation.background, global) == GIF_OK;
    GifFreeMapObject(global);
    for (const GifFrame& f : animation.frames) {
        // -1 maps to NO_TRANSPARENT_COLOR; the user-input flag is always off.
        GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparent >= 0 ? f.transparent : NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        // Short-circuiting stops all writing after the first failure, though the loop still runs
        // to its end.
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
        ColorMapObject* local = f.localColors.empty() ? nullptr : MakeMap(f.localColors);
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, local) == GIF_OK;
        if (local) GifFreeMapObject(local);
        // Row y starts at y * width, so `pixels` must hold width * height indices.
        for (int y = 0; y < f.height && ok; ++y)
            ok = EGifPutLine(gif, const_cast<GifByteType*>(f.pixels.data()) + static_cast<ptrdiff_t>(y) * f.width,
                             f.width) == GIF_OK;
        // giflib keeps a copy of each local map and drops it unfreed at the next image.
        if (gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
    }
    if (!animation.trailingComment.empty()) ok = ok && EGifPutComment(gif, animation.trailingComment.c_str()) == GIF_OK;
    // The file is closed before throwing, so giflib's handle is released on failure too.
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok) throw std::runtime_error("giflib could not write the animation");
    return out;
}

std::vector<uint32_t> DistinctColours(int n) {
    std::vector<uint32_t> colors;
    // Each channel is a linear function of i taken mod 256: i = 0 gives 0x0DC807 and i = 1 gives
    // 0x6EFD26.
    for (int i = 0; i < n; ++i)
        colors.push_back((uint32_t((i * 97 + 13) & 0xFF) << 16) | (uint32_t((i * 53 + 200) & 0xFF) << 8) |
                         uint32_t((i * 31 + 7) & 0xFF));
    return colors;
}

std::vector<uint8_t> ColourlessGif() {
    return {
        'G',  'I', 'F',  '8',  '9', 'a', 2, 0, 1, 0,    0x00, 0, 0,  // screen 2 × 1, no global table
        0x2C, 0,   0,    0,    0,   2,   0, 1, 0, 0x00,              // the frame, no local table
        2,    2,   0x0C, 0x0A, 0,                                    // LZW of 2 bits: clear, 1, 0, end
        0x3B,
    };
}

}  // namespace glimora::test
