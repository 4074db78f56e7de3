#pragma once
// Drawing onto an RGB bitmap: fills, copies and stretches of any bitmap, masked copies and text.

#include "platform/gfx/bitmap.h"
#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"

#include <QString>

namespace glimora::gfx {

// Flags of Canvas::drawText, with the values of the Windows DrawText flags.
enum TextFlag : unsigned {
    dtLeft = 0x0,
    dtTop = 0x0,
    dtCenter = 0x1,
    dtRight = 0x2,
    dtVCenter = 0x4,
    dtBottom = 0x8,
    dtSingleLine = 0x20,
    dtExpandTabs = 0x40,
    dtNoClip = 0x100,
};

// A canvas over an Rgb32 bitmap, which it does not own and which must outlive it. Everything it
// draws is clipped to the bitmap, and every read of another bitmap to that bitmap: pixels with
// nothing to read stay as they were. Stretches use NearestSource() in both directions.
class Canvas {
public:
    // Throws std::invalid_argument unless the bitmap is Rgb32.
    explicit Canvas(Bitmap& target);

    Bitmap& bitmap() { return target_; }
    // The whole bitmap.
    Rect clipRect() const { return Rect{0, 0, target_.width(), target_.height()}; }

    // The font of text drawing and measures.
    Font font;

    // Fills the rectangle; clNone fills nothing.
    void fillRect(const Rect& rect, Color color);
    // Copies srcRect of src (any format) onto dest, stretching when the sizes differ.
    void copyRect(const Rect& dest, const Bitmap& src, const Rect& srcRect);
    // Stretches the whole of src over dest.
    void stretchDraw(const Rect& dest, const Bitmap& src);
    // Copies the whole of src with its top-left pixel at (x, y).
    void draw(int x, int y, const Bitmap& src);
    // copyRect through a Mask1 mask: the source pixel (sx, sy) is drawn when mask pixel
    // (maskX + sx − srcRect.left, maskY + sy − srcRect.top) is 0; 1, or a place outside the
    // mask, keeps the destination. A mask of another format throws std::invalid_argument.
    void maskedCopy(const Rect& dest, const Bitmap& src, const Rect& srcRect, const Bitmap& mask, int maskX, int maskY);
    // Draws src at (x, y), leaving the destination where src shows the transparent colour.
    void drawTransparent(int x, int y, const Bitmap& src, Color transparent);

    // The colour at (x, y), clNone outside the bitmap.
    Color pixel(int x, int y) const { return target_.pixel(x, y); }
    // Sets (x, y); nothing outside the bitmap.
    void setPixel(int x, int y, Color color) { target_.setPixel(x, y, color); }

    // Draws text in the font's colour with the top-left corner of its line at (x, y). The
    // background is not painted.
    void textOut(int x, int y, const QString& text);
    // textOut clipped to the rectangle.
    void textRect(const Rect& rect, int x, int y, const QString& text);
    // Draws text in the rectangle as the TextFlag bits ask (alignment, tab expansion, single
    // line), clipped to it unless dtNoClip.
    void drawText(const Rect& rect, const QString& text, unsigned flags);
    // Measures with the canvas font.
    int textWidth(const QString& text) const { return TextWidth(font, text); }
    int textHeight(const QString& text) const { return TextHeight(font, text); }

private:
    template <class Keep>
    void blit(const Rect& dest, const Bitmap& src, const Rect& srcRect, Keep keep);
    void paintText(const Rect* clip, const Rect& box, const QString& text, int qtFlags);

    Bitmap& target_;
};

}  // namespace glimora::gfx
