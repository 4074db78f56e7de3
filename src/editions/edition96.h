#pragma once
// The green 96 × 96 edition's values, as far as they exist so far.

#include "imaging/crossDisplay.h"
#include "imaging/crossGeometry.h"

namespace glimora {

// A square of 96 × 96 LEDs without its 32 × 32 corners: 5120 LEDs, 32 rows of 20 picture bytes in
// rows of 256, a 1024 × 32 text strip of 128 byte columns, a channel lit above 64.
inline constexpr CrossGeometry kCross96{96, 32, 64, 1024, 256, 16};
static_assert(kCross96.IsValid());
static_assert(kCross96.LedCount() == 5120);
static_assert(kCross96.PictureRowBytes() == 20);
static_assert(kCross96.PlaneBytes() == 32 * 256);

// The 32 × 32 degree glyph, no percent glyph; a text line always green.
inline constexpr CrossDisplayStyle kDisplay96{
    .ClockModes = true,
    .Mode3Glyph = DegreeGlyph32,
    .TextColour = TextColourRule::Fixed,
    .FixedTextColour = gfx::Color(0x00FF00),
};

}  // namespace glimora
