// The animation decoder on GIF, CRS, BMP and JPG bytes, and one LED frame encoded from each
// decoded frame. The first byte picks the file's extension; the rest is the file. Decoding
// either fills the slot within the frame size or raises a MediaError.

#include "editions/edition48.h"
#include "fuzzSupport.h"
#include "imaging/animationDecoder.h"
#include "imaging/listUnit.h"
#include "imaging/readCrossimage.h"
#include "platform/media/mediaError.h"

using namespace glimora;

GLIMORA_FUZZ_TARGET(animation) {
    if (size < 1) return 0;
    fuzz::EnsureApplication();
    static const char* const kNames[] = {"input.gif", "input.crs", "input.bmp", "input.jpg"};
    const QString name = QLatin1String(kNames[data[0] % 4]);
    fuzz::WriteInput(name, std::span<const uint8_t>(data + 1, size - 1));
    Tgifinfo cache;
    try {
        DecodeAnimationFile(cache, 0, fuzz::WorkFolder(), name, 48);
    } catch (const MediaError&) {
        if (cache.FrameCount(0) != 0) fuzz::Fail("a refused file left frames in its slot");
        return 0;
    }
    TreadCrossimage encoder(kCross48);
    encoder.Col = encoder.Trow = 48;
    for (int i = 0; i < cache.FrameCount(0); ++i) {
        cache.SelectFrame(0, i);
        const gfx::Bitmap& frame = cache.Current().Bitmap;
        if (frame.width() > 48 || frame.height() > 48 || frame.isEmpty()) fuzz::Fail("a frame not within 48 x 48");
        encoder.SetBitMap(frame);
        encoder.EncodePicture();
        const LedFrame led = PictureFrame(encoder);
        (void)led;
    }
    return 0;
}
