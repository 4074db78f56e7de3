#pragma once
// The full-colour signs' frames behind the editor's frame-encoder interface: a stored frame is a
// picture's red, green and blue planes (480 bytes), on the line each plane is followed by its
// check byte.

#include "editions/colour/greyEncoder.h"
#include "imaging/frameEncoder.h"

namespace glimora {

class GreyFrameEncoder final : public FrameEncoder {
public:
    GreyFrameEncoder();

    const CrossGeometry& Geometry() const override { return encoder_.Geometry(); }
    int FrameBytes() const override;
    int WireBytes() const override;
    // A picture in grey mode gives one frame per bit plane (eight), otherwise one.
    int EncodePicture(const gfx::Bitmap& picture, bool grey) override;
    void PictureFrame(int k, std::span<uint8_t> out) const override;
    int EncodeText(const QString& text, const gfx::Font& font, int offset) override;
    int TextSlices() const override;
    void TextSlice(int s, std::span<uint8_t> out) const override;
    void WireFrame(std::span<const uint8_t> frame, std::span<uint8_t> out) const override;

private:
    TreadCrossimageRgb encoder_;
    int pictureFrames_ = 1;
};

}  // namespace glimora
