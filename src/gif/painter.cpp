// The synchronous frame painter: frames painted one by one on request, composed under their
// disposal methods.

#include <algorithm>
#include <optional>
#include <set>

#include "gif/GIFImage.h"
#include "platform/scopedFlag.h"

namespace glimora {

uint8_t FrameDisposal(const TGIFSubImage& frame) {
    uint8_t disposal = 1;
    for (int i = 0; i < frame.Extensions.Count(); ++i)
        if (auto* gce = dynamic_cast<const TGIFGraphicControlExtension*>(&frame.Extensions.ItemAt(i)))
            disposal = gce->Disposal();
    // 4 to 7 have no meaning: the frame is left in place.
    return disposal > 3 ? 1 : disposal;
}

void TGIFImage::DrawFrames(gfx::Canvas& canvas, const gfx::Rect& rect) {
    if (IsDrawing || Images.Count() == 0) return;
    const ScopedFlag guard(IsDrawing, true, false);
    std::lock_guard lock(FramePaintersLock);
    CreateFramePainter(FramePainter, canvas, rect, PaintOptions);
    if (FramePainter && !(PaintOptions & poDirectPaint)) {
        // The first picture as the file shows it: frame 0 over what the target holds, its
        // transparent pixels showing through.
        TGIFSubImage& first = Images.Items(0);
        if (!first.IsEmpty()) {
            try {
                first.Draw(canvas, rect, PaintOptions & poTransparent, PaintOptions & poTile);
            } catch (const GIFException&) {
                // A frame that cannot be rendered stays undrawn, as when it is painted.
            }
        }
    }
}

void TGIFImage::PaintFrame(int index) {
    if (FramePainter) FramePainter->PaintFrame(index);
}

TGIFbmp* TGIFImage::CreateFramePainter(TGIFbmp*& reference, gfx::Canvas& canvas, const gfx::Rect& rect,
                                       uint16_t options) {
    if (Images.Count() == 0 || rect.isEmpty()) return nullptr;
    std::lock_guard lock(FramePaintersLock);
    std::unique_ptr<TGIFbmp> painter =
        TGIFbmp::CreateFor(reference, this, canvas, rect, static_cast<uint16_t>(options & ~(poThreaded | poAnimate)));
    painter->OnFrameBegin = OnFrameBegin;
    FramePainters.push_back(std::move(painter));
    return FramePainters.back().get();
}

std::unique_ptr<TGIFbmp> TGIFbmp::CreateFor(TGIFbmp*& reference, TGIFImage* image, gfx::Canvas& canvas,
                                            const gfx::Rect& rect, uint16_t options) {
    auto painter = std::make_unique<TGIFbmp>(image, canvas, rect, options);
    reference = painter.get();
    painter->OwnerRef = &reference;
    return painter;
}

TGIFbmp::TGIFbmp(TGIFImage* image, gfx::Canvas& canvas, const gfx::Rect& rect, uint16_t options)
    : Image(image), Canvas(&canvas), Rect(rect), Options(options) {
    if (image->BackgroundOverride != gfx::clNone)
        BackgroundColor = image->BackgroundOverride;
    else if (image->Header.ColorMap.Count > 0)
        BackgroundColor = image->BackgroundColor();
    else
        BackgroundColor = gfx::clWindow.resolved();

    std::set<uint8_t> disposals;
    for (int i = 0; i < image->Images.Count(); ++i) disposals.insert(FrameDisposal(image->Images.Items(i)));
    if (options & poClearAtFirst) disposals.insert(2);
    const bool restores = disposals.count(2) > 0;
    const gfx::Rect area{0, 0, rect.width(), rect.height()};
    if (restores && (options & poTransparent)) {
        BackgroundSnapshot = std::make_unique<gfx::Bitmap>(rect.width(), rect.height());
        gfx::Canvas(*BackgroundSnapshot).copyRect(area, canvas.bitmap(), rect);
    }
    if (restores || disposals.count(3) > 0) {
        FrameBuffer = std::make_unique<gfx::Bitmap>(rect.width(), rect.height());
        gfx::Canvas(*FrameBuffer).copyRect(area, canvas.bitmap(), rect);
        // The first picture is drawn on the target after this.
        Stale = area;
    }
}

TGIFbmp::~TGIFbmp() {
    if (Image && OwnerRef && *OwnerRef == this) *OwnerRef = nullptr;
}

void TGIFbmp::PaintFrame(int index) {
    if (!Image) return;
    ActiveImage = index;
    if (index < 0 || index >= Image->Images.Count()) return;
    TGIFSubImage& frame = Image->Images.Items(index);
    if (frame.IsEmpty()) return;
    if (OnFrameBegin) OnFrameBegin(this);
    Disposal = FrameDisposal(frame);
    try {
        if (FrameBuffer)
            PaintBuffered(frame);
        else
            PaintDirect(frame);
    } catch (const std::exception&) {
        // The frame stays unpainted; the caller goes on with the next one.
    }
}

void TGIFbmp::PaintDirect(TGIFSubImage& frame) { frame.Draw(*Canvas, Rect, Options & poTransparent, Options & poTile); }

namespace {

gfx::Rect Intersection(const gfx::Rect& a, const gfx::Rect& b) {
    const gfx::Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return r.isEmpty() ? gfx::Rect{} : r;
}

}  // namespace

void TGIFbmp::ShowBuffer(const gfx::Rect& area) {
    if (area.isEmpty()) return;
    Canvas->copyRect(gfx::Bounds(Rect.left + area.left, Rect.top + area.top, area.width(), area.height()), *FrameBuffer,
                     area);
}

void TGIFbmp::PaintBuffered(TGIFSubImage& frame) {
    const bool transparent = Options & poTransparent, tile = Options & poTile;
    const gfx::Rect area{0, 0, Rect.width(), Rect.height()};
    // Only the frame's area of the buffer changes, so only it, and what the previous frame left
    // on the target but not in the buffer, is copied: a small frame costs little on any screen.
    const gfx::Rect drawn = tile ? area : Intersection(frame.FitRect(area), area);
    if ((Options & poClearAtFirst) && ActiveImage == 0) {
        RestoreBackground(frame);
        Stale = area;
    }
    // Restore to previous: shown over the composed picture, which does not keep it.
    std::optional<gfx::Bitmap> covered;
    if (Disposal == 3 && !drawn.isEmpty()) {
        covered.emplace(drawn.width(), drawn.height());
        gfx::Canvas(*covered).copyRect(gfx::Rect{0, 0, drawn.width(), drawn.height()}, *FrameBuffer, drawn);
    }
    gfx::Canvas canvas(*FrameBuffer);
    frame.Draw(canvas, area, transparent, tile);
    ShowBuffer(Stale);
    ShowBuffer(drawn);
    Stale = gfx::Rect{};
    if (covered) {
        canvas.copyRect(drawn, *covered, gfx::Rect{0, 0, drawn.width(), drawn.height()});
        Stale = drawn;
    } else if (Disposal == 2) {
        RestoreBackground(frame);
        Stale = tile ? area : drawn;
    }
}

void TGIFbmp::RestoreBackground(TGIFSubImage& frame) {
    gfx::Canvas canvas(*FrameBuffer);
    const gfx::Rect area{0, 0, Rect.width(), Rect.height()};
    const bool tile = Options & poTile;
    if (Options & poTransparent) {
        if (!BackgroundSnapshot) return;
        if (tile) {
            for (const gfx::Rect& r : frame.TileRects(area)) canvas.copyRect(r, *BackgroundSnapshot, r);
        } else {
            const gfx::Rect r = frame.FitRect(area);
            canvas.copyRect(r, *BackgroundSnapshot, r);
        }
        return;
    }
    if (tile && frame.Width() != Image->GetWidth() && frame.Height() != Image->GetHeight()) {
        for (const gfx::Rect& r : frame.TileRects(area)) canvas.fillRect(r, Image->BackgroundOverride);
    } else {
        canvas.fillRect(frame.FitRect(area), BackgroundColor);
    }
}

}  // namespace glimora
