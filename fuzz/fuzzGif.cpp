// The GIF reader with composition. Any bytes load or raise a GIFException; the frames read are
// composed by the decoders' composer, which must show what the frame painter shows; what was
// read is written back and read again. Screens of any size are read and composed: the reader's
// budgets bound that work; the painter's comparison, which needs the whole screen, keeps to
// small screens and the round trip to frames of a megapixel in all.

#include <optional>

#include "fuzzSupport.h"
#include "gif/GIFImage.h"

using namespace glimora;

namespace {

constexpr int64_t kMaxRoundTripPixels = int64_t{1} << 20;

}  // namespace

GLIMORA_FUZZ_TARGET(gif) {
    TGIFImage image;
    image.WarningEvent = [](GIFPersistent*, int, const std::string&) {};
    SpanStream stream(std::span<const uint8_t>(data, size));
    try {
        image.LoadFromStream(stream);
    } catch (const GIFException&) {
        // What was read before the error stays and is composed all the same.
    }
    if (image.Images.Count() == 0) return 0;

    const int width = image.GetWidth(), height = image.GetHeight();
    TGIFComposer sign(image, 48, 48);
    // The painter needs a bitmap of the whole screen: only small screens are compared.
    const bool compare = width > 0 && height > 0 && int64_t{width} * height <= 128 * 128;
    gfx::Bitmap target(compare ? width : 0, compare ? height : 0);
    // The painter keeps the canvas: it lives as long as the painting.
    gfx::Canvas canvas(target);
    std::optional<TGIFComposer> screen;
    if (compare) {
        image.DrawFrames(canvas, gfx::Rect{0, 0, width, height});
        screen.emplace(image, width, height);
    }
    for (int i = 0; i < image.Images.Count(); ++i) {
        sign.PaintFrame(i);
        if (!compare) continue;
        image.PaintFrame(i);
        screen->PaintFrame(i);
        if (!(screen->Picture() == target)) fuzz::Fail("the composer shows another picture than the painter");
        gfx::Bitmap sampled(48, 48);
        gfx::Canvas(sampled).stretchDraw(gfx::Rect{0, 0, 48, 48}, target);
        if (!(sign.Picture() == sampled)) fuzz::Fail("the composer samples another picture than the painter");
    }

    // Writing costs in proportion to the pixels read, which a few hundred bytes can make
    // millions of: the round trip keeps to what a sign's animations hold.
    int64_t pixels = 0;
    for (int i = 0; i < image.Images.Count(); ++i)
        pixels += int64_t{image.Images.Items(i).Width()} * image.Images.Items(i).Height();
    if (pixels > kMaxRoundTripPixels) return 0;
    try {
        MemoryStream out;
        image.SaveToStream(out);
        TGIFImage again;
        again.WarningEvent = image.WarningEvent;
        SpanStream in(out.Bytes());
        again.LoadFromStream(in);
    } catch (const GIFException&) {
        // Pixels past a colour table cannot be written.
    }
    return 0;
}
