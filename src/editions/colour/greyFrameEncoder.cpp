/*
 * Wraps TreadCrossimageRgb as a FrameEncoder in the same way as FrameEncoderRgb. A picture or text
 * line is encoded first; frames or slices are then cut from the planes, and WireFrame converts a
 * stored 480-byte frame to its line bytes. pictureFrames_ holds the frame count of the last
 * picture, so PictureFrame rejects a bit plane that picture did not fill.
 */
#include "editions/colour/greyFrameEncoder.h"

#include "editions/colour/uploadWireRgb.h"

#include <cstring>
#include <stdexcept>

namespace glimora {
namespace {

// `out` must be exactly 480 bytes; otherwise std::invalid_argument is thrown and nothing is
// written.
void Store(const LedFrameRgb& frame, std::span<uint8_t> out) {
    if (out.size() != sizeof frame) throw std::invalid_argument("Frame of the wrong size");
    std::memcpy(out.data(), &frame, sizeof frame);
}

}  // namespace

GreyFrameEncoder::GreyFrameEncoder() {
    // The picture is stretched over the whole cross.
    encoder_.Col = encoder_.Geometry().Size;
    // Sets the stretch target to the full cross, so every picture fills it.
    encoder_.Trow = encoder_.Geometry().Size;
}

int GreyFrameEncoder::FrameBytes() const { return int(kFrameBytesRgb); }
int GreyFrameEncoder::WireBytes() const { return int(kStreamFrameBytesRgb); }

int GreyFrameEncoder::EncodePicture(const gfx::Bitmap& picture, bool grey) {
    encoder_.SetBitMap(picture);
    // Both settings are read only by EncodePicture, so their order here does not matter, but both
    // must come before that call.
    encoder_.Gray = grey ? 1 : 0;
    encoder_.EncodePicture();
    // Eight frames in grey mode, one per bit plane; otherwise one.
    pictureFrames_ = grey ? TreadCrossimageRgb::kBitPlanes : 1;
    return pictureFrames_;
}

void GreyFrameEncoder::PictureFrame(int k, std::span<uint8_t> out) const {
    if (k < 0 || k >= pictureFrames_) throw std::invalid_argument("No such picture frame");
    // Qualified to call the free PictureFrame, not this member of the same name.
    Store(glimora::PictureFrame(encoder_, k), out);
}

int GreyFrameEncoder::EncodeText(const QString& text, const gfx::Font& font, int offset) {
    encoder_.Txtoffpos = offset;
    encoder_.Font = font;
    encoder_.Txt = text;
    encoder_.EncodeText();
    return encoder_.ColumnCount;
}

int GreyFrameEncoder::TextSlices() const {
    const int columns = Geometry().PictureRowBytes();
    // Rounds up: with 10 bytes per slice, 25 columns give 3 slices.
    return (encoder_.ColumnCount + columns - 1) / columns;
}

void GreyFrameEncoder::TextSlice(int s, std::span<uint8_t> out) const { Store(glimora::TextSlice(encoder_, s), out); }

void GreyFrameEncoder::WireFrame(std::span<const uint8_t> frame, std::span<uint8_t> out) const {
    if (frame.size() != kFrameBytesRgb || out.size() != kStreamFrameBytesRgb)
        throw std::invalid_argument("Frame of the wrong size");
    // The size check above is what makes first<kFrameBytesRgb> valid.
    const auto bytes = StreamBytesRgb(frame.first<kFrameBytesRgb>());
    std::copy(bytes.begin(), bytes.end(), out.begin());
}

}  // namespace glimora
