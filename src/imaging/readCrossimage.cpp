/*
 * Fills the red and green bit planes from a stretched picture or a drawn text strip, then cuts
 * fixed-size frames out of them. Both encodings walk sampled pixel octets and hand each to
 * SetByte, which writes the same position in both planes. The pack functions copy a plane's
 * picture columns row by row, or a text slice column by column, into one frame half. TextSlice
 * reads ColumnCount, so EncodeText must run before it.
 */
#include "imaging/readCrossimage.h"

#include <algorithm>
#include <stdexcept>

namespace glimora {
namespace {

// The default font name, as the code-page-936 bytes CB CE CC E5 spell it.
const QString kDefaultFontName = QString::fromUtf8("\xE5\xAE\x8B\xE4\xBD\x93");

void CheckFrameSize(std::span<uint8_t> out, const CrossGeometry& geometry) {
    if (out.size() != static_cast<size_t>(geometry.PlaneRows() * geometry.PictureRowBytes()))
        throw std::invalid_argument("Frame plane of the wrong size");
}

}  // namespace

TreadCrossimage::TreadCrossimage(const CrossGeometry& geometry) : geometry_(geometry) {
    // Checked before the planes are sized from the geometry's plane bytes.
    if (!geometry.IsValid()) throw std::invalid_argument("Cross geometry does not fit together");
    planes_.assign(2 * PlaneSize(), 0);
    Font.name = kDefaultFontName;
    Font.setSize(12);
}

void TreadCrossimage::SetByte(int row, int byte, const PixelOctet& octet) {
    // Blue plays no part; a channel lights only above the threshold.
    const int threshold = geometry_.Threshold;
    const size_t at = static_cast<size_t>(row) * geometry_.PlaneRowBytes + static_cast<size_t>(byte);
    // With a threshold of 128, a red value of 128 stays dark and 129 lights.
    planes_[at] = OctetByte(octet, [threshold](QRgb p) { return qRed(p) > threshold; });
    planes_[PlaneSize() + at] = OctetByte(octet, [threshold](QRgb p) { return qGreen(p) > threshold; });
}

void TreadCrossimage::EncodePicture() {
    StretchIntoWork(WorkBitmap, Col, Trow, BitMap);
    WalkCrossPicture(geometry_, WorkBitmap,
                     [this](int row, int byte, const PixelOctet& octet) { SetByte(row, byte, octet); });
}

void TreadCrossimage::EncodeText() {
    ColumnCount = DrawTextStrip(WorkBitmap, geometry_, Font, Txt, Txtoffpos, Col);
    WalkTextStrip(geometry_, WorkBitmap, ColumnCount,
                  [this](int row, int column, const PixelOctet& octet) { SetByte(row, column, octet); });
}

void PackPicturePlane(std::span<const uint8_t> plane, const CrossGeometry& geometry, std::span<uint8_t> out) {
    CheckFrameSize(out, geometry);
    if (plane.size() != static_cast<size_t>(geometry.PlaneBytes()))
        throw std::invalid_argument("Plane of the wrong size");
    const size_t rowBytes = static_cast<size_t>(geometry.PictureRowBytes());
    // Only the first PictureRowBytes bytes of each plane row are kept: in a 16 × 10 frame, row r
    // lands at out bytes 10r..10r+9.
    for (int r = 0; r < geometry.PlaneRows(); ++r)
        std::copy_n(plane.begin() + static_cast<ptrdiff_t>(r) * geometry.PlaneRowBytes, rowBytes,
                    out.begin() + static_cast<ptrdiff_t>(r * rowBytes));
}

void PackTextSlicePlane(std::span<const uint8_t> plane, const CrossGeometry& geometry, int columnCount, int slice,
                        std::span<uint8_t> out) {
    CheckFrameSize(out, geometry);
    if (plane.size() != static_cast<size_t>(geometry.PlaneBytes()))
        throw std::invalid_argument("Plane of the wrong size");
    const int rows = geometry.PlaneRows();
    // Clamping to the strip keeps reads inside the plane whatever columnCount holds.
    const int64_t end = std::clamp<int64_t>(columnCount, 0, geometry.TextColumns());
    for (int c = 0; c < geometry.PictureRowBytes(); ++c) {
        // Computed in 64 bits so a large slice cannot overflow; a negative slice gives negative
        // columns and so zeros. Example with 10 bytes per frame row and columnCount 25: slice 2
        // copies columns 20..24 into c = 0..4 and zeros c = 5..9.
        const int64_t column = int64_t{geometry.PictureRowBytes()} * slice + c;
        const bool inText = column >= 0 && column < end;
        for (int r = 0; r < rows; ++r)
            out[static_cast<size_t>(c * rows + r)] =
                inText ? plane[static_cast<size_t>(r * geometry.PlaneRowBytes + column)] : 0;
    }
}

namespace {

// The frame type's planes must be the geometry's frame planes.
template <typename Frame>
void CheckFrameGeometry(const TreadCrossimage& encoder) {
    const CrossGeometry& g = encoder.Geometry();
    // A 48 × 48 layout gives 16 × 10 = 160 bytes, matching LedFrame; a 96 × 96 layout gives 640
    // and throws for it.
    if (static_cast<size_t>(g.PlaneRows() * g.PictureRowBytes()) != sizeof(Frame::Red))
        throw std::invalid_argument("The frame does not fit the encoder's cross");
}

}  // namespace

template <typename Frame>
Frame PictureFrame(const TreadCrossimage& encoder) {
    CheckFrameGeometry<Frame>(encoder);
    Frame frame;
    PackPicturePlane(encoder.RedPlane(), encoder.Geometry(), frame.Red);
    PackPicturePlane(encoder.GreenPlane(), encoder.Geometry(), frame.Green);
    return frame;
}

template <typename Frame>
Frame TextSlice(const TreadCrossimage& encoder, int slice) {
    CheckFrameGeometry<Frame>(encoder);
    Frame frame;
    PackTextSlicePlane(encoder.RedPlane(), encoder.Geometry(), encoder.ColumnCount, slice, frame.Red);
    PackTextSlicePlane(encoder.GreenPlane(), encoder.Geometry(), encoder.ColumnCount, slice, frame.Green);
    return frame;
}

// Only these two frame types are built here, matching the header's extern declarations.
template LedFrame PictureFrame<LedFrame>(const TreadCrossimage&);
template LedFrame TextSlice<LedFrame>(const TreadCrossimage&, int);
template LedFrame96 PictureFrame<LedFrame96>(const TreadCrossimage&);
template LedFrame96 TextSlice<LedFrame96>(const TreadCrossimage&, int);

}  // namespace glimora
