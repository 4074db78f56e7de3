/*
 * Maps the library's Font onto a QFont and measures text with it. ToQFont() installs the
 * substitutions first, then sets the pixel size and style bits; each measuring function builds a
 * fresh QFont through it.
 */
#include "platform/gfx/font.h"

#include "platform/gfx/geometry.h"

#include <QFontMetrics>

#include <cstdlib>
#include <mutex>

namespace glimora::gfx {
namespace {

constexpr int kDefaultPixelSize = 12;

// The sign is dropped: -11 and 11 both give 11 pixels, and 0 gives 12.
int PixelSizeOf(int height) { return height == 0 ? kDefaultPixelSize : std::abs(height); }

}  // namespace

// The default height -11 gives mulDiv(-11, 72, 96) = -8.25, rounded to -8, so 8 points; setSize(8)
// gives -mulDiv(8, 96, 72) = -11 back.
int Font::size() const { return -mulDiv(height, 72, 96); }

void Font::setSize(int points) { height = -mulDiv(points, 96, 72); }

void InstallFontSubstitutions() {
    static std::once_flag once;
    // Runs the registration once per process, even with concurrent callers.
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"));
        QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    });
}

QFont ToQFont(const Font& font) {
    InstallFontSubstitutions();
    QFont result(font.name);
    result.setPixelSize(PixelSizeOf(font.height));
    result.setBold(font.style & fsBold);
    result.setItalic(font.style & fsItalic);
    result.setUnderline(font.style & fsUnderline);
    result.setStrikeOut(font.style & fsStrikeOut);
    // LED pixels are on or off: grey edges would light or darken LEDs at random, and kerning
    // would make widths depend on letter pairs.
    result.setKerning(false);
    result.setStyleStrategy(QFont::NoAntialias);
    result.setHintingPreference(QFont::PreferFullHinting);
    return result;
}

int TextHeight(const Font& font, const QString& /*text*/) { return QFontMetrics(ToQFont(font)).height(); }

int TextWidth(const Font& font, const QString& text) { return QFontMetrics(ToQFont(font)).horizontalAdvance(text); }

void ShrinkToFit(Font& font, const QString& text) {
    const int h = TextHeight(font, text);
    const int64_t H = font.height;
    // The 64-bit product keeps H × H from overflowing; H = -11 and h = 13 give -(121 div 13) = -9.
    if (h > -H) font.height = static_cast<int>(-((H * H) / h));
}

}  // namespace glimora::gfx
