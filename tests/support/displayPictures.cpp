/*
 * Picture helpers for the display tests on gfx::Bitmap: plain and gradient fills, a corner test
 * for a cross shape, and loading a monospaced font from its file.
 */
#include "support/displayPictures.h"

#include <QFontDatabase>

namespace glimora::test {

gfx::Bitmap Filled(int w, int h, gfx::Color fill) {
    gfx::Bitmap b(w, h);
    gfx::Canvas(b).fillRect(gfx::Rect{0, 0, w, h}, fill);
    return b;
}

gfx::Bitmap Gradient(int w, int h) {
    gfx::Bitmap b(w, h);
    // 7 and 5 are odd, so neither channel repeats within 256 pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel(x, y, gfx::Color::fromRgb(uint8_t(x * 7), uint8_t(y * 5), 77));
    return b;
}

// Both coordinates must lie within `arm` of an edge: with size 10 and arm 3, x and y must each be
// 0 to 2 or 7 to 9.
bool IsCorner(int x, int y, int size, int arm) { return (x < arm || x >= size - arm) && (y < arm || y >= size - arm); }

QString MonospacedFontFamily() {
    // Static, so the font file is added once per process; each later call reuses its id.
    static const int id =
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    return id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
}

}  // namespace glimora::test
