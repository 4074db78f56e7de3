#pragma once
// The LED cross display: a picture, a scrolling text line or a clock reading on an enlarged LED
// cross, with coloured or pictured corners and an optional grid. CrossDisplay holds the state and
// draws ScreenImage without any window; the on-screen control shows it.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "imaging/crossGeometry.h"
#include "imaging/ledColours.h"
#include "platform/gfx/gfx.h"

namespace glimora {

// A square one-bit picture of Size × Size pixels: byte Size·k + r holds pixels 8k..8k+7 of row
// r, bit 7 the leftmost.
struct CrossGlyph {
    int Size = 0;
    std::span<const uint8_t> Bits;
};

// The 16 × 16 glyphs of the clock modes 3 and 4.
inline constexpr uint8_t kDegreeBits[32] = {
    0x00, 0x00, 0x30, 0x49, 0x4B, 0x36, 0x06, 0x0C, 0x0C, 0x0C, 0x06, 0x06, 0x03, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x00, 0xFC, 0x0E, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x0E, 0xFC, 0x00, 0x00,
};
inline constexpr uint8_t kPercentBits[32] = {
    0x00, 0x18, 0x24, 0x24, 0x24, 0x18, 0x00, 0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x00, 0x00,
    0x00, 0x00, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x00, 0x00, 0x18, 0x24, 0x24, 0x24, 0x18, 0x00,
};
// The 32 × 32 degree glyph of the large cross; byte 32k + r is byte column k of row r.
// clang-format off
inline constexpr uint8_t kDegree32Bits[128] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x1E, 0x3F, 0x33, 0x33, 0x3F, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x07, 0x0F, 0x1E, 0x3C, 0x38, 0x78, 0x70, 0x70, 0x70, 0x70,
    0x70, 0x70, 0x70, 0x70, 0x70, 0x78, 0x38, 0x3C, 0x1E, 0x0F, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0xFF, 0xFC, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xC0, 0xE0, 0xE0, 0x60, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0xC0, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};
// clang-format on
inline constexpr CrossGlyph DegreeGlyph{16, kDegreeBits};
inline constexpr CrossGlyph PercentGlyph{16, kPercentBits};
inline constexpr CrossGlyph DegreeGlyph32{32, kDegree32Bits};

// Where the text line of mode 0 takes its colour from.
enum class TextColourRule {
    ByIndex,  // LedTextColour(TextColourIndex)
    Fixed,    // the style's FixedTextColour, whatever TextColourIndex holds
    Font,     // Font.color, as the caller set it
};

// What an edition's display draws beyond what its geometry gives: the clock modes and their
// glyphs, the text line's colour and the icon over the text. Each edition has one value.
struct CrossDisplayStyle {
    // Modes 1 to 4 draw the time, the date and values; without them every mode draws the picture
    // and the text line.
    bool ClockModes = true;
    // The glyphs right of the value of mode 3 (degrees) and mode 4 (percent); a glyph of Size 0
    // is not drawn.
    CrossGlyph Mode3Glyph{};
    CrossGlyph Mode4Glyph{};
    TextColourRule TextColour = TextColourRule::ByIndex;
    gfx::Color FixedTextColour = gfx::clBlack;
    // The LED rectangle into which BitMap1 is stretched over a text line while ShowIcon is 1;
    // an empty rectangle draws no icon.
    gfx::Rect IconBox{};
};

// A display's picture: a bitmap of its own, or one it shares with whoever made it (a frame of the
// frame cache, a picture of the form), held by reference rather than copied. Read, it is the
// bitmap it shows. Every assignment gives the picture a new identity, which its copies keep, so
// a display tells whether it was given another picture since it painted without a look at the
// pixels.
class DisplayPicture {
public:
    DisplayPicture() = default;
    // A copy of `picture`, the display's own.
    DisplayPicture& operator=(const gfx::Bitmap& picture);
    DisplayPicture& operator=(gfx::Bitmap&& picture);
    // `picture` itself, which nobody changes while a display holds it; null is an empty picture.
    DisplayPicture& operator=(std::shared_ptr<const gfx::Bitmap> picture);

    const gfx::Bitmap& get() const { return shared_ != nullptr ? *shared_ : own_; }
    operator const gfx::Bitmap&() const { return get(); }
    bool isEmpty() const { return get().isEmpty(); }
    int width() const { return get().width(); }
    int height() const { return get().height(); }
    gfx::Color pixel(int x, int y) const { return get().pixel(x, y); }
    // The picture to draw into before the display paints it next: its own, a copy of the shared
    // one first. Each call is a new picture.
    gfx::Bitmap& Edit();

    // True when this picture is known to show what `other` shows, for a display deciding whether
    // to paint again: a copy of the same assignment, one shared bitmap, or the same pixels where
    // either is the display's own. Two different shared bitmaps count as different without a
    // look at their pixels: the frame cache gives a frame equal to the one before it that one's
    // bitmap, so the frames a display is shown one after another differ when their bitmaps do,
    // and at worst one is painted again.
    bool SameAs(const DisplayPicture& other) const {
        if (identity_ == other.identity_) return true;
        if (shared_ != nullptr && other.shared_ != nullptr) return shared_ == other.shared_;
        return get() == other.get();
    }

    // The same pixels.
    friend bool operator==(const DisplayPicture& a, const DisplayPicture& b) {
        return (a.shared_ != nullptr && a.shared_ == b.shared_) || a.get() == b.get();
    }
    friend bool operator==(const DisplayPicture& a, const gfx::Bitmap& b) { return a.get() == b; }

private:
    void Renew();

    std::shared_ptr<const gfx::Bitmap> shared_;
    gfx::Bitmap own_;
    uint64_t identity_ = 0;  // 0: the empty picture a display starts with
};

class CrossDisplay {
public:
    // The source of the local time of modes 1 and 2.
    using Clock = std::function<QDateTime()>;

    // Col = Trow = 100, Scale 3, Grid 1, a 256 × 256 screen, corners clRed, the default font at
    // size 12, mode 0 and empty text and pictures. The geometry gives the size of the corners,
    // the text band and the glyph places, the style what the modes and the text line draw; a
    // geometry that does not fit together throws std::invalid_argument.
    CrossDisplay(const CrossGeometry& geometry, const CrossDisplayStyle& style);
    // The same without a cross: it paints its screen black until Configure gives it one, as a
    // display made from a form description is until its window knows the edition.
    CrossDisplay();
    virtual ~CrossDisplay() = default;

    CrossDisplay(const CrossDisplay&) = delete;
    CrossDisplay& operator=(const CrossDisplay&) = delete;

    // The cross's size in LEDs, the screen pixels per LED and the grid line width (0: none).
    // Each write resizes the screen to (Scale + Grid) × Col by (Scale + Grid) × Trow.
    int32_t Col() const { return col_; }
    int32_t Trow() const { return trow_; }
    int32_t Scale() const { return scale_; }
    int32_t Grid() const { return grid_; }
    void SetCol(int32_t value);
    void SetTrow(int32_t value);
    // A scale of 0 is stored as 1.
    void SetScale(int32_t value);
    void SetGrid(int32_t value);

    // The screen's size in pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Written by the owner; none of them draws anything until Paint().
    int32_t Drawflag = 0;           // kept, plays no part in drawing
    int32_t Txtpos = 0;             // the text line's left edge lies at x = Col − Txtpos
    int32_t Txtoffpos = 0;          // the text line's top lies at band row TextTop − Txtoffpos
    QString Txt;                    // the text line of mode 0
    DisplayPicture BitMap;          // the picture, stretched over the whole cross
    DisplayPicture BitMap1;         // the icon of styles that have one
    gfx::Bitmap backBitMap;         // when not empty, the screen picture of the four corners
    gfx::Color Color = gfx::clRed;  // the corners when backBitMap is empty
    gfx::Font Font;                 // font of the text line and the digits
    // 0 picture (and Txt); 1 time; 2 date; 3 Value with the degree glyph; 4 with the percent.
    // A style without clock modes draws every mode as 0.
    int32_t Mode = 0;
    int32_t Value = 0;            // the number of modes 3 and 4
    int32_t ColourCode = 0;       // the digits' LedColourTable entry and the glyph's colour bits
    int32_t TextColourIndex = 0;  // the text line's colour: 0 red, 1 green, 2 yellow
    int32_t ShowIcon = 0;         // 1 lays BitMap1 over the style's icon box, over a text line

    // Set by Paint(): the top-left corner of the last text drawn.
    int32_t TextX = 0;
    int32_t TextY = 0;
    // The pictures Paint() works in: one pixel per LED, the screen, and the text layer.
    gfx::Bitmap LedImage;
    gfx::Bitmap ScreenImage;
    gfx::Bitmap TextLayer;

    // The width of Txt in Font (shrunk as the text line is), cut at TextCut(), plus Col: the
    // Txtpos at which the text line has left the cross. Always current, whether or not the text
    // was painted.
    int32_t ScrollLength() const;
    // The pixels of a text line the sign takes, from its left edge: the frame encoder's strip.
    // The display draws no text past it.
    int TextCut() const { return geometry_.StripWidth; }

    // Replaces the time source of modes 1 and 2 (the local time by default).
    void SetClock(Clock clock);
    // The time source's reading now, for an owner that writes the time itself.
    QDateTime Now() const { return clock_(); }
    const CrossGeometry& Geometry() const { return geometry_; }
    const CrossDisplayStyle& Style() const { return style_; }
    // True once the display has a cross to draw.
    bool Configured() const { return geometry_.IsValid(); }
    // Takes an edition's cross and style, for a display made before the edition was known; a
    // geometry that does not fit together throws std::invalid_argument and changes nothing.
    void Configure(const CrossGeometry& geometry, const CrossDisplayStyle& style);

    // Draws the whole screen into ScreenImage (Width × Height).
    void Paint();
    // False when Paint() would draw what it drew last, ScreenImage unchanged since: the fields,
    // the cross and the clock's reading are as they were then.
    bool PaintWouldChange() const;

protected:
    // Width := (Scale + Grid) × Col, Height := (Scale + Grid) × Trow, and the text layer sized.
    void UpdateSize();
    // Takes the screen's new size; a control overrides it to follow.
    virtual void SetScreenSize(int width, int height);

private:
    void DrawText(const QString& s, bool clockMode);
    gfx::Color TextLineColour() const;
    void DrawGlyph(const CrossGlyph& glyph, int x0, int y0, gfx::Color color);
    void DrawGrid();
    int CharWidth() const { return geometry_.Arm / 2; }

    CrossGeometry geometry_{};
    CrossDisplayStyle style_{};
    int32_t col_ = 100;
    int32_t trow_ = 100;
    int32_t scale_ = 3;
    int32_t grid_ = 1;
    int width_ = 256;
    int height_ = 256;
    Clock clock_;

    // The time or date modes 1 and 2 show now.
    QString ClockText() const;

    // What the screen was last painted from.
    struct Painted {
        bool valid = false;
        int32_t col = 0, trow = 0, scale = 0, grid = 0;
        int width = 0, height = 0;
        int32_t Txtpos = 0, Txtoffpos = 0, Mode = 0, Value = 0, ColourCode = 0, TextColourIndex = 0, ShowIcon = 0;
        QString Txt;
        QString clockText;
        DisplayPicture BitMap, BitMap1;
        gfx::Bitmap backBitMap;
        gfx::Color Color = gfx::clBlack;
        gfx::Font Font;
    };
    Painted painted_;

    // ScrollLength's last measure and what it was measured for.
    mutable QString measuredText_;
    mutable gfx::Font measuredFont_;
    mutable int measuredWidth_ = -1;
};

}  // namespace glimora
