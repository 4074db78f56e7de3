#pragma once
// What the full-colour signs' display draws: no clock modes (the editor writes times, dates and
// temperatures as text), text in the font's colour, and an icon over the middle of the bar.

#include "imaging/crossDisplay.h"
#include "platform/gfx/gfx.h"

namespace glimora {

// The colour display: the picture and the text line in every mode, the text in Font.color (a
// ColourTable colour), and while ShowIcon is 1 BitMap1 stretched over (24, 16)–(40, 32) of the
// text line. Corners and grid as on the red/green display.
extern const CrossDisplayStyle kDisplay48c;

// The 16 × 16 icon of temperature displays: the degree sign and C in the colour, on black.
gfx::Bitmap TemperatureOverlayPicture(gfx::Color colour);

}  // namespace glimora
