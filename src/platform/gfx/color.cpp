/*
 * Turns stored colour values into plain RGB and keeps colour tables. Color::resolved() does the
 * work behind toQRgb() and toQColor(). It looks up system colours in the running QGuiApplication's
 * palette through PaletteRoleOf(), and otherwise in the classic table. Palette is a value holding
 * at most 256 entries: its checked accessors throw, while color() and nearestIndex() fall back to
 * black and 0.
 */
#include "platform/gfx/color.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace glimora::gfx {
namespace {

// Classic defaults of the system colours, for use without a running application.
// clang-format off
constexpr std::array<uint32_t, 31> kClassicSystemColors = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xFF9933, 0xC8D0D4,
};
// clang-format on

bool PaletteRoleOf(int index, QPalette::ColorGroup& group, QPalette::ColorRole& role) {
    // On false, role is left unset.
    group = QPalette::Active;
    switch (index) {
        case 5:
            role = QPalette::Base;
            return true;  // window
        case 8:
            role = QPalette::Text;
            return true;  // window text
        case 13:
            role = QPalette::Highlight;
            return true;
        case 14:
            role = QPalette::HighlightedText;
            return true;
        case 15:
            role = QPalette::Button;
            return true;  // button face
        case 16:
            role = QPalette::Dark;
            return true;  // button shadow
        case 17:
            group = QPalette::Disabled;
            role = QPalette::Text;
            return true;  // grey text
        case 18:
            role = QPalette::ButtonText;
            return true;
        case 20:
            role = QPalette::Light;
            return true;  // button highlight
        default:
            return false;
    }
}

}  // namespace

Color Color::fromQColor(const QColor& color) {
    if (!color.isValid()) return clNone;
    return fromQRgb(color.rgb());
}

Color Color::resolved() const {
    if (isSystem()) {
        // The low byte is the index: clBtnFace (0x8000000F) gives 15, which PaletteRoleOf maps to
        // the palette's Button colour.
        const int index = static_cast<int>(value_ & 0xFF);
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        // Without a QGuiApplication, or for an index with no role, the lookup falls through to the
        // classic table.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && PaletteRoleOf(index, group, role))
            return fromQRgb(QGuiApplication::palette().color(group, role).rgb());
        // Indices 0..30 have a classic default; anything past the table, such as 0x80000040 (index
        // 64), gives black.
        if (index < static_cast<int>(kClassicSystemColors.size())) return Color(kClassicSystemColors[index]);
        return clBlack;
    }
    // Only the top byte is tested: clNone (0x1FFFFFFF) and clDefault (0x20000000) match none of
    // the accepted values and resolve to black.
    const uint32_t flags = value_ & 0xFF000000u;
    // 0x01 (palette index) and 0x02 (palette-relative) only say how GDI should match the colour.
    if (flags == 0 || flags == 0x02000000u || flags == 0x01000000u) return Color(value_ & 0x00FFFFFFu);
    return clBlack;
}

QRgb Color::toQRgb() const {
    const Color c = resolved();
    return qRgb(c.red(), c.green(), c.blue());
}

QColor Color::toQColor() const {
    if (*this == clNone) return QColor();
    return QColor(toQRgb());
}

Palette::Palette(std::span<const Color> colors) {
    if (colors.size() > kMaxEntries) throw std::length_error("Palette holds at most 256 entries");
    entries_.reserve(colors.size());
    // Channels are read from the stored value, not from resolved(), and each entry's flags start
    // at 0.
    for (Color c : colors) entries_.push_back(PaletteEntry{c.red(), c.green(), c.blue(), 0});
}

const PaletteEntry& Palette::entry(int i) const {
    if (i < 0 || i >= size()) throw std::out_of_range("Palette index out of range");
    return entries_[static_cast<size_t>(i)];
}

Color Palette::color(int i) const {
    if (i < 0 || i >= size()) return clBlack;
    return entries_[static_cast<size_t>(i)].color();
}

void Palette::add(const PaletteEntry& entry) {
    if (size() >= kMaxEntries) throw std::length_error("Palette holds at most 256 entries");
    entries_.push_back(entry);
}

void Palette::setEntry(int i, const PaletteEntry& entry) {
    if (i < 0 || i >= size()) throw std::out_of_range("Palette index out of range");
    entries_[static_cast<size_t>(i)] = entry;
}

int Palette::nearestIndex(Color color) const {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < size(); ++i) {
        const PaletteEntry& e = entries_[static_cast<size_t>(i)];
        // Entries (0,0,0) and (255,0,0) against the colour (200,10,10) give distances 220 and 75,
        // so index 1 wins.
        const int distance =
            std::abs(e.red - color.red()) + std::abs(e.green - color.green()) + std::abs(e.blue - color.blue());
        // Strict less keeps the first of equal entries, and an exact match (distance 0) ends the
        // search.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return best;
}

std::vector<QRgb> Palette::colorTable() const {
    // The table always has 256 slots: a two-entry palette fills 0 and 1, and the other 254 stay
    // opaque black.
    std::vector<QRgb> table(kMaxEntries, qRgb(0, 0, 0));
    for (size_t i = 0; i < entries_.size(); ++i) table[i] = qRgb(entries_[i].red, entries_[i].green, entries_[i].blue);
    return table;
}

}  // namespace glimora::gfx
