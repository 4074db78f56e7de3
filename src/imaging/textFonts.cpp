/*
 * Maps a text record's indices onto an edition's font list, size range and colour list, falling
 * back to a first entry or to the base font where an index or list gives nothing.
 */
#include "imaging/textFonts.h"

namespace glimora {

int IndexInList(int index, int count) { return index >= 0 && index < count ? index : 0; }

int TextFontSize(const TextFonts& fonts, int sizeIndex) {
    if (fonts.SizeCount <= 0) return fonts.FirstSize;
    // Example: with FirstSize 8 and SizeCount 5, index 7 gives 12 and −2 gives 8.
    return fonts.FirstSize + (sizeIndex < 0 ? 0 : sizeIndex >= fonts.SizeCount ? fonts.SizeCount - 1 : sizeIndex);
}

gfx::Font TextChoiceFont(const TextFonts& fonts, int32_t fontIndex, int32_t sizeIndex, int32_t styleBits,
                         gfx::Font base) {
    if (!fonts.Names.empty())
        base.name = QString::fromLatin1(fonts.Names[size_t(IndexInList(fontIndex, int(fonts.Names.size())))]);
    base.height = -TextFontSize(fonts, sizeIndex);
    // Cleared so that bold or italic in base never carries over.
    base.style = 0;
    if ((styleBits & 1) != 0) base.style |= gfx::fsBold;
    if ((styleBits & 2) != 0) base.style |= gfx::fsItalic;
    return base;
}

gfx::Font TextRecordFont(const TextRecord& record, const TextFonts& fonts, std::span<const gfx::Color> colours,
                         gfx::Font base) {
    base = TextChoiceFont(fonts, record.FontIndex, record.SizeIndex, record.StyleBits, base);
    if (!colours.empty()) base.color = colours[size_t(IndexInList(record.ColourIndex, int(colours.size())))];
    return base;
}

}  // namespace glimora
