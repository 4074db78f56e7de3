#pragma once
// What every frame encoder shares: the picture stretched into the work bitmap, the text strip
// drawn and its ColumnCount, and the walks that hand each plane byte the eight work-bitmap pixels
// that feed it. An encoder adds only what a pixel sets.

#include <QRgb>
#include <QString>
#include <array>
#include <cstdint>

#include "imaging/crossGeometry.h"
#include "platform/gfx/gfx.h"

namespace glimora {

// Eight horizontally adjacent pixels as 0xFFRRGGBB values, the leftmost first: pixel k feeds
// mask 0x80 >> k of its byte. A pixel outside the work bitmap reads 0, dark.
using PixelOctet = std::array<QRgb, 8>;

// The octet whose leftmost pixel is (x, y) of an Rgb32 work bitmap.
PixelOctet ReadOctet(const gfx::Bitmap& work, int x, int y);

// The byte whose bit for pixel k (mask 0x80 >> k) is set when lit(pixel k) holds.
template <typename Lit>
uint8_t OctetByte(const PixelOctet& octet, Lit&& lit) {
    uint8_t byte = 0;
    for (int k = 0; k < 8; ++k)
        if (lit(octet[static_cast<size_t>(k)])) byte |= static_cast<uint8_t>(0x80u >> k);
    return byte;
}

// Sizes the work bitmap to col × trow (a negative size as 0) and stretches the picture over all
// of it; an empty picture leaves it black, so that it encodes as all dark.
void StretchIntoWork(gfx::Bitmap& work, int32_t col, int32_t trow, const gfx::Bitmap& picture);

// Calls visit(row, byte, octet) for every byte of every picture row of the plane: bytes
// 0..ArmBytes()−1 take the top arm's row, the next BarBytes() the bar's row Arm + row, the last
// ArmBytes() the bottom arm's row 2·Arm + row.
template <typename Visit>
void WalkCrossPicture(const CrossGeometry& g, const gfx::Bitmap& work, Visit&& visit) {
    const int arm = g.ArmBytes();
    const int bar = g.BarBytes();
    for (int r = 0; r < g.PlaneRows(); ++r) {
        for (int b = 0; b < arm; ++b) visit(r, b, ReadOctet(work, g.Arm + 8 * b, r));
        for (int b = 0; b < bar; ++b) visit(r, arm + b, ReadOctet(work, 8 * b, g.Arm + r));
        for (int b = 0; b < arm; ++b) visit(r, arm + bar + b, ReadOctet(work, g.Arm + 8 * b, 2 * g.Arm + r));
    }
}

// Draws the text strip into the work bitmap: StripWidth × PlaneRows(), black, with the text in
// the font's colour, its top at strip row TextTop − txtoffpos. A font whose line is taller than
// its height is shrunk first. Returns the ColumnCount: (text width + col + 7) div 8, cut at the
// strip's TextColumns(), so a wider text loses its end and no row is used past its strip. An
// empty text gives a black strip and (col + 7) div 8.
int DrawTextStrip(gfx::Bitmap& work, const CrossGeometry& g, const gfx::Font& font, const QString& text,
                  int32_t txtoffpos, int32_t col);

// Calls visit(row, column, octet) for byte columns 0..columnCount−1 of every strip row.
template <typename Visit>
void WalkTextStrip(const CrossGeometry& g, const gfx::Bitmap& work, int columnCount, Visit&& visit) {
    for (int r = 0; r < g.PlaneRows(); ++r)
        for (int c = 0; c < columnCount; ++c) visit(r, c, ReadOctet(work, 8 * c, r));
}

}  // namespace glimora
