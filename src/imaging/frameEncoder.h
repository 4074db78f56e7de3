#pragma once
// What the upload needs of an edition's frame encoder: a picture as one or more frames, a line
// of text as slices, in the edition's frame layout, and the bytes a stored frame becomes on the
// line. Each edition makes its own; PlaneFrameEncoder is the red/green and green signs' one.

#include <QString>
#include <cstdint>
#include <span>

#include "imaging/crossGeometry.h"
#include "imaging/readCrossimage.h"
#include "platform/gfx/gfx.h"

namespace glimora {

class FrameEncoder {
public:
    virtual ~FrameEncoder() = default;

    virtual const CrossGeometry& Geometry() const = 0;
    // Bytes of a stored frame, and of a frame on the line.
    virtual int FrameBytes() const = 0;
    virtual int WireBytes() const = 0;

    // How many frames a picture gives: one, or, with `grey` on an edition that has grey levels,
    // one per bit plane. An upload counts the frames past its room by this, without encoding.
    virtual int PictureFrames(bool grey) const = 0;
    // Encodes a picture (an empty one gives dark frames) and returns PictureFrames(grey).
    virtual int EncodePicture(const gfx::Bitmap& picture, bool grey) = 0;
    // Frame k (0 .. what EncodePicture returned − 1) of the last picture into FrameBytes() bytes.
    virtual void PictureFrame(int k, std::span<uint8_t> out) const = 0;

    // Encodes a line of text in `font`, its top `offset` rows above the text band's usual top,
    // and returns its width in byte columns (at most the strip's).
    virtual int EncodeText(const QString& text, const gfx::Font& font, int offset) = 0;
    // Frames of the last text line, and slice s of it into FrameBytes() bytes; columns past the
    // text are zero.
    virtual int TextSlices() const = 0;
    virtual void TextSlice(int s, std::span<uint8_t> out) const = 0;

    // A stored frame as it goes on the line, into WireBytes() bytes.
    virtual void WireFrame(std::span<const uint8_t> frame, std::span<uint8_t> out) const = 0;
};

// The red and green bit planes of TreadCrossimage: a frame is the red plane then the green one,
// each PlaneRows() rows of PictureRowBytes() bytes; a picture gives one frame.
class PlaneFrameEncoder final : public FrameEncoder {
public:
    // What of a frame goes on the line.
    enum class Wire { RedAndGreen, GreenOnly };

    // A geometry that does not fit together throws std::invalid_argument.
    PlaneFrameEncoder(const CrossGeometry& geometry, Wire wire);

    const CrossGeometry& Geometry() const override { return encoder_.Geometry(); }
    int FrameBytes() const override { return 2 * planeBytes_; }
    int WireBytes() const override { return wire_ == Wire::RedAndGreen ? 2 * planeBytes_ : planeBytes_; }
    int PictureFrames(bool) const override { return 1; }
    int EncodePicture(const gfx::Bitmap& picture, bool grey) override;
    void PictureFrame(int k, std::span<uint8_t> out) const override;
    int EncodeText(const QString& text, const gfx::Font& font, int offset) override;
    int TextSlices() const override;
    void TextSlice(int s, std::span<uint8_t> out) const override;
    void WireFrame(std::span<const uint8_t> frame, std::span<uint8_t> out) const override;

    // The encoder whose planes the frames are cut from.
    const TreadCrossimage& Planes() const { return encoder_; }

private:
    TreadCrossimage encoder_;
    Wire wire_;
    int planeBytes_;
};

}  // namespace glimora
