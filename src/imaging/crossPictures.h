#pragma once
// Pictures of the LED cross made from its geometry: the backgrounds that clock and text items
// show and the upload sends.

#include "imaging/crossGeometry.h"
#include "platform/gfx/gfx.h"

#include <cstdint>
#include <span>
#include <vector>

namespace glimora {

// The cross with every LED lit in the colour, corners black; Size × Size pixels.
gfx::Bitmap FilledCrossPicture(const CrossGeometry& cross, gfx::Color colour);
// Only the cross's border lit, Size / 24 LEDs wide (2 at 48 × 48, 4 at 96 × 96).
gfx::Bitmap OutlineCrossPicture(const CrossGeometry& cross, gfx::Color colour);
// All black, Size × Size.
gfx::Bitmap BlackPicture(const CrossGeometry& cross);

// The backgrounds of clock and text items, drawn once for an edition's cross and the colours a
// cross-colour index names: the display, the previews and the upload all stand their clock and
// text items on these.
class CrossBackgrounds {
public:
    CrossBackgrounds(const CrossGeometry& cross, std::span<const gfx::Color> colours);

    const gfx::Bitmap& Black() const { return black_; }
    // The crosses of a colour index; an index outside the colours takes the nearest, as the
    // load pass of a project file brings it.
    const gfx::Bitmap& Filled(int colour) const;
    const gfx::Bitmap& Outline(int colour) const;
    // What a project's crosses choice shows: black when the crosses are hidden (showCrosses 1),
    // else the filled crosses of the low nibble's colour, or the outline crosses of the next
    // nibble's.
    const gfx::Bitmap& Background(int32_t showCrosses, int32_t crossColours, bool filled) const;

private:
    size_t Nearest(int colour) const;

    gfx::Bitmap black_;
    std::vector<gfx::Bitmap> filled_;
    std::vector<gfx::Bitmap> outline_;
};

}  // namespace glimora
