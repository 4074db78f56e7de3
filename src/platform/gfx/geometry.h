#pragma once
// Rectangles, the one nearest-neighbour rule of every stretch, and MulDiv.

#include <QRect>

#include <cstdint>

namespace glimora::gfx {

// A rectangle as the class library gives it: left and top inside, right and bottom just outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    // True when the rectangle holds no pixel (also when it is inverted).
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    // The same pixels as a QRect.
    QRect toQRect() const { return QRect(left, top, width(), height()); }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The rectangle of width × height pixels whose top-left pixel is (x, y).
constexpr Rect Bounds(int x, int y, int width, int height) { return Rect{x, y, x + width, y + height}; }

// The source step that destination step d takes when sourceLength pixels are stretched over
// destLength (> 0) pixels: ⌊(2d + 1) · sourceLength / (2 · destLength)⌋, the centre of the
// destination pixel mapped back. Every copy, stretch and masked copy uses this rule.
constexpr int NearestSource(int d, int sourceLength, int destLength) {
    return static_cast<int>((2 * static_cast<int64_t>(d) + 1) * sourceLength / (2 * static_cast<int64_t>(destLength)));
}

// number × numerator / denominator with a 64-bit intermediate, rounded half away from zero.
// Returns -1 when the denominator is 0 or the result does not fit in 32 bits, as the Windows
// routine of that name does.
int mulDiv(int number, int numerator, int denominator);

}  // namespace glimora::gfx
