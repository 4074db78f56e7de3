// The animation decoder on GIF, CRS, BMP and JPG bytes at an edition's frame size, and every
// decoded frame encoded by that edition's frame encoder and packed for its line. The first byte
// picks the file's extension, the edition and, for the colour edition, grey mode; the rest is
// the file. Decoding either fills the slot within the frame size or raises the decoders' own
// MediaError: any other exception is a finding.

#include <vector>

#include "editor/editionTraits.h"
#include "fuzzSupport.h"
#include "imaging/animationDecoder.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"
#include "platform/media/mediaError.h"

using namespace glimora;

GLIMORA_FUZZ_TARGET(animation) {
    if (size < 1) return 0;
    fuzz::EnsureApplication();
    static const char* const kNames[] = {"input.gif", "input.crs", "input.bmp", "input.jpg"};
    const QString name = QLatin1String(kNames[data[0] % 4]);
    const EditionTraits& edition = fuzz::Edition(static_cast<uint8_t>((data[0] >> 2) & 3));
    const bool grey = (data[0] & 0x80) != 0;
    const int frameSize = edition.Cross.Size;
    fuzz::WriteInput(name, std::span<const uint8_t>(data + 1, size - 1));
    Tgifinfo cache;
    try {
        DecodeAnimationFileUnguarded(cache, 0, fuzz::WorkFolder(), name, frameSize, edition.Upload.MaxFrames);
    } catch (const MediaError&) {
        if (cache.FrameCount(0) != 0) fuzz::Fail("a refused file left frames in its slot");
        return 0;
    }
    const std::unique_ptr<FrameEncoder> encoder = edition.Hooks.MakeEncoder();
    std::vector<uint8_t> frame(static_cast<size_t>(encoder->FrameBytes()));
    std::vector<uint8_t> wire(static_cast<size_t>(encoder->WireBytes()));
    for (int i = 0; i < cache.FrameCount(0); ++i) {
        cache.SelectFrame(0, i);
        const gfx::Bitmap& picture = cache.Current().Bitmap;
        if (picture.width() > frameSize || picture.height() > frameSize || picture.isEmpty())
            fuzz::Fail("a frame not within the edition's frame size");
        const int frames = encoder->EncodePicture(picture, grey);
        if (frames != encoder->PictureFrames(grey)) fuzz::Fail("a picture gave another number of frames");
        for (int k = 0; k < frames; ++k) {
            encoder->PictureFrame(k, frame);
            encoder->WireFrame(frame, wire);
        }
    }
    return 0;
}
