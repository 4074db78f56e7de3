#pragma once
// The fonts and sizes a text item's record chooses from: an edition's lists, by index.

#include <span>

namespace glimora {

struct TextFonts {
    std::span<const char* const> Names;  // by FontIndex
    int FirstSize;                       // SizeIndex 0 is this many pixels, each next one a pixel more
    int SizeCount;
};

}  // namespace glimora
