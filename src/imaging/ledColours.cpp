#include "imaging/ledColours.h"

#include <algorithm>

namespace glimora {

// Records may hold any number; the sanitising pass keeps them in range, these keep the rest.
gfx::Color LedCodeColour(int32_t colourCode) {
    return LedColourTable[static_cast<size_t>(std::clamp(colourCode, 0, 7))];
}

gfx::Color LedTextColour(int32_t colourIndex) {
    return LedColourTable[static_cast<size_t>(8 + std::clamp(colourIndex, 0, 2))];
}

}  // namespace glimora
