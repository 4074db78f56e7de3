#pragma once
// The LED cross an edition drives and the numbers its frame encoder works with. A plain value:
// each edition's traits carry their own.

namespace glimora {

// A square of Size × Size LEDs without its four Arm × Arm corner squares: the top arm is
// x Arm..2·Arm−1, y 0..Arm−1; the middle bar x 0..Size−1, y Arm..2·Arm−1; the bottom arm
// x Arm..2·Arm−1, y 2·Arm..Size−1. The middle bar is the text band. One byte holds 8
// horizontally adjacent LEDs, bit 7 the leftmost.
struct CrossGeometry {
    int Size;           // LEDs across and down; 3 × Arm
    int Arm;            // width of an arm, side of a corner square, rows of the text band
    int Threshold;      // a red or green channel lights its LED when it exceeds this
    int StripWidth;     // pixels of the text strip
    int PlaneRowBytes;  // bytes of one row of an encoder plane
    int TextTop;        // the text's top lies at strip row TextTop − Txtoffpos

    // Bytes of one arm's row, of the bar's row, and of a picture row (top arm, bar, bottom arm).
    constexpr int ArmBytes() const { return Arm / 8; }
    constexpr int BarBytes() const { return Size / 8; }
    constexpr int PictureRowBytes() const { return 2 * ArmBytes() + BarBytes(); }
    // Rows of a plane: the rows of the text band.
    constexpr int PlaneRows() const { return Arm; }
    constexpr int PlaneBytes() const { return PlaneRows() * PlaneRowBytes; }
    // Byte columns of the text strip: the most a text row may use.
    constexpr int TextColumns() const { return StripWidth / 8; }
    constexpr int LedCount() const { return Size * Size - 4 * Arm * Arm; }
    // True when the numbers fit together as the encoder needs.
    constexpr bool IsValid() const {
        return Arm > 0 && Arm % 8 == 0 && Size == 3 * Arm && StripWidth > 0 && StripWidth % 8 == 0 &&
               PictureRowBytes() <= PlaneRowBytes && TextColumns() <= PlaneRowBytes;
    }
};

}  // namespace glimora
