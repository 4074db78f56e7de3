#pragma once
// The colours the red/green and green signs' LEDs show: the display's clock colours, the text
// colours and the cross colours, defined once for the display, the pictures and the upload.

#include <array>
#include <cstdint>

#include "platform/gfx/color.h"

namespace glimora {

// Clock colours by ColourCode (0..7), then the text colours by ColourIndex (8 + 0..2).
inline constexpr std::array<gfx::Color, 11> LedColourTable = {
    gfx::Color(0x000000), gfx::Color(0x0000FF), gfx::Color(0x00FF00), gfx::Color(0xFF0000),
    gfx::Color(0x00FFFF), gfx::Color(0xFF00FF), gfx::Color(0xFFFF00), gfx::Color(0xFFFFFF),
    gfx::Color(0x0000FF), gfx::Color(0x00FF00), gfx::Color(0x00FFFF),
};

// The colour of a ColourCode 0 black .. 7 white; a code outside takes the nearest entry.
gfx::Color LedCodeColour(int32_t colourCode);
// The colour of a ColourIndex, of texts and crosses: 0 red, 1 green, 2 yellow; an index outside
// takes the nearest entry.
gfx::Color LedTextColour(int32_t colourIndex);

}  // namespace glimora
