#pragma once
// The seven LED colours of the full-colour signs, by the colour index that texts, clock
// settings, play items and cross colours store.

#include <array>
#include <cstdint>

#include "platform/gfx/color.h"

namespace glimora {

struct LedColour {
    const char* Name;  // as the colour boxes list it
    gfx::Color Colour;
};

inline constexpr std::array<LedColour, 7> ColourTable = {{
    {"RED", gfx::Color(0x0000FF)},
    {"GREEN", gfx::Color(0x00FF00)},
    {"YELLOW", gfx::Color(0x00FFFF)},
    {"BLUE", gfx::Color(0xFF0000)},
    {"PURPLE", gfx::Color(0xFF00FF)},
    {"CYAN", gfx::Color(0xFFFF00)},
    {"WHITE", gfx::Color(0xFFFFFF)},
}};

// The colour of an index; an index outside the table takes the nearest entry.
gfx::Color ColourOfIndex(int32_t index);

}  // namespace glimora
