#pragma once
// The fonts and sizes a text item's record chooses from, an edition's lists by index, and the
// one rule that turns a record into the font its text is drawn in.

#include <span>

#include "platform/gfx/gfx.h"
#include "project/projectRecords.h"

namespace glimora {

struct TextFonts {
    std::span<const char* const> Names;  // by FontIndex
    int FirstSize;                       // SizeIndex 0 is this many pixels, each next one a pixel more
    int SizeCount;
};

// The pixel size a text record's size index names. A file may hold an index past this edition's
// list (another edition's larger sizes): it draws at the largest size here; below 0, the first.
int TextFontSize(const TextFonts& fonts, int sizeIndex);

// The font of a text item's choices: font and size from the lists by index, bold from bit 0 and
// italic from bit 1 of `styleBits`; a font index outside its list takes the list's first entry, a
// size index as TextFontSize says. Everything else comes from `base`.
gfx::Font TextChoiceFont(const TextFonts& fonts, int32_t fontIndex, int32_t sizeIndex, int32_t styleBits,
                         gfx::Font base);

// The font of a text record: the font of its choices, and the colour its colour index names in
// `colours` (an index outside takes the first); no colours leave `base`'s.
gfx::Font TextRecordFont(const TextRecord& record, const TextFonts& fonts, std::span<const gfx::Color> colours,
                         gfx::Font base);

// `index` when it names an entry of a list of `count`, else 0, the first.
int IndexInList(int index, int count);

}  // namespace glimora
