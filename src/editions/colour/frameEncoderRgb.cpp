/*
 * Adapts TreadCrossimageRgb to the FrameEncoder interface for the colour cross. EncodePicture or
 * EncodeText first fills the inner encoder's bit planes. Only after that can PictureFrame,
 * TextSlices and TextSlice cut 480-byte LedFrameRgb frames out of those planes. WireFrame turns
 * such a stored frame into its line form through StreamBytesRgb. pictureFrames_ remembers how many
 * frames the last picture gave, so that PictureFrame can refuse a bit plane the picture did not
 * fill.
 */
#include "editions/colour/frameEncoderRgb.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "editions/colour/uploadWireRgb.h"

namespace glimora {
namespace {

// Copies the frame struct byte for byte. `out` must be exactly sizeof(LedFrameRgb), 480 bytes;
// otherwise nothing is written and std::invalid_argument is thrown.
void CopyFrame(const LedFrameRgb& frame, std::span<uint8_t> out) {
    if (out.size() != sizeof frame) throw std::invalid_argument("Frame of the wrong size");
    std::memcpy(out.data(), &frame, sizeof frame);
}

}  // namespace

FrameEncoderRgb::FrameEncoderRgb() {
    // The picture is stretched over the whole cross.
    encoder_.Col = kCrossRgb.Size;
    // Col and Trow are the stretch target, so every picture fills the whole cross whatever its own
    // size.
    encoder_.Trow = kCrossRgb.Size;
}

int FrameEncoderRgb::FrameBytes() const { return static_cast<int>(kFrameBytesRgb); }
int FrameEncoderRgb::WireBytes() const { return static_cast<int>(kStreamFrameBytesRgb); }

int FrameEncoderRgb::EncodePicture(const gfx::Bitmap& picture, bool grey) {
    encoder_.Gray = grey ? 1 : 0;
    encoder_.SetBitMap(picture);
    encoder_.EncodePicture();
    // This is 8 in grey mode and 1 otherwise; PictureFrame checks k against the stored count.
    pictureFrames_ = PictureFrames(grey);
    return pictureFrames_;
}

void FrameEncoderRgb::PictureFrame(int k, std::span<uint8_t> out) const {
    if (k < 0 || k >= pictureFrames_) throw std::invalid_argument("No such picture frame");
    // Qualified so that the free function from greyEncoder is called, not this member of the same
    // name.
    CopyFrame(glimora::PictureFrame(encoder_, k), out);
}

int FrameEncoderRgb::EncodeText(const QString& text, const gfx::Font& font, int offset) {
    encoder_.Txtoffpos = offset;
    encoder_.Font = font;
    encoder_.Txt = text;
    encoder_.EncodeText();
    return encoder_.ColumnCount;
}

int FrameEncoderRgb::TextSlices() const {
    const int columns = Geometry().PictureRowBytes();
    // Rounds up to whole 10-byte frames: 25 columns give (25 + 9) / 10 = 3 slices, and 0 columns
    // give none.
    return (encoder_.ColumnCount + columns - 1) / columns;
}

void FrameEncoderRgb::TextSlice(int s, std::span<uint8_t> out) const {
    CopyFrame(glimora::TextSlice(encoder_, s), out);
}

void FrameEncoderRgb::WireFrame(std::span<const uint8_t> frame, std::span<uint8_t> out) const {
    if (frame.size() != kFrameBytesRgb || out.size() != kStreamFrameBytesRgb)
        throw std::invalid_argument("Frame of the wrong size");
    // first<kFrameBytesRgb> is only valid because of the length check above; it yields the
    // fixed-size span that StreamBytesRgb takes.
    const auto stream = StreamBytesRgb(frame.first<kFrameBytesRgb>());
    std::copy(stream.begin(), stream.end(), out.begin());
}

}  // namespace glimora
