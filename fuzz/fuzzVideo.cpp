// The ".AVI" path through the real decoder: the file checked and opened by FFmpeg, its stream
// decoded step by step at an edition's frame size, each picture stored in the cache. The first
// byte picks the edition; the rest is the file. Decoding either fills the slot with frames of
// the frame size or raises the video source's own MediaError: any other exception is a
// finding, and the budgets keep every input within libFuzzer's time and memory limits.

#include "editor/editionTraits.h"
#include "fuzzSupport.h"
#include "imaging/animationDecoder.h"
#include "imaging/listUnit.h"
#include "platform/media/mediaError.h"

using namespace glimora;

GLIMORA_FUZZ_TARGET(video) {
    if (size < 1) return 0;
    fuzz::EnsureApplication();
    const EditionTraits& edition = fuzz::Edition(data[0]);
    const int frameSize = edition.Cross.Size;
    const QString name = QStringLiteral("input.avi");
    fuzz::WriteInput(name, std::span<const uint8_t>(data + 1, size - 1));
    Tgifinfo cache;
    try {
        DecodeAnimationFileUnguarded(cache, 0, fuzz::WorkFolder(), name, frameSize, edition.Upload.MaxFrames);
    } catch (const MediaError& error) {
        if (cache.FrameCount(0) != 0) fuzz::Fail("a refused video left frames in its slot");
        if (!error.Text().contains(name)) fuzz::Fail("a refusal that does not name the file");
        return 0;
    }
    if (cache.FrameCount(0) == 0) fuzz::Fail("a video decoded without a frame");
    for (int i = 0; i < cache.FrameCount(0); ++i) {
        cache.SelectFrame(0, i);
        const gfx::Bitmap& frame = cache.Current().Bitmap;
        if (frame.width() != frameSize || frame.height() != frameSize)
            fuzz::Fail("a video frame not of the frame size");
    }
    return 0;
}
