/*
 * Turns a picture or a text into frames of a red plane followed by a green one, each planeBytes_
 * long, through the wrapped encoder_. EncodePicture or EncodeText first fills encoder_'s planes;
 * PictureFrame or TextSlice then packs those planes into a frame; WireFrame copies from such a
 * frame what the wire carries.
 */
#include "imaging/frameEncoder.h"

#include <algorithm>
#include <stdexcept>

namespace glimora {

PlaneFrameEncoder::PlaneFrameEncoder(const CrossGeometry& geometry, Wire wire)
    : encoder_(geometry), wire_(wire), planeBytes_(geometry.PlaneRows() * geometry.PictureRowBytes()) {
    // The picture is stretched over the whole cross.
    encoder_.Col = geometry.Size;
    encoder_.Trow = geometry.Size;
}

// Every picture gives exactly one frame, and the bool argument is not used.
int PlaneFrameEncoder::EncodePicture(const gfx::Bitmap& picture, bool) {
    encoder_.SetBitMap(picture);
    encoder_.EncodePicture();
    return 1;
}

void PlaneFrameEncoder::PictureFrame(int k, std::span<uint8_t> out) const {
    // Only frame 0 exists, and the span must be exactly FrameBytes long.
    if (k != 0 || out.size() != size_t(FrameBytes())) throw std::invalid_argument("No such picture frame");
    const size_t plane = size_t(planeBytes_);
    PackPicturePlane(encoder_.RedPlane(), Geometry(), out.first(plane));
    PackPicturePlane(encoder_.GreenPlane(), Geometry(), out.subspan(plane, plane));
}

int PlaneFrameEncoder::EncodeText(const QString& text, const gfx::Font& font, int offset) {
    encoder_.Txtoffpos = offset;
    encoder_.Font = font;
    encoder_.Txt = text;
    encoder_.EncodeText();
    return encoder_.ColumnCount;
}

int PlaneFrameEncoder::TextSlices() const {
    const int columns = Geometry().PictureRowBytes();
    // Rounds up, e.g. 25 columns at 8 row bytes give (25 + 7) / 8 = 4 slices.
    return (encoder_.ColumnCount + columns - 1) / columns;
}

void PlaneFrameEncoder::TextSlice(int s, std::span<uint8_t> out) const {
    if (out.size() != size_t(FrameBytes())) throw std::invalid_argument("Text slice of the wrong size");
    const size_t plane = size_t(planeBytes_);
    const int columns = encoder_.ColumnCount;
    PackTextSlicePlane(encoder_.RedPlane(), Geometry(), columns, s, out.first(plane));
    PackTextSlicePlane(encoder_.GreenPlane(), Geometry(), columns, s, out.subspan(plane, plane));
}

void PlaneFrameEncoder::WireFrame(std::span<const uint8_t> frame, std::span<uint8_t> out) const {
    if (frame.size() != size_t(FrameBytes()) || out.size() != size_t(WireBytes()))
        throw std::invalid_argument("Frame of the wrong size");
    // Any wire other than RedAndGreen gets the frame from planeBytes_ on, without the red plane.
    const std::span<const uint8_t> sent = wire_ == Wire::RedAndGreen ? frame : frame.subspan(size_t(planeBytes_));
    std::copy(sent.begin(), sent.end(), out.begin());
}

}  // namespace glimora
