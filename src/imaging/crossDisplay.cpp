#include "imaging/crossDisplay.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Canvas;
using gfx::Rect;

constexpr uint8_t kBitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// The default font name, as the code-page-936 bytes CB CE CC E5 spell it.
const QString kDefaultFontName = QString::fromUtf8("\xE5\xAE\x8B\xE4\xBD\x93");

// Text may be placed far outside the layer; beyond this it is invisible anyway, and rectangle
// widths stay far from overflow.
constexpr int64_t kFarAway = int64_t{1} << 24;

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int Dimension(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, Bitmap::kMaxDimension)); }

int Place(int64_t value) { return static_cast<int>(std::clamp(value, -kFarAway, kFarAway)); }

// The glyph colour built from the low three bits of the colour code.
gfx::Color GlyphColour(int32_t colourCode) {
    uint32_t value = 0;
    if (colourCode & 1) value |= 0x0000FF;
    if (colourCode & 2) value |= 0x00FF00;
    if (colourCode & 4) value |= 0xFF0000;
    return gfx::Color(value);
}

// The source stretched over the whole target by the nearest-neighbour rule, as a canvas's
// stretchDraw does it, for the RGB pictures every paint stretches twice: a target row that takes
// the same source row as the one above is a copy of it. False, drawing nothing, for pictures of
// another kind.
bool StretchRgb(Bitmap& target, const Bitmap& source) {
    if (target.format() != gfx::PixelFormat::Rgb32 || source.format() != gfx::PixelFormat::Rgb32) return false;
    const int tw = target.width(), th = target.height(), sw = source.width(), sh = source.height();
    if (tw == 0 || th == 0 || sw == 0 || sh == 0) return true;
    thread_local std::vector<int> columns;
    columns.resize(static_cast<size_t>(tw));
    for (int x = 0; x < tw; ++x) columns[static_cast<size_t>(x)] = gfx::NearestSource(x, sw, tw);
    const size_t rowBytes = static_cast<size_t>(tw) * sizeof(uint32_t);
    int last = -1;
    for (int y = 0; y < th; ++y) {
        const int sy = gfx::NearestSource(y, sh, th);
        uint32_t* out = target.rgbLine(y).data();
        if (sy == last) {
            std::memcpy(out, target.rgbLine(y - 1).data(), rowBytes);
            continue;
        }
        last = sy;
        const uint32_t* in = source.rgbLine(sy).data();
        if (sw == tw) {
            std::memcpy(out, in, rowBytes);
        } else {
            for (int x = 0; x < tw; ++x) out[x] = in[columns[static_cast<size_t>(x)]];
        }
    }
    return true;
}

}  // namespace

void DisplayPicture::Renew() {
    // Displays live on the GUI thread, but a counter shared by all costs nothing to keep exact.
    static std::atomic<uint64_t> last{0};
    identity_ = ++last;
}

DisplayPicture& DisplayPicture::operator=(const gfx::Bitmap& picture) {
    // Assigned from itself, the picture stays as it is.
    if (&picture != &get()) {
        own_ = picture;
        shared_.reset();
        Renew();
    }
    return *this;
}

DisplayPicture& DisplayPicture::operator=(gfx::Bitmap&& picture) {
    if (&picture != &get()) {
        own_ = std::move(picture);
        shared_.reset();
        Renew();
    }
    return *this;
}

DisplayPicture& DisplayPicture::operator=(std::shared_ptr<const gfx::Bitmap> picture) {
    shared_ = std::move(picture);
    // What the display held of its own is no longer shown.
    own_ = gfx::Bitmap();
    Renew();
    return *this;
}

gfx::Bitmap& DisplayPicture::Edit() {
    if (shared_ != nullptr) {
        own_ = *shared_;
        shared_.reset();
    }
    Renew();
    return own_;
}

CrossDisplay::CrossDisplay() : clock_([] { return QDateTime::currentDateTime(); }) {
    Font.name = kDefaultFontName;
    Font.setSize(12);
    Font.color = gfx::clWindowText;
}

CrossDisplay::CrossDisplay(const CrossGeometry& geometry, const CrossDisplayStyle& style) : CrossDisplay() {
    Configure(geometry, style);
}

void CrossDisplay::Configure(const CrossGeometry& geometry, const CrossDisplayStyle& style) {
    if (!geometry.IsValid()) throw std::invalid_argument("Cross geometry does not fit together");
    geometry_ = geometry;
    style_ = style;
    painted_.valid = false;
}

void CrossDisplay::SetCol(int32_t value) {
    col_ = value;
    UpdateSize();
}

void CrossDisplay::SetTrow(int32_t value) {
    trow_ = value;
    UpdateSize();
}

void CrossDisplay::SetScale(int32_t value) {
    scale_ = value == 0 ? 1 : value;
    UpdateSize();
}

void CrossDisplay::SetGrid(int32_t value) {
    grid_ = value;
    UpdateSize();
}

void CrossDisplay::UpdateSize() {
    const int64_t cell = int64_t{scale_} + grid_;
    TextLayer.setSize(Dimension(col_), Dimension(trow_));
    SetScreenSize(Dimension(cell * col_), Dimension(cell * trow_));
}

void CrossDisplay::SetScreenSize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

void CrossDisplay::SetClock(Clock clock) {
    if (clock) clock_ = std::move(clock);
    painted_.valid = false;
}

QString CrossDisplay::ClockText() const {
    const QDateTime now = clock_();
    if (Mode == 1) {
        // The colon shows in even half-seconds of the day and hides in odd ones.
        const bool even = (now.time().msecsSinceStartOfDay() / 500) % 2 == 0;
        return now.time().toString(even ? QStringLiteral("hh:mm") : QStringLiteral("hh mm"));
    }
    return now.date().toString(QStringLiteral("dd/MM"));
}

bool CrossDisplay::PaintWouldChange() const {
    const Painted& p = painted_;
    const bool clock = style_.ClockModes && (Mode == 1 || Mode == 2);
    return !p.valid || p.col != col_ || p.trow != trow_ || p.scale != scale_ || p.grid != grid_ || p.width != width_ ||
           p.height != height_ || p.Txtpos != Txtpos || p.Txtoffpos != Txtoffpos || p.Mode != Mode ||
           p.Value != Value || p.ColourCode != ColourCode || p.TextColourIndex != TextColourIndex ||
           p.ShowIcon != ShowIcon || p.Color != Color || p.Txt != Txt || !(p.Font == Font) ||
           (clock && p.clockText != ClockText()) || !p.BitMap.SameAs(BitMap) || !p.BitMap1.SameAs(BitMap1) ||
           !(p.backBitMap == backBitMap);
}

int32_t CrossDisplay::ScrollLength() const {
    // Measured on demand for the current text and font, so a reader before the first paint, or
    // after a change of either, gets the length the next paint will scroll.
    if (measuredWidth_ < 0 || measuredText_ != Txt || !(measuredFont_ == Font)) {
        gfx::Font font = Font;
        int width = 0;
        if (!Txt.isEmpty()) {
            gfx::ShrinkToFit(font, Txt);
            width = gfx::TextWidth(font, Txt);
        }
        measuredText_ = Txt;
        measuredFont_ = Font;
        measuredWidth_ = std::clamp(width, 0, TextCut());
    }
    return Saturate(int64_t{measuredWidth_} + col_);
}

void CrossDisplay::Paint() {
    const int arm = geometry_.Arm;
    const int col = Dimension(col_);
    const int trow = Dimension(trow_);

    ScreenImage.setSize(width_, height_);
    // The LED picture stretched below covers the whole screen.
    if (!Configured() || col == 0 || trow == 0) ScreenImage.zero();
    // Everything read below, to tell whether the next paint would draw the same.
    Painted& p = painted_;
    p.valid = true;
    p.col = col_, p.trow = trow_, p.scale = scale_, p.grid = grid_, p.width = width_, p.height = height_;
    p.Txtpos = Txtpos, p.Txtoffpos = Txtoffpos, p.Mode = Mode, p.Value = Value, p.ColourCode = ColourCode;
    p.TextColourIndex = TextColourIndex, p.ShowIcon = ShowIcon;
    p.Txt = Txt;
    p.clockText.clear();
    p.BitMap = BitMap, p.BitMap1 = BitMap1, p.backBitMap = backBitMap;
    p.Color = Color;
    p.Font = Font;
    if (!Configured()) return;
    LedImage.setSize(col, trow);
    TextLayer.setSize(col, trow);
    Canvas led(LedImage);

    // The picture covers every LED; without one they are black.
    if (BitMap.isEmpty())
        LedImage.zero();
    else if (!StretchRgb(LedImage, BitMap))
        led.stretchDraw(Rect{0, 0, col, trow}, BitMap);

    const int64_t charWidth = CharWidth();
    switch (style_.ClockModes ? Mode : 0) {
        case 1:
        case 2: {
            const QString s = ClockText();
            p.clockText = s;
            TextX = Saturate((int64_t{col_} - charWidth * s.size()) / 2);
            TextY = Saturate(int64_t{trow_} / 2 - arm / 2);
            DrawText(s, true);
            break;
        }
        case 3:
        case 4: {
            const QString s = QString::number(Value);
            TextX = Saturate((int64_t{col_} - charWidth * s.size() - arm) / 2);
            TextY = Saturate(int64_t{trow_} / 2 - arm / 2);
            DrawText(s, true);
            break;
        }
        default:
            if (!Txt.isEmpty()) {
                TextX = Saturate(int64_t{col_} - Txtpos);
                TextY = Saturate(int64_t{arm} + geometry_.TextTop - Txtoffpos);
                DrawText(Txt, false);
                // The icon belongs to the text line: without a text there is none.
                if (ShowIcon == 1 && !BitMap1.isEmpty() && !style_.IconBox.isEmpty())
                    led.stretchDraw(style_.IconBox, BitMap1);
            }
            break;
    }

    Canvas screen(ScreenImage);
    const Rect whole{0, 0, width_, height_};
    if (backBitMap.isEmpty()) {
        led.fillRect(Rect{0, 0, arm, arm}, Color);
        led.fillRect(Rect{0, trow - arm, arm, trow}, Color);
        led.fillRect(Rect{col - arm, 0, col, arm}, Color);
        led.fillRect(Rect{col - arm, trow - arm, col, trow}, Color);
        if (!StretchRgb(ScreenImage, LedImage)) screen.stretchDraw(whole, LedImage);
    } else {
        if (!StretchRgb(ScreenImage, LedImage)) screen.stretchDraw(whole, LedImage);
        const int m = Dimension(int64_t{arm} * (int64_t{scale_} + grid_));
        const int w = width_;
        const int h = height_;
        for (const Rect& corner :
             {Rect{0, 0, m, m}, Rect{0, h - m, m, h}, Rect{w - m, 0, w, m}, Rect{w - m, h - m, w, h}})
            screen.copyRect(corner, backBitMap, corner);
    }
    DrawGrid();
}

gfx::Color CrossDisplay::TextLineColour() const {
    switch (style_.TextColour) {
        case TextColourRule::Fixed:
            return style_.FixedTextColour;
        case TextColourRule::Font:
            return Font.color;
        case TextColourRule::ByIndex:
            break;
    }
    return LedTextColour(TextColourIndex);
}

void CrossDisplay::DrawText(const QString& s, bool clockMode) {
    const int arm = geometry_.Arm;
    Canvas layer(TextLayer);
    layer.font = Font;
    layer.font.color = clockMode ? LedCodeColour(ColourCode) : TextLineColour();
    gfx::ShrinkToFit(layer.font, s);

    layer.fillRect(Rect{0, 0, TextLayer.width(), TextLayer.height()}, gfx::clBlack);
    // The sign gets the text line cut where its strip ends; the display shows no more of it.
    const int64_t end =
        clockMode ? TextLayer.width() : std::min<int64_t>(TextLayer.width(), int64_t{TextX} + TextCut());
    const Rect box{Place(TextX), Place(TextY), Place(std::max<int64_t>(end, TextX)), TextLayer.height() - arm};
    layer.drawText(box, s, gfx::dtLeft | gfx::dtTop | gfx::dtExpandTabs);

    // Only the middle bar takes the layer; the arms keep the picture.
    const Rect band{0, arm, TextLayer.width(), TextLayer.height() - arm};
    Canvas(LedImage).copyRect(band, TextLayer, band);

    if (clockMode && (Mode == 3 || Mode == 4)) {
        const int64_t x0 = int64_t{TextX} + int64_t{CharWidth()} * s.size();
        DrawGlyph(Mode == 3 ? style_.Mode3Glyph : style_.Mode4Glyph, Place(x0), Place(TextY), GlyphColour(ColourCode));
    }
}

void CrossDisplay::DrawGlyph(const CrossGlyph& glyph, int x0, int y0, gfx::Color color) {
    const int columns = glyph.Size / 8;
    if (glyph.Size <= 0 || glyph.Bits.size() < static_cast<size_t>(columns * glyph.Size)) return;
    for (int k = 0; k < columns; ++k)
        for (int r = 0; r < glyph.Size; ++r) {
            const uint8_t byte = glyph.Bits[static_cast<size_t>(glyph.Size * k + r)];
            for (int i = 0; i < 8; ++i)
                // setPixel clips to the LED image.
                if (byte & kBitMask[i]) LedImage.setPixel(x0 + 8 * k + i, y0 + r, color);
        }
}

void CrossDisplay::DrawGrid() {
    if (grid_ == 0) return;
    const int64_t cell = int64_t{scale_} + grid_;
    if (cell <= 0) return;
    const int arm = geometry_.Arm;
    const int armPixels = Dimension(arm * cell);
    Canvas screen(ScreenImage);
    // Lines next to a corner square stop where the square ends, so none crosses a corner.
    for (int64_t i = 1; i < col_ && i * cell < width_; ++i) {
        const int x = static_cast<int>(i * cell);
        const bool full = i > arm && i < int64_t{col_} - arm;
        screen.fillRect(full ? Rect{x, 0, x + 1, height_} : Rect{x, armPixels, x + 1, height_ - armPixels},
                        gfx::clBlack);
    }
    for (int64_t j = 1; j < trow_ && j * cell < height_; ++j) {
        const int y = static_cast<int>(j * cell);
        const bool full = j > arm && j < int64_t{trow_} - arm;
        screen.fillRect(full ? Rect{0, y, width_, y + 1} : Rect{armPixels, y, width_ - armPixels, y + 1}, gfx::clBlack);
    }
}

}  // namespace glimora
