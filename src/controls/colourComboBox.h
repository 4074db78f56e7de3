#pragma once
// A combo box whose items name colours, drawn by its owner: each item of its list on the colour
// it names, its text at the top-left corner, and the closed box on its current item's colour.

#include <span>

#include "platform/gfx/gfx.h"

class QComboBox;

namespace glimora {

// Item i of `box` is painted in colours[i] from now on; `colours` outlives the box.
void PaintItemsInTheirColours(QComboBox& box, std::span<const gfx::Color> colours);

}  // namespace glimora
