#pragma once
// The full-colour signs' frame encoder behind the upload's encoder interface: a picture gives
// one frame from bit plane 0, or in grey mode eight, one per bit plane; a text line gives its
// slices from bit plane 0; a frame goes on the line with the check byte after each colour plane.

#include <span>

#include "editions/colour/greyEncoder.h"
#include "imaging/frameEncoder.h"

namespace glimora {

class FrameEncoderRgb final : public FrameEncoder {
public:
    // The encoder's work area is the 48 × 48 cross.
    FrameEncoderRgb();

    const CrossGeometry& Geometry() const override { return encoder_.Geometry(); }
    // A stored frame is LedFrameRgb; on the line each of its planes is followed by a check byte.
    int FrameBytes() const override;
    int WireBytes() const override;
    int PictureFrames(bool grey) const override { return grey ? TreadCrossimageRgb::kBitPlanes : 1; }
    int EncodePicture(const gfx::Bitmap& picture, bool grey) override;
    // Frame k is bit plane k of each colour; k past what the last picture gave throws
    // std::invalid_argument, as does an `out` of another size.
    void PictureFrame(int k, std::span<uint8_t> out) const override;
    int EncodeText(const QString& text, const gfx::Font& font, int offset) override;
    int TextSlices() const override;
    void TextSlice(int s, std::span<uint8_t> out) const override;
    void WireFrame(std::span<const uint8_t> frame, std::span<uint8_t> out) const override;

    // The encoder whose bit planes the frames are cut from.
    const TreadCrossimageRgb& Planes() const { return encoder_; }

private:
    TreadCrossimageRgb encoder_;
    int pictureFrames_ = 1;  // of the last picture
};

}  // namespace glimora
