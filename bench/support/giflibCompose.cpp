/*
 * Composes a slurped GIF's frames on one screen buffer, as a baseline for the benchmarks. Each
 * pass undoes the previous frame by its disposal mode. It then saves the area under the new frame
 * for mode 3, builds a palette, and copies the indices, skipping the transparent one.
 */
#include "giflibCompose.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

namespace glimora::bench {

void ComposeSaved(const GifFileType* gif, std::vector<uint32_t>& screen, std::vector<uint32_t>& saved) {
    const int width = gif->SWidth, height = gif->SHeight;
    screen.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    // left..bottom and disposal carry the previous frame's rectangle and mode into the next pass;
    // their zeros make the first pass undo nothing.
    int disposal = 0, left = 0, top = 0, right = 0, bottom = 0;
    std::array<uint32_t, 256> table;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& frame = gif->SavedImages[i];
        // The previous frame's disposal, over its area of the screen.
        for (int y = top; y < bottom && disposal >= 2; ++y) {
            uint32_t* row = screen.data() + static_cast<size_t>(y) * width;
            // Mode 2 clears to the opaque black the screen began with; mode 3 puts back the rows
            // saved before that frame was drawn.
            if (disposal == 2)
                std::fill(row + left, row + right, 0xFF000000u);
            else
                std::copy_n(saved.data() + static_cast<size_t>(y - top) * (right - left), right - left, row + left);
        }
        GraphicsControlBlock gcb;
        DGifSavedExtensionToGCB(const_cast<GifFileType*>(gif), i, &gcb);
        const GifImageDesc& d = frame.ImageDesc;
        // The rectangle is clipped to the screen, so a frame lying partly off-screen draws only
        // its visible part.
        left = std::clamp(d.Left, 0, width), right = std::clamp(d.Left + d.Width, 0, width);
        top = std::clamp(d.Top, 0, height), bottom = std::clamp(d.Top + d.Height, 0, height);
        disposal = gcb.DisposalMode;
        if (disposal == 3) {
            saved.resize(static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top));
            for (int y = top; y < bottom; ++y)
                std::copy_n(screen.data() + static_cast<size_t>(y) * width + left, right - left,
                            saved.data() + static_cast<size_t>(y - top) * (right - left));
        }
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        // Indices past the map's colour count stay opaque black. For example, red 0x12, green 0x34
        // and blue 0x56 pack to 0xFF123456.
        table.fill(0xFF000000u);
        for (int c = 0; map && c < map->ColorCount && c < 256; ++c)
            table[static_cast<size_t>(c)] = 0xFF000000u | (uint32_t(map->Colors[c].Red) << 16) |
                                            (uint32_t(map->Colors[c].Green) << 8) | map->Colors[c].Blue;
        const int transparent = gcb.TransparentColor;
        for (int y = top; y < bottom; ++y) {
            // This reads source row y - d.Top and skips the left - d.Left columns clipped off the
            // frame's left side.
            const GifByteType* in = frame.RasterBits + static_cast<size_t>(y - d.Top) * d.Width + (left - d.Left);
            uint32_t* out = screen.data() + static_cast<size_t>(y) * width + left;
            if (transparent < 0) {
                for (int x = 0; x < right - left; ++x) out[x] = table[in[x]];
            } else {
                for (int x = 0; x < right - left; ++x)
                    if (in[x] != transparent) out[x] = table[in[x]];
            }
        }
        benchmark::DoNotOptimize(screen.data());
    }
}

}  // namespace glimora::bench
