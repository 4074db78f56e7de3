#pragma once
// Pictures of the LED cross made from its geometry: the backgrounds that clock and text items
// show and the upload sends.

#include "imaging/crossGeometry.h"
#include "platform/gfx/gfx.h"

namespace glimora {

// The cross with every LED lit in the colour, corners black; Size × Size pixels.
gfx::Bitmap FilledCrossPicture(const CrossGeometry& cross, gfx::Color colour);
// Only the cross's border lit, Size / 24 LEDs wide (2 at 48 × 48, 4 at 96 × 96).
gfx::Bitmap OutlineCrossPicture(const CrossGeometry& cross, gfx::Color colour);
// All black, Size × Size.
gfx::Bitmap BlackPicture(const CrossGeometry& cross);

}  // namespace glimora
