// Drawing frames and the whole image on a canvas.

#include <optional>

#include "gif/GIFImage.h"
#include "platform/scopedFlag.h"

namespace glimora {

// Scales the frame's place on the logical screen into rect. Example: a 100-wide screen, a frame at
// Left 10 with Width 20, and a 200-wide rect from 0 give 10 * 200 / 100 = 20 to 30 * 200 / 100 =
// 60.
gfx::Rect TGIFSubImage::FitRect(const gfx::Rect& rect) const {
    const int w = Image ? Image->GetWidth() : 0;
    const int h = Image ? Image->GetHeight() : 0;
    // Without a logical screen there is no place to scale from: nothing is drawn.
    if (w <= 0 || h <= 0) return gfx::Rect{rect.left, rect.top, rect.left, rect.top};
    return gfx::Rect{rect.left + gfx::mulDiv(Left(), rect.width(), w), rect.top + gfx::mulDiv(Top(), rect.height(), h),
                     rect.left + gfx::mulDiv(Left() + Width(), rect.width(), w),
                     rect.top + gfx::mulDiv(Top() + Height(), rect.height(), h)};
}

// One unscaled, frame-sized rectangle per screen-sized step, each shifted by the frame's offset
// from rect's corner; the last ones can reach past rect, and the 64-bit counters keep the steps
// from overflowing near the int limit.
std::vector<gfx::Rect> TGIFSubImage::TileRects(const gfx::Rect& rect) const {
    std::vector<gfx::Rect> tiles;
    const int w = Image ? Image->GetWidth() : 0;
    const int h = Image ? Image->GetHeight() : 0;
    if (w <= 0 || h <= 0) return tiles;
    for (int64_t y = int64_t(rect.top) + Top(); y < rect.bottom; y += h)
        for (int64_t x = int64_t(rect.left) + Left(); x < rect.right; x += w)
            tiles.push_back(gfx::Bounds(static_cast<int>(x), static_cast<int>(y), Width(), Height()));
    return tiles;
}

// Tiling repeats the frame over the whole rect; otherwise only the frame's share of rect is used.
void TGIFSubImage::Draw(gfx::Canvas& canvas, const gfx::Rect& rect, bool transparent, bool tile) {
    if (tile)
        StretchDraw(canvas, rect, transparent, true);
    else
        StretchDraw(canvas, FitRect(rect), transparent, false);
}

void TGIFSubImage::StretchDraw(gfx::Canvas& canvas, const gfx::Rect& rect, bool transparent, bool tile) {
    // The mask first: making it may build the bitmap again.
    const bool masked = transparent && Transparent && EnsureMask();
    const gfx::Bitmap* bitmap = ObtainBitmap();
    if (!bitmap) return;
    // Tiles keep the frame's own size, while a single draw stretches the frame to rect.
    const int w = Width(), h = Height();
    if (masked) {
        if (tile) {
            for (const gfx::Rect& r : TileRects(rect))
                MaskedStretchCopy(canvas, r.left, r.top, w, h, *bitmap, 0, 0, w, h, *Mask, 0, 0);
        } else {
            MaskedStretchCopy(canvas, rect.left, rect.top, rect.width(), rect.height(), *bitmap, 0, 0, w, h, *Mask, 0,
                              0);
        }
    } else if (tile) {
        for (const gfx::Rect& r : TileRects(rect)) canvas.stretchDraw(r, *bitmap);
    } else {
        canvas.stretchDraw(rect, *bitmap);
    }
}

// Without tiling the composed bitmap is stretched to rect; with it, copies at the screen's size
// repeat from rect's corner until they cover it.
void TGIFImage::DrawFramesBitmap(gfx::Canvas& canvas, const gfx::Rect& rect, const gfx::Bitmap& bitmap) {
    if (!(PaintOptions & poTile)) {
        canvas.stretchDraw(rect, bitmap);
        return;
    }
    const int w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0) return;
    for (int64_t y = rect.top; y < rect.bottom; y += h)
        for (int64_t x = rect.left; x < rect.right; x += w)
            canvas.stretchDraw(gfx::Bounds(static_cast<int>(x), static_cast<int>(y), w, h), bitmap);
}

void TGIFImage::Draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    // IsDrawing stops a draw that reaches this method again before the first one returns.
    if (IsDrawing || Images.Count() == 0) return;
    const ScopedFlag guard(IsDrawing, true, false);
    const bool transparent = PaintOptions & poTransparent, tile = PaintOptions & poTile;
    // A single frame, or animation switched off, shows only the first frame.
    if (Images.Count() == 1 || !(PaintOptions & poAnimate)) {
        Images.Items(0).Draw(canvas, rect, transparent, tile);
        return;
    }
    const bool direct = PaintOptions & poDirectPaint;
    // A cached bitmap is reused whenever painting is not direct.
    if (CachedBitmap && !direct) {
        DrawFramesBitmap(canvas, rect, *CachedBitmap);
        return;
    }

    // Painter state is changed only under this lock.
    std::unique_lock lock(PaintersLock);
    // A painter already playing onto the same bitmap and rectangle is left running.
    if (DrawPainter && &DrawPainter->Canvas.bitmap() == &canvas.bitmap() && DrawPainter->Rect == rect) return;
    StopPainting();
    // Without direct paint the play goes into the image bitmap, over what the caller's
    // rectangle shows, and the caller gets that bitmap.
    std::optional<gfx::Canvas> cached;
    gfx::Canvas* target = &canvas;
    gfx::Rect paintRect = rect;
    if (!direct) {
        PrepareBitmap();
        cached.emplace(*CachedBitmap);
        // The play then covers the whole logical screen at its own size, and DrawFramesBitmap
        // scales it back to rect.
        paintRect = gfx::Rect{0, 0, GetWidth(), GetHeight()};
        cached->copyRect(paintRect, canvas.bitmap(), rect);
        target = &*cached;
    }
    CreatePainter(DrawPainter, *target, paintRect, PaintOptions);
    if (!DrawPainter) {
        // An unthreaded play has run to its end: the caller sees where it ended.
        if (!direct && CachedBitmap) DrawFramesBitmap(canvas, rect, *CachedBitmap);
        return;
    }
    DrawPainter->Launch();
    // A direct play draws on the caller's canvas itself, so nothing waits for it.
    if (direct) return;
    // The caller waits until the painter reports Painted, running synchronisation each turn, and
    // stops waiting when CheckSynchronize answers false or the painter is gone.
    while (DrawPainter && !DrawPainter->Painted) {
        if (!CheckSynchronize()) break;
        std::this_thread::yield();
    }
    if (CachedBitmap) DrawFramesBitmap(canvas, rect, *CachedBitmap);
}

}  // namespace glimora
