// Composition of an image's frames on a grid of screen points, for the animation decoders.
//
// The frame painter keeps the composed picture in a frame buffer and shows it on its target;
// painted from the first frame on a black target covering the screen, the target holds after
// each frame: the earlier pictures, the frame drawn over them (its transparent pixels left),
// and, before the frame, the area of a frame with disposal 2 cleared to black and that of a
// frame with disposal 3 given back what it covered. Every step works pixel by pixel on the
// frame's own rectangle, so it can be done on any subset of the screen's points: here those
// a stretch to the wanted size reads.

#include <algorithm>

#include "gif/GIFImage.h"

namespace glimora {

TGIFComposer::TGIFComposer(TGIFImage& image, int width, int height) : image_(image) {
    const int screenWidth = image.GetWidth(), screenHeight = image.GetHeight();
    if (width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0) return;
    picture_ = gfx::Bitmap(width, height);
    identity_ = width == screenWidth && height == screenHeight;
    columns_.resize(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) columns_[static_cast<size_t>(x)] = gfx::NearestSource(x, screenWidth, width);
    rows_.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows_[static_cast<size_t>(y)] = gfx::NearestSource(y, screenHeight, height);
}

TGIFComposer::Span TGIFComposer::Columns(int from, int to) const {
    // The points are in ascending order: those of [from, to) are one run.
    const auto first = std::lower_bound(columns_.begin(), columns_.end(), from);
    const auto end = std::lower_bound(first, columns_.end(), to);
    return {static_cast<int>(first - columns_.begin()), static_cast<int>(end - columns_.begin())};
}

TGIFComposer::Span TGIFComposer::Rows(int from, int to) const {
    const auto first = std::lower_bound(rows_.begin(), rows_.end(), from);
    const auto end = std::lower_bound(first, rows_.end(), to);
    return {static_cast<int>(first - rows_.begin()), static_cast<int>(end - rows_.begin())};
}

void TGIFComposer::Restore() {
    const int disposal = pendingDisposal_;
    pendingDisposal_ = 0;
    if (disposal == 0 || pendingColumns_.empty() || pendingRows_.empty()) return;
    const size_t width = static_cast<size_t>(pendingColumns_.end - pendingColumns_.first);
    for (int y = pendingRows_.first; y < pendingRows_.end; ++y) {
        const auto row = picture_.rgbLine(y).subspan(static_cast<size_t>(pendingColumns_.first), width);
        if (disposal == 2)
            // The painter's background is what its target held before the first frame: black.
            std::fill(row.begin(), row.end(), 0xFF000000u);
        else
            std::copy_n(covered_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y - pendingRows_.first) * width),
                        width, row.begin());
    }
}

bool TGIFComposer::PaintFrame(int index) {
    if (picture_.isEmpty() || index < 0 || index >= image_.Images.Count()) return false;
    TGIFSubImage& frame = image_.Images.Items(index);
    if (frame.IsEmpty()) return false;
    PaletteHandle palette;
    try {
        palette = frame.ObtainPalette();
    } catch (const GIFException&) {
        // No colour table anywhere: the painter leaves such a frame undrawn.
        return false;
    }
    if (colours_.empty() || palette != palette_) {
        colours_ = palette ? palette->colorTable() : gfx::Palette().colorTable();
        palette_ = palette;
    }

    const bool restored = pendingDisposal_ != 0 && !pendingColumns_.empty() && !pendingRows_.empty();
    Restore();
    const uint8_t disposal = FrameDisposal(frame);
    const Span columns = Columns(frame.Left(), frame.Left() + frame.Width());
    const Span rows = Rows(frame.Top(), frame.Top() + frame.Height());
    pendingDisposal_ = disposal >= 2 ? disposal : 0;
    pendingColumns_ = columns;
    pendingRows_ = rows;
    if (columns.empty() || rows.empty()) return restored;

    const size_t width = static_cast<size_t>(columns.end - columns.first);
    if (disposal == 3) {
        covered_.resize(width * static_cast<size_t>(rows.end - rows.first));
        for (int y = rows.first; y < rows.end; ++y) {
            const auto row = picture_.rgbLine(y).subspan(static_cast<size_t>(columns.first), width);
            std::copy(row.begin(), row.end(),
                      covered_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y - rows.first) * width));
        }
    }

    const int transparent = frame.Transparent ? frame.TransparentIndex() : -1;
    const size_t frameWidth = static_cast<size_t>(frame.Width());
    const std::span<const uint8_t> pixels(frame.Data.data(), frame.DataSize);
    const QRgb* colours = colours_.data();
    for (int y = rows.first; y < rows.end; ++y) {
        const std::span<const uint8_t> source =
            pixels.subspan(static_cast<size_t>(rows_[static_cast<size_t>(y)] - frame.Top()) * frameWidth, frameWidth);
        uint32_t* out = picture_.rgbLine(y).data();
        if (identity_) {
            // Grid and screen are one: the frame's row lands on a run of the picture's row.
            const uint8_t* in = source.data() + (columns.first - frame.Left());
            uint32_t* to = out + columns.first;
            if (transparent < 0) {
                for (size_t x = 0; x < width; ++x) to[x] = colours[in[x]];
            } else {
                for (size_t x = 0; x < width; ++x)
                    if (in[x] != transparent) to[x] = colours[in[x]];
            }
            continue;
        }
        for (int x = columns.first; x < columns.end; ++x) {
            const uint8_t p = source[static_cast<size_t>(columns_[static_cast<size_t>(x)] - frame.Left())];
            if (p != transparent) out[x] = colours[p];
        }
    }
    return true;
}

}  // namespace glimora
