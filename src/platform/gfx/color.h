#pragma once
// Colours as the class library stores them (0x00BBGGRR) and colour tables.

#include <QColor>
#include <QRgb>

#include <cstdint>
#include <span>
#include <vector>

namespace glimora::gfx {

// A colour value 0x00BBGGRR: red in bits 0..7, green 8..15, blue 16..23. Values with the top
// byte 0x80 name a system colour (low byte = the system colour index); bit 25 (0x02000000) is
// the palette-relative flag, ignored when the colour is resolved. clNone means "no colour".
class Color {
public:
    constexpr Color() = default;
    constexpr explicit Color(uint32_t value) : value_(value) {}
    // The colour of the three channels.
    static constexpr Color fromRgb(uint8_t red, uint8_t green, uint8_t blue) {
        return Color(red | (uint32_t(green) << 8) | (uint32_t(blue) << 16));
    }
    // A Qt 0xAARRGGBB value; alpha is dropped.
    static constexpr Color fromQRgb(QRgb rgb) { return fromRgb(qRed(rgb), qGreen(rgb), qBlue(rgb)); }
    // A QColor; an invalid one gives clNone, alpha is dropped.
    static Color fromQColor(const QColor& color);

    constexpr uint32_t value() const { return value_; }
    // Channels of the stored value (meaningful for plain RGB colours; see resolved()).
    constexpr uint8_t red() const { return value_ & 0xFF; }
    constexpr uint8_t green() const { return (value_ >> 8) & 0xFF; }
    constexpr uint8_t blue() const { return (value_ >> 16) & 0xFF; }
    // True for a system colour (0x80000000 | index).
    constexpr bool isSystem() const { return (value_ & 0xFF000000u) == 0x80000000u; }

    // The plain 0x00BBGGRR colour: system colours come from the application's palette (classic
    // defaults without a running application), the palette-relative flag is dropped, clNone and
    // other unknown values give black.
    Color resolved() const;
    // resolved() as an opaque Qt 0xFFRRGGBB value.
    QRgb toQRgb() const;
    // resolved() as a QColor; clNone gives an invalid QColor (nothing is drawn with it).
    QColor toQColor() const;

    friend constexpr bool operator==(Color, Color) = default;

private:
    uint32_t value_ = 0;
};

inline constexpr Color clNone{0x1FFFFFFF};
inline constexpr Color clDefault{0x20000000};
inline constexpr Color clBlack{0x000000};
inline constexpr Color clMaroon{0x000080};
inline constexpr Color clGreen{0x008000};
inline constexpr Color clOlive{0x008080};
inline constexpr Color clNavy{0x800000};
inline constexpr Color clPurple{0x800080};
inline constexpr Color clTeal{0x808000};
inline constexpr Color clGray{0x808080};
inline constexpr Color clSilver{0xC0C0C0};
inline constexpr Color clRed{0x0000FF};
inline constexpr Color clLime{0x00FF00};
inline constexpr Color clYellow{0x00FFFF};
inline constexpr Color clBlue{0xFF0000};
inline constexpr Color clFuchsia{0xFF00FF};
inline constexpr Color clAqua{0xFFFF00};
inline constexpr Color clWhite{0xFFFFFF};

// System colours.
inline constexpr Color clWindow{0x80000005};
inline constexpr Color clWindowText{0x80000008};
inline constexpr Color clHighlight{0x8000000D};
inline constexpr Color clHighlightText{0x8000000E};
inline constexpr Color clBtnFace{0x8000000F};
inline constexpr Color clBtnShadow{0x80000010};
inline constexpr Color clGrayText{0x80000011};
inline constexpr Color clBtnText{0x80000012};
inline constexpr Color clBtnHighlight{0x80000014};

// One entry of a colour table: red, green, blue and the entry flags of a logical palette.
struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;

    constexpr Color color() const { return Color::fromRgb(red, green, blue); }
    friend constexpr bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// A colour table of 0 to 256 entries, as a plain value.
class Palette {
public:
    static constexpr int kMaxEntries = 256;

    Palette() = default;
    // A palette of the given colours (flags 0); more than 256 throws std::length_error.
    explicit Palette(std::span<const Color> colors);

    int size() const { return static_cast<int>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    // Entry i; an index outside 0..size-1 throws std::out_of_range.
    const PaletteEntry& entry(int i) const;
    // Colour of entry i, black for an index outside the palette.
    Color color(int i) const;
    std::span<const PaletteEntry> entries() const { return entries_; }
    // Appends an entry; a 257th throws std::length_error.
    void add(const PaletteEntry& entry);
    // Replaces entry i; an index outside 0..size-1 throws std::out_of_range.
    void setEntry(int i, const PaletteEntry& entry);
    // Index of the entry nearest to the colour (least sum of channel differences, the first of
    // equals); 0 for an empty palette.
    int nearestIndex(Color color) const;
    // The 256 colours a bitmap shows for indices 0..255: the entries, then black.
    std::vector<QRgb> colorTable() const;

    friend bool operator==(const Palette&, const Palette&) = default;

private:
    std::vector<PaletteEntry> entries_;
};

}  // namespace glimora::gfx
