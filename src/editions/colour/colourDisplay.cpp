/*
 * Defines the colour display's style and builds the temperature icon from the shared degree glyph.
 */
#include "editions/colour/colourDisplay.h"

namespace glimora {

constinit const CrossDisplayStyle kDisplay48c{
    .ClockModes = false,
    .TextColour = TextColourRule::Font,
    .IconBox = gfx::Rect{24, 16, 40, 32},
};

gfx::Bitmap TemperatureOverlayPicture(gfx::Color colour) {
    // The same sign the red/green display draws after a temperature.
    gfx::Bitmap picture(16, 16);
    // The glyph is two 8-pixel columns of 16 row bytes each, most significant bit leftmost. Only
    // set bits are painted.
    for (int k = 0; k < 2; ++k)
        for (int r = 0; r < 16; ++r) {
            const uint8_t byte = DegreeGlyph.Bits[static_cast<size_t>(16 * k + r)];
            for (int i = 0; i < 8; ++i)
                if (byte & (0x80u >> i)) picture.setPixel(8 * k + i, r, colour);
        }
    return picture;
}

}  // namespace glimora
