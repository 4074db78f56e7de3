#include "imaging/textFonts.h"

namespace glimora {

int IndexInList(int index, int count) { return index >= 0 && index < count ? index : 0; }

gfx::Font TextRecordFont(const TextRecord& record, const TextFonts& fonts, std::span<const gfx::Color> colours,
                         gfx::Font base) {
    if (!fonts.Names.empty())
        base.name = QString::fromLatin1(fonts.Names[size_t(IndexInList(record.FontIndex, int(fonts.Names.size())))]);
    base.height = -(fonts.FirstSize + IndexInList(record.SizeIndex, fonts.SizeCount));
    base.style = 0;
    if ((record.StyleBits & 1) != 0) base.style |= gfx::fsBold;
    if ((record.StyleBits & 2) != 0) base.style |= gfx::fsItalic;
    if (!colours.empty()) base.color = colours[size_t(IndexInList(record.ColourIndex, int(colours.size())))];
    return base;
}

}  // namespace glimora
