#pragma once
// Fonts and text measures. Text is drawn by Qt without antialiasing or kerning, at pixel sizes,
// so that the LED pictures are exact; the Windows font names map onto Debian fonts.

#include "platform/gfx/color.h"

#include <QFont>
#include <QString>

namespace glimora::gfx {

enum FontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font as the class library describes it. height < 0: a character height of −height pixels;
// height > 0 is taken the same way (|height| pixels); 0: the default of 12 pixels.
struct Font {
    QString name = QStringLiteral("MS Sans Serif");
    int height = -11;
    unsigned style = 0;  // FontStyle bits
    Color color = clWindowText;

    // Size in points at 96 dots per inch: −height × 72 / 96, rounded.
    int size() const;
    // Sets the height from a size in points: height = −size × 96 / 72, rounded.
    void setSize(int points);

    friend bool operator==(const Font&, const Font&) = default;
};

// Registers the font substitutions (Arial → Liberation Sans, Arial Narrow → Liberation Sans
// Narrow, Verdana and Tahoma → DejaVu Sans). Runs once; ToQFont() calls it.
void InstallFontSubstitutions();

// The QFont that draws the font: pixel size, no antialiasing, no kerning, full hinting.
// Needs a QGuiApplication, as every text routine does.
QFont ToQFont(const Font& font);

// Height of a line of text in the font (ascent + descent), whatever the text.
int TextHeight(const Font& font, const QString& text);
// Advance width of the text in pixels.
int TextWidth(const Font& font, const QString& text);

// Shrinks a font whose line is taller than its height asks: with h = TextHeight and H =
// font.height, when h > −H the height becomes −((H × H) div h).
void ShrinkToFit(Font& font, const QString& text);

}  // namespace glimora::gfx
