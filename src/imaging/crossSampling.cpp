/*
 * Prepares the work bitmap that the frame encoders sample. StretchIntoWork scales a picture to col
 * × trow. DrawTextStrip renders text into a StripWidth × PlaneRows() strip and returns how many
 * byte columns it uses. ReadOctet then reads eight pixels of one row.
 */
#include "imaging/crossSampling.h"

#include <algorithm>

namespace glimora {
namespace {

// Clamps in 64 bits before narrowing, so int32 sums cannot overflow int.
int ClampToInt(int64_t value, int64_t low, int64_t high) { return static_cast<int>(std::clamp(value, low, high)); }

}  // namespace

PixelOctet ReadOctet(const gfx::Bitmap& work, int x, int y) {
    PixelOctet octet{};
    // A row outside the bitmap reads as an all-dark octet.
    if (y < 0 || y >= work.height()) return octet;
    const std::span<const uint32_t> pixels = work.rgbLine(y);
    for (int k = 0; k < 8; ++k) {
        const int px = x + k;
        if (px >= 0 && px < work.width()) octet[static_cast<size_t>(k)] = pixels[static_cast<size_t>(px)];
    }
    return octet;
}

void StretchIntoWork(gfx::Bitmap& work, int32_t col, int32_t trow, const gfx::Bitmap& picture) {
    work.setFormat(gfx::PixelFormat::Rgb32);
    work.setSize(std::max(col, 0), std::max(trow, 0));
    if (picture.isEmpty())
        work.zero();
    else
        gfx::Canvas(work).stretchDraw(gfx::Rect{0, 0, work.width(), work.height()}, picture);
}

int DrawTextStrip(gfx::Bitmap& work, const CrossGeometry& g, const gfx::Font& font, const QString& text,
                  int32_t txtoffpos, int32_t col) {
    work.setFormat(gfx::PixelFormat::Rgb32);
    work.setSize(g.StripWidth, g.PlaneRows());
    gfx::Canvas canvas(work);
    canvas.font = font;

    int width = 0;
    if (!text.isEmpty()) {
        // The font is shrunk before measuring, so the width matches the drawn text.
        gfx::ShrinkToFit(canvas.font, text);
        width = canvas.textWidth(text);
    }
    // A row has no byte past the strip's end.
    const int columnCount = ClampToInt((int64_t{width} + col + 7) / 8, 0, g.TextColumns());

    canvas.fillRect(gfx::Rect{0, 0, work.width(), work.height()}, gfx::clBlack);
    if (!text.isEmpty()) {
        // Keeps the top within the bitmap's coordinate range for extreme txtoffpos values.
        const int top =
            ClampToInt(int64_t{g.TextTop} - txtoffpos, -gfx::Bitmap::kMaxDimension, gfx::Bitmap::kMaxDimension);
        canvas.drawText(gfx::Rect{0, top, g.StripWidth, g.PlaneRows()}, text,
                        gfx::dtLeft | gfx::dtTop | gfx::dtExpandTabs);
    }
    return columnCount;
}

}  // namespace glimora
