#pragma once
// The frame encoder: one picture, or one line of text, into the red and green bit planes in
// which the signs take their pictures, and the frames cut from those planes.

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/crossGeometry.h"
#include "imaging/crossSampling.h"
#include "platform/gfx/gfx.h"

namespace glimora {

// Turns BitMap or Txt into RedPlane and GreenPlane: PlaneRows() rows of PlaneRowBytes bytes
// each, the green plane directly after the red one, read as plane[row × PlaneRowBytes + byte].
// A picture row r holds in its first PictureRowBytes() bytes the top arm's row r, the bar's row
// Arm + r and the bottom arm's row 2·Arm + r. A text row r is row r of the text strip, byte c
// holding strip pixels 8c..8c+7. Bytes an encoding does not write keep what they held.
class TreadCrossimage {
public:
    // All plane bytes 0, Col = Trow = 100, an empty text and picture, the default font at size
    // 12. A geometry that does not fit together throws std::invalid_argument.
    explicit TreadCrossimage(const CrossGeometry& geometry);

    TreadCrossimage(const TreadCrossimage&) = delete;
    TreadCrossimage& operator=(const TreadCrossimage&) = delete;

    int32_t Col = 100;        // width of the picture work area; the cross needs Geometry().Size
    int32_t Trow = 100;       // height of the picture work area
    int32_t Txtoffpos = 0;    // the text's top lies at strip row TextTop − Txtoffpos
    QString Txt;              // the text line EncodeText encodes
    gfx::Font Font;           // its font: name, height (−pixels), style and colour
    gfx::Bitmap BitMap;       // the picture EncodePicture encodes; assigning copies
    gfx::Bitmap WorkBitmap;   // the picture stretched, or the text strip drawn, before sampling
    int32_t ColumnCount = 0;  // byte columns of the last encoded text line, at most TextColumns()

    // BitMap takes a copy of the picture; the caller keeps its own.
    void SetBitMap(const gfx::Bitmap& bitmap) { BitMap = bitmap; }

    // Stretches BitMap over a Col × Trow work bitmap and samples the cross from it into bytes
    // 0..PictureRowBytes()−1 of every row of both planes. An empty BitMap gives zeros there.
    void EncodePicture();
    // Draws Txt in Font into the strip (shrinking a font whose line is taller than its height),
    // sets ColumnCount := (text width + Col + 7) div 8, at most TextColumns(), and samples bytes
    // 0..ColumnCount−1 of every row of both planes. An empty Txt gives a dark strip of width 0.
    void EncodeText();

    std::span<uint8_t> RedPlane() { return {planes_.data(), PlaneSize()}; }
    std::span<uint8_t> GreenPlane() { return {planes_.data() + PlaneSize(), PlaneSize()}; }
    std::span<const uint8_t> RedPlane() const { return {planes_.data(), PlaneSize()}; }
    std::span<const uint8_t> GreenPlane() const { return {planes_.data() + PlaneSize(), PlaneSize()}; }
    const CrossGeometry& Geometry() const { return geometry_; }

private:
    size_t PlaneSize() const { return static_cast<size_t>(geometry_.PlaneBytes()); }
    // Sets byte `byte` of row `row` of both planes from the octet that feeds it.
    void SetByte(int row, int byte, const PixelOctet& octet);

    CrossGeometry geometry_;
    std::vector<uint8_t> planes_;
};

// One picture in the 48 × 48 signs' format: 16 rows × 10 bytes of red, then of green.
struct LedFrame {
    uint8_t Red[160];
    uint8_t Green[160];
};
static_assert(sizeof(LedFrame) == 320);

// A picture frame out of one plane: byte r × PictureRowBytes() + b of out is byte b of row r.
// out must hold PlaneRows() × PictureRowBytes() bytes, else std::invalid_argument.
void PackPicturePlane(std::span<const uint8_t> plane, const CrossGeometry& geometry, std::span<uint8_t> out);
// Text slice k out of one plane, column by column: byte c × PlaneRows() + r of out is byte
// PictureRowBytes() × k + c of text row r, or 0 for a byte column at or past columnCount (or
// past the strip). out must hold PlaneRows() × PictureRowBytes() bytes, else std::invalid_argument.
void PackTextSlicePlane(std::span<const uint8_t> plane, const CrossGeometry& geometry, int columnCount, int slice,
                        std::span<uint8_t> out);

// One picture in the 96 × 96 signs' format: 32 rows × 20 bytes of red, then of green.
struct LedFrame96 {
    uint8_t Red[640];
    uint8_t Green[640];
};
static_assert(sizeof(LedFrame96) == 1280);

// The picture frame of the encoder's planes, in the frame type of its cross (LedFrame at 48 × 48,
// LedFrame96 at 96 × 96); another frame type throws std::invalid_argument.
template <typename Frame = LedFrame>
Frame PictureFrame(const TreadCrossimage& encoder);
// Text slice k of the encoder's last text line (columns past ColumnCount zero), likewise.
template <typename Frame = LedFrame>
Frame TextSlice(const TreadCrossimage& encoder, int slice);

extern template LedFrame PictureFrame<LedFrame>(const TreadCrossimage&);
extern template LedFrame TextSlice<LedFrame>(const TreadCrossimage&, int);
extern template LedFrame96 PictureFrame<LedFrame96>(const TreadCrossimage&);
extern template LedFrame96 TextSlice<LedFrame96>(const TreadCrossimage&, int);

}  // namespace glimora
