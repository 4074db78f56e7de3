#include "imaging/readCrossimage.h"

#include <algorithm>
#include <stdexcept>

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Canvas;
using gfx::PixelFormat;
using gfx::Rect;

constexpr uint8_t kBitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// The default font name, as the code-page-936 bytes CB CE CC E5 spell it.
const QString kDefaultFontName = QString::fromUtf8("\xE5\xAE\x8B\xE4\xBD\x93");

int ClampToInt(int64_t value, int64_t low, int64_t high) { return static_cast<int>(std::clamp(value, low, high)); }

void CheckFrameSize(std::span<uint8_t> out, const CrossGeometry& geometry) {
    if (out.size() != static_cast<size_t>(geometry.PlaneRows() * geometry.PictureRowBytes()))
        throw std::invalid_argument("Frame plane of the wrong size");
}

}  // namespace

TreadCrossimage::TreadCrossimage(const CrossGeometry& geometry) : geometry_(geometry) {
    if (!geometry.IsValid()) throw std::invalid_argument("Cross geometry does not fit together");
    planes_.assign(2 * PlaneSize(), 0);
    Font.name = kDefaultFontName;
    Font.setSize(12);
}

void TreadCrossimage::SampleByte(int row, int byte, int x, int y) {
    uint8_t red = 0;
    uint8_t green = 0;
    if (y >= 0 && y < WorkBitmap.height()) {
        const std::span<const uint32_t> pixels = std::as_const(WorkBitmap).rgbLine(y);
        for (int k = 0; k < 8; ++k) {
            const int px = x + k;
            if (px < 0 || px >= WorkBitmap.width()) continue;
            const QRgb value = pixels[static_cast<size_t>(px)];
            // Blue plays no part; a channel lights only above the threshold.
            if (qRed(value) > geometry_.Threshold) red |= kBitMask[k];
            if (qGreen(value) > geometry_.Threshold) green |= kBitMask[k];
        }
    }
    const size_t at = static_cast<size_t>(row) * geometry_.PlaneRowBytes + static_cast<size_t>(byte);
    planes_[at] = red;
    planes_[PlaneSize() + at] = green;
}

void TreadCrossimage::EncodePicture() {
    const CrossGeometry& g = geometry_;
    WorkBitmap.setFormat(PixelFormat::Rgb32);
    WorkBitmap.setSize(std::max(Col, 0), std::max(Trow, 0));
    if (BitMap.isEmpty()) {
        for (int r = 0; r < g.PlaneRows(); ++r) {
            const size_t at = static_cast<size_t>(r) * g.PlaneRowBytes;
            std::fill_n(planes_.begin() + at, g.PictureRowBytes(), 0);
            std::fill_n(planes_.begin() + PlaneSize() + at, g.PictureRowBytes(), 0);
        }
        return;
    }
    Canvas(WorkBitmap).stretchDraw(Rect{0, 0, WorkBitmap.width(), WorkBitmap.height()}, BitMap);
    for (int r = 0; r < g.PlaneRows(); ++r) {
        for (int b = 0; b < g.ArmBytes(); ++b) SampleByte(r, b, g.Arm + 8 * b, r);
        for (int b = 0; b < g.BarBytes(); ++b) SampleByte(r, g.ArmBytes() + b, 8 * b, g.Arm + r);
        for (int b = 0; b < g.ArmBytes(); ++b)
            SampleByte(r, g.ArmBytes() + g.BarBytes() + b, g.Arm + 8 * b, 2 * g.Arm + r);
    }
}

void TreadCrossimage::EncodeText() {
    const CrossGeometry& g = geometry_;
    WorkBitmap.setFormat(PixelFormat::Rgb32);
    WorkBitmap.setSize(g.StripWidth, g.PlaneRows());
    Canvas canvas(WorkBitmap);
    canvas.font = Font;

    int width = 0;
    if (!Txt.isEmpty()) {
        gfx::ShrinkToFit(canvas.font, Txt);
        width = canvas.textWidth(Txt);
    }
    // A text wider than the strip is cut at the strip's end: a row has no byte past it.
    ColumnCount = ClampToInt((int64_t{width} + Col + 7) / 8, 0, g.TextColumns());

    canvas.fillRect(Rect{0, 0, WorkBitmap.width(), WorkBitmap.height()}, gfx::clBlack);
    if (!Txt.isEmpty()) {
        const int top = ClampToInt(int64_t{g.TextTop} - Txtoffpos, -Bitmap::kMaxDimension, Bitmap::kMaxDimension);
        canvas.drawText(Rect{0, top, g.StripWidth, g.PlaneRows()}, Txt, gfx::dtLeft | gfx::dtTop | gfx::dtExpandTabs);
    }
    for (int r = 0; r < g.PlaneRows(); ++r)
        for (int c = 0; c < ColumnCount; ++c) SampleByte(r, c, 8 * c, r);
}

void PackPicturePlane(std::span<const uint8_t> plane, const CrossGeometry& geometry, std::span<uint8_t> out) {
    CheckFrameSize(out, geometry);
    if (plane.size() != static_cast<size_t>(geometry.PlaneBytes())) throw std::invalid_argument("Plane of the wrong size");
    const size_t rowBytes = static_cast<size_t>(geometry.PictureRowBytes());
    for (int r = 0; r < geometry.PlaneRows(); ++r)
        std::copy_n(plane.begin() + static_cast<ptrdiff_t>(r) * geometry.PlaneRowBytes, rowBytes,
                    out.begin() + static_cast<ptrdiff_t>(r * rowBytes));
}

void PackTextSlicePlane(std::span<const uint8_t> plane, const CrossGeometry& geometry, int columnCount, int slice,
                        std::span<uint8_t> out) {
    CheckFrameSize(out, geometry);
    if (plane.size() != static_cast<size_t>(geometry.PlaneBytes())) throw std::invalid_argument("Plane of the wrong size");
    const int rows = geometry.PlaneRows();
    const int64_t end = std::clamp<int64_t>(columnCount, 0, geometry.TextColumns());
    for (int c = 0; c < geometry.PictureRowBytes(); ++c) {
        const int64_t column = int64_t{geometry.PictureRowBytes()} * slice + c;
        const bool inText = column >= 0 && column < end;
        for (int r = 0; r < rows; ++r)
            out[static_cast<size_t>(c * rows + r)] =
                inText ? plane[static_cast<size_t>(r * geometry.PlaneRowBytes + column)] : 0;
    }
}

namespace {

void Check48(const TreadCrossimage& encoder) {
    const CrossGeometry& g = encoder.Geometry();
    if (g.PlaneRows() * g.PictureRowBytes() != static_cast<int>(sizeof(LedFrame::Red)))
        throw std::invalid_argument("Not a 48 x 48 encoder");
}

}  // namespace

LedFrame PictureFrame(const TreadCrossimage& encoder) {
    Check48(encoder);
    LedFrame frame;
    PackPicturePlane(encoder.RedPlane(), encoder.Geometry(), frame.Red);
    PackPicturePlane(encoder.GreenPlane(), encoder.Geometry(), frame.Green);
    return frame;
}

LedFrame TextSlice(const TreadCrossimage& encoder, int slice) {
    Check48(encoder);
    LedFrame frame;
    PackTextSlicePlane(encoder.RedPlane(), encoder.Geometry(), encoder.ColumnCount, slice, frame.Red);
    PackTextSlicePlane(encoder.GreenPlane(), encoder.Geometry(), encoder.ColumnCount, slice, frame.Green);
    return frame;
}

}  // namespace glimora
