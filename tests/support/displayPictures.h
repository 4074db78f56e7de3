#pragma once
// Pictures and a font for the tests of the LED cross displays, whose expectations are worked out
// pixel by pixel.

#include "platform/gfx/gfx.h"

#include <QString>

namespace glimora::test {

// A w × h picture of one colour.
gfx::Bitmap Filled(int w, int h, gfx::Color fill);

// A w × h picture whose pixels up to 256 × 256 each have their own colour, so that a copy shows
// where it came from; none of them is white, black or a pure LED colour.
gfx::Bitmap Gradient(int w, int h);

// True where (x, y) lies in a corner square of a size × size cross whose corners are arm wide.
bool IsCorner(int x, int y, int size, int arm);

// The family of DejaVu Sans Mono, loaded from its file once; empty when the file cannot be read.
QString MonospacedFontFamily();

}  // namespace glimora::test
