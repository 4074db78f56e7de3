#pragma once
// The full-colour signs' frame encoder: a picture, or a line of text, into red, green and blue
// bit planes, eight of each so that a picture can carry grey levels, and the frames cut from
// them.

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/crossGeometry.h"
#include "imaging/crossSampling.h"
#include "platform/gfx/gfx.h"

namespace glimora {

// The colour signs' cross: 48 × 48 LEDs in 16 rows of 10 picture bytes, a 1024 × 16 text strip
// whose channels light above 32, as on the red/green signs.
inline constexpr CrossGeometry kCrossRgb{48, 16, 32, 1024, 128, 16};
static_assert(kCrossRgb.IsValid() && kCrossRgb.PictureRowBytes() == 10);

// The intensity a channel value 0..255 shows in grey mode: its eight bits fill the eight bit
// planes, the most significant in plane 0.
extern const std::array<uint8_t, 256> GreyCurve;

// Turns BitMap or Txt into GreyPlanes on the 48 × 48 cross: 3 colours (0 red, 1 green, 2 blue)
// × 8 bit planes, each plane laid out as a red/green encoder plane (16 rows of 128 bytes, a
// picture row in bytes 0..9, a text row in bytes 0..ColumnCount−1, bit 7 the leftmost LED).
// Bytes an encoding does not write keep what they held.
class TreadCrossimageRgb {
public:
    static constexpr int kColours = 3;
    static constexpr int kBitPlanes = 8;
    // A picture channel lights bit plane 0 at this value or more when grey mode is off.
    static constexpr int kPictureThreshold = 64;

    // All plane bytes 0, Col = Trow = 100, an empty text and picture, grey mode off, the default
    // font at size 12.
    TreadCrossimageRgb();

    TreadCrossimageRgb(const TreadCrossimageRgb&) = delete;
    TreadCrossimageRgb& operator=(const TreadCrossimageRgb&) = delete;

    int32_t Col = 100;        // width of the picture work area; the cross needs 48
    int32_t Trow = 100;       // height of the picture work area
    int32_t Txtoffpos = 0;    // the text's top lies at strip row 16 − Txtoffpos
    QString Txt;              // the text line EncodeText encodes
    gfx::Font Font;           // its font: name, height (−pixels), style and colour
    gfx::Bitmap BitMap;       // the picture EncodePicture encodes; assigning copies
    gfx::Bitmap WorkBitmap;   // the picture stretched, or the text strip drawn, before sampling
    uint8_t Gray = 0;         // any value but 0 encodes pictures in grey mode
    int32_t ColumnCount = 0;  // byte columns of the last encoded text line, at most 128

    void SetBitMap(const gfx::Bitmap& bitmap) { BitMap = bitmap; }

    // Stretches BitMap over a Col × Trow work bitmap and samples the cross into bytes 0..9 of
    // every row of all 24 planes. Grey mode off: a channel of kPictureThreshold or more sets its
    // LED in bit plane 0 of its colour, planes 1..7 stay dark. Grey mode: with v the GreyCurve
    // value of the channel, bit plane b of the colour is lit where v has bit 7 − b set. An empty
    // BitMap gives zeros.
    void EncodePicture();
    // Draws Txt in Font into the text strip as the red/green encoder does (the same shrink rule
    // and ColumnCount, cut at 128 columns), clears bytes 0..ColumnCount−1 of every row of all 24
    // planes and sets bit plane 0 of a colour where that channel exceeds 32. Text has no grey
    // levels.
    void EncodeText();

    // Bit plane b (0..7) of colour c (0..2), read as plane[row × 128 + byte]; another index
    // throws std::out_of_range.
    std::span<uint8_t> GreyPlanes(int colour, int bitPlane);
    std::span<const uint8_t> GreyPlanes(int colour, int bitPlane) const;
    const CrossGeometry& Geometry() const { return kCrossRgb; }

private:
    size_t PlaneSize() const { return static_cast<size_t>(kCrossRgb.PlaneBytes()); }
    size_t PlaneOffset(int colour, int bitPlane) const;
    // Writes byte `byte` of row `row` of all 24 planes: bits[c][b] into bit plane b of colour c.
    void Store(int row, int byte, const std::array<std::array<uint8_t, kBitPlanes>, kColours>& bits);

    std::vector<uint8_t> planes_;
};

// One picture in the full-colour signs' format: 16 rows × 10 bytes of red, green, then blue.
struct LedFrameRgb {
    uint8_t Red[160];
    uint8_t Green[160];
    uint8_t Blue[160];
};
static_assert(sizeof(LedFrameRgb) == 480);

// The picture frame of bit plane b (0..7) of each colour: one frame without grey mode (b = 0),
// eight in grey mode. Another b throws std::out_of_range.
LedFrameRgb PictureFrame(const TreadCrossimageRgb& encoder, int bitPlane);
// Text slice k of the last text line from bit plane 0, column by column as the red/green slices
// (columns past ColumnCount zero).
LedFrameRgb TextSlice(const TreadCrossimageRgb& encoder, int slice);

}  // namespace glimora
