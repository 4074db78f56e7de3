/*
 * Clamps the index into the table first, so -3 gives RED and 12 gives WHITE.
 */
#include "editions/colour/colourTable.h"

#include <algorithm>

namespace glimora {

gfx::Color ColourOfIndex(int32_t index) {
    return ColourTable[static_cast<size_t>(std::clamp<int32_t>(index, 0, ColourTable.size() - 1))].Colour;
}

}  // namespace glimora
