/*
 * Builds Size × Size pictures of the cross by testing every pixel against its shape: filled,
 * outlined or all black. CrossBackgrounds draws one filled and one outline picture per colour in
 * its constructor, so later calls only pick a stored bitmap and return a reference to it. An index
 * outside the colours takes the nearest one, and with no colours every lookup falls back to the
 * black picture.
 */
#include "imaging/crossPictures.h"

#include <algorithm>

namespace glimora {
namespace {

// True when (x, y) is a LED of the cross: inside the square and outside its corner squares.
bool InCross(const CrossGeometry& cross, int x, int y) {
    // Points outside the square count as outside the cross, so the outline test also lights LEDs
    // along the picture's own edge.
    if (x < 0 || y < 0 || x >= cross.Size || y >= cross.Size) return false;
    const bool armColumn = x >= cross.Arm && x < 2 * cross.Arm;
    const bool barRow = y >= cross.Arm && y < 2 * cross.Arm;
    // With Arm 16 and Size 48, (5, 20) lies in the bar rows and is lit, while (5, 5) is in a
    // corner square and stays dark.
    return armColumn || barRow;
}

}  // namespace

gfx::Bitmap FilledCrossPicture(const CrossGeometry& cross, gfx::Color colour) {
    gfx::Bitmap picture(cross.Size, cross.Size);
    for (int y = 0; y < cross.Size; ++y)
        for (int x = 0; x < cross.Size; ++x)
            if (InCross(cross, x, y)) picture.setPixel(x, y, colour);
    return picture;
}

gfx::Bitmap OutlineCrossPicture(const CrossGeometry& cross, gfx::Color colour) {
    // At Size 48 this gives 48 / 24 = 2; any Size under 24 divides to 0 and is raised to 1.
    const int width = std::max(1, cross.Size / 24);
    gfx::Bitmap picture(cross.Size, cross.Size);
    for (int y = 0; y < cross.Size; ++y) {
        for (int x = 0; x < cross.Size; ++x) {
            if (!InCross(cross, x, y)) continue;
            // A LED of the border has a place outside the cross within `width` steps.
            bool border = false;
            // Checks up to (2·width + 1)² neighbours per LED and stops at the first one outside
            // the cross.
            for (int dy = -width; dy <= width && !border; ++dy)
                for (int dx = -width; dx <= width && !border; ++dx) border = !InCross(cross, x + dx, y + dy);
            if (border) picture.setPixel(x, y, colour);
        }
    }
    return picture;
}

gfx::Bitmap BlackPicture(const CrossGeometry& cross) { return gfx::Bitmap(cross.Size, cross.Size); }

CrossBackgrounds::CrossBackgrounds(const CrossGeometry& cross, std::span<const gfx::Color> colours)
    : black_(BlackPicture(cross)) {
    for (const gfx::Color colour : colours) {
        filled_.push_back(FilledCrossPicture(cross, colour));
        outline_.push_back(OutlineCrossPicture(cross, colour));
    }
}

size_t CrossBackgrounds::Nearest(int colour) const {
    // With three colours, −2 gives 0 and 7 gives 2; the max(0, …) keeps the upper bound from going
    // negative when there are no colours.
    return size_t(std::clamp(colour, 0, std::max(0, int(filled_.size()) - 1)));
}

const gfx::Bitmap& CrossBackgrounds::Filled(int colour) const {
    return filled_.empty() ? black_ : filled_[Nearest(colour)];
}

const gfx::Bitmap& CrossBackgrounds::Outline(int colour) const {
    return outline_.empty() ? black_ : outline_[Nearest(colour)];
}

const gfx::Bitmap& CrossBackgrounds::Background(int32_t showCrosses, int32_t crossColours, bool filled) const {
    if (showCrosses == 1) return black_;
    // With crossColours 0x25, filled picks colour 5 and outline picks colour 2.
    return filled ? Filled(crossColours & 0xF) : Outline((crossColours >> 4) & 0xF);
}

}  // namespace glimora
