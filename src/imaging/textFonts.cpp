#include "imaging/textFonts.h"

namespace glimora {

int IndexInList(int index, int count) { return index >= 0 && index < count ? index : 0; }

int TextFontSize(const TextFonts& fonts, int sizeIndex) {
    if (fonts.SizeCount <= 0) return fonts.FirstSize;
    return fonts.FirstSize + (sizeIndex < 0 ? 0 : sizeIndex >= fonts.SizeCount ? fonts.SizeCount - 1 : sizeIndex);
}

gfx::Font TextRecordFont(const TextRecord& record, const TextFonts& fonts, std::span<const gfx::Color> colours,
                         gfx::Font base) {
    if (!fonts.Names.empty())
        base.name = QString::fromLatin1(fonts.Names[size_t(IndexInList(record.FontIndex, int(fonts.Names.size())))]);
    base.height = -TextFontSize(fonts, record.SizeIndex);
    base.style = 0;
    if ((record.StyleBits & 1) != 0) base.style |= gfx::fsBold;
    if ((record.StyleBits & 2) != 0) base.style |= gfx::fsItalic;
    if (!colours.empty()) base.color = colours[size_t(IndexInList(record.ColourIndex, int(colours.size())))];
    return base;
}

}  // namespace glimora
