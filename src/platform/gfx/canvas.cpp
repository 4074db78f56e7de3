/*
 * Implements Canvas by writing 0xFFRRGGBB words straight into the target bitmap's rows. Every copy
 * goes through the one blit template. blit clips to the target, maps each destination pixel to a
 * source pixel with NearestSource, and reads it through RowReader, which turns any source format
 * into the target's word. A per-call predicate can leave the destination pixel as it was. Text is
 * drawn by QPainter on a QImage laid over the target's own buffer, in the canvas's font member.
 */
#include "platform/gfx/canvas.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace glimora::gfx {
namespace {

// The colour of a source pixel as the target stores it, for one source row.
class RowReader {
public:
    // The Indexed8 table is copied once into a fixed 256-entry array, so reading a pixel is one
    // array index; any entries the palette does not fill stay 0.
    explicit RowReader(const Bitmap& src) : src_(src) {
        if (src.format() == PixelFormat::Indexed8) {
            const std::vector<QRgb> table = src.palette().colorTable();
            std::copy(table.begin(), table.end(), table_.begin());
        }
    }
    // Must be called before at() for each source row; the row is looked up once and then reused
    // for the whole destination row.
    void setRow(int y) { row_ = src_.scanLine(y).data(); }
    QRgb at(int x) const {
        switch (src_.format()) {
            case PixelFormat::Rgb32:
                return reinterpret_cast<const uint32_t*>(row_)[x];
            case PixelFormat::Indexed8:
                return table_[row_[x]];
            case PixelFormat::Mask1:
                return ((row_[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
        }
        return 0xFF000000u;
    }

private:
    const Bitmap& src_;
    const uint8_t* row_ = nullptr;
    std::array<QRgb, 256> table_{};
};

// The horizontal choice is checked in the order center, right, left, so dtCenter | dtRight gives
// AlignHCenter. dtLeft and dtTop are 0, so they fall through to the defaults.
int QtFlagsOf(unsigned flags) {
    int qt = 0;
    if (flags & dtCenter)
        qt |= Qt::AlignHCenter;
    else if (flags & dtRight)
        qt |= Qt::AlignRight;
    else
        qt |= Qt::AlignLeft;
    if (flags & dtVCenter)
        qt |= Qt::AlignVCenter;
    else if (flags & dtBottom)
        qt |= Qt::AlignBottom;
    else
        qt |= Qt::AlignTop;
    if (flags & dtExpandTabs) qt |= Qt::TextExpandTabs;
    if (flags & dtSingleLine) qt |= Qt::TextSingleLine;
    if (flags & dtNoClip) qt |= Qt::TextDontClip;
    return qt;
}

}  // namespace

Canvas::Canvas(Bitmap& target) : target_(target) {
    // Every write goes through rgbLine, which only an Rgb32 bitmap allows.
    if (target.format() != PixelFormat::Rgb32) throw std::invalid_argument("A canvas needs an RGB bitmap");
}

void Canvas::fillRect(const Rect& rect, Color color) {
    // The format is checked again because the bitmap the canvas refers to can be converted after
    // the canvas is made.
    if (color == clNone || target_.format() != PixelFormat::Rgb32) return;
    // Right and bottom are exclusive: {-5, 0, 3, 2} on a bitmap 10 pixels wide fills columns 0 to
    // 2 of rows 0 and 1.
    const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, target_.width());
    const int y0 = std::max(rect.top, 0), y1 = std::min(rect.bottom, target_.height());
    if (x0 >= x1 || y0 >= y1) return;
    const QRgb value = color.toQRgb();
    for (int y = y0; y < y1; ++y) {
        std::span<uint32_t> row = target_.rgbLine(y);
        std::fill(row.begin() + x0, row.begin() + x1, value);
    }
}

// The single copy loop: every destination pixel of dest inside the target takes the source
// pixel that NearestSource() gives, unless that lies outside src or keep(sx, sy, colour) says
// the destination stays.
template <class Keep>
void Canvas::blit(const Rect& dest, const Bitmap& srcIn, const Rect& srcRect, Keep keep) {
    if (target_.format() != PixelFormat::Rgb32) throw std::logic_error("A canvas needs an RGB bitmap");
    if (dest.isEmpty() || srcRect.isEmpty() || srcIn.isEmpty()) return;
    const int x0 = std::max(dest.left, 0), x1 = std::min(dest.right, target_.width());
    const int y0 = std::max(dest.top, 0), y1 = std::min(dest.bottom, target_.height());
    if (x0 >= x1 || y0 >= y1) return;

    // Drawing a bitmap onto itself must read the pixels as they were before the copy.
    Bitmap copy;
    const Bitmap* srcPtr = &srcIn;
    if (&srcIn == &target_) {
        // The copy is made only when the source is the target, since writes to the target would
        // otherwise change pixels that are still to be read.
        copy = srcIn;
        srcPtr = &copy;
    }
    const Bitmap& src = *srcPtr;

    // The column mapping is the same for every row, so it is worked out once per call.
    std::vector<int> columns(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columns[static_cast<size_t>(x - x0)] =
            srcRect.left + NearestSource(x - dest.left, srcRect.width(), dest.width());

    RowReader reader(src);
    for (int y = y0; y < y1; ++y) {
        const int sy = srcRect.top + NearestSource(y - dest.top, srcRect.height(), dest.height());
        // A source rectangle that reaches past src is allowed; its missing rows and columns leave
        // the destination as it was.
        if (sy < 0 || sy >= src.height()) continue;
        reader.setRow(sy);
        std::span<uint32_t> row = target_.rgbLine(y);
        for (int x = x0; x < x1; ++x) {
            const int sx = columns[static_cast<size_t>(x - x0)];
            if (sx < 0 || sx >= src.width()) continue;
            const QRgb value = reader.at(sx);
            // The predicate gets source coordinates, which is what maskedCopy needs to find its
            // mask pixel.
            if (keep(sx, sy, value)) continue;
            row[static_cast<size_t>(x)] = value;
        }
    }
}

void Canvas::copyRect(const Rect& dest, const Bitmap& src, const Rect& srcRect) {
    blit(dest, src, srcRect, [](int, int, QRgb) { return false; });
}

void Canvas::stretchDraw(const Rect& dest, const Bitmap& src) {
    copyRect(dest, src, Rect{0, 0, src.width(), src.height()});
}

void Canvas::draw(int x, int y, const Bitmap& src) {
    copyRect(Bounds(x, y, src.width(), src.height()), src, Rect{0, 0, src.width(), src.height()});
}

void Canvas::maskedCopy(const Rect& dest, const Bitmap& src, const Rect& srcRect, const Bitmap& mask, int maskX,
                        int maskY) {
    if (mask.format() != PixelFormat::Mask1) throw std::invalid_argument("A mask must be a 1-bit bitmap");
    // The mask is copied only when it is the target, because blit writes to the target while the
    // predicate still reads the mask.
    const Bitmap maskCopy = &mask == &target_ ? mask : Bitmap();
    const Bitmap& m = &mask == &target_ ? maskCopy : mask;
    // Example: maskX 0 and srcRect.left 4 mean that source column 6 reads mask column 2.
    blit(dest, src, srcRect, [&](int sx, int sy, QRgb) {
        // pixelIndex gives -1 outside the mask, which keeps the destination too.
        return m.pixelIndex(maskX + sx - srcRect.left, maskY + sy - srcRect.top) != 0;
    });
}

void Canvas::drawTransparent(int x, int y, const Bitmap& src, Color transparent) {
    const QRgb key = transparent.toQRgb();
    // With clNone no colour is keyed and every pixel is drawn. Otherwise the alpha byte is forced
    // to 0xFF before comparing, so the match depends on RGB only.
    const bool none = transparent == clNone;
    blit(Bounds(x, y, src.width(), src.height()), src, Rect{0, 0, src.width(), src.height()},
         [&](int, int, QRgb value) { return !none && (value | 0xFF000000u) == key; });
}

void Canvas::paintText(const Rect* clip, const Rect& box, const QString& text, int qtFlags) {
    if (target_.format() != PixelFormat::Rgb32) throw std::logic_error("A canvas needs an RGB bitmap");
    if (target_.isEmpty() || text.isEmpty() || font.color == clNone) return;
    // The QImage is built on the target's writable buffer, so QPainter draws straight into the
    // bitmap.
    QImage image(target_.bits(), target_.width(), target_.height(), target_.bytesPerLine(), QImage::Format_RGB32);
    QPainter painter(&image);
    // With antialiasing off, glyph edges are not blended with the background.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(ToQFont(font));
    painter.setPen(font.color.toQColor());
    if (clip) {
        // An empty clip draws nothing; the check comes after the painter is set up, so it costs a
        // painter but never paints.
        if (clip->isEmpty()) return;
        painter.setClipRect(clip->toQRect());
    }
    painter.drawText(box.toQRect(), qtFlags, text);
}

void Canvas::textOut(int x, int y, const QString& text) {
    // A box reaching past any bitmap, so that the line is never wrapped or cut by it.
    paintText(nullptr, Rect{x, y, x + 2 * Bitmap::kMaxDimension, y + 2 * Bitmap::kMaxDimension}, text,
              Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip);
}

void Canvas::textRect(const Rect& rect, int x, int y, const QString& text) {
    paintText(&rect, Rect{x, y, x + 2 * Bitmap::kMaxDimension, y + 2 * Bitmap::kMaxDimension}, text,
              Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip);
}

void Canvas::drawText(const Rect& rect, const QString& text, unsigned flags) {
    // TextDontClip is always passed and clipping comes from the painter's clip rectangle, which
    // dtNoClip leaves out.
    paintText((flags & dtNoClip) ? nullptr : &rect, rect, text, QtFlagsOf(flags) | Qt::TextDontClip);
}

}  // namespace glimora::gfx
