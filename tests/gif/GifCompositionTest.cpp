// Composed frames of the frame painter against Qt's GIF reader, over black.

#include <gtest/gtest.h>

#include <random>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"
#include "gif/gifWriteSupport.h"

namespace glimora {
namespace {

using test::Bytes;
using test::QtFrames;  // Qt's frames flattened onto black

// What the animation decoders do: a black target of the screen size, frame 0's rectangle,
// DrawFrames, then PaintFrame for each frame, copying the target after each.
std::vector<gfx::Bitmap> PainterFrames(const Bytes& file) {
    TGIFImage image;
    test::LoadGif(image, file);
    gfx::Bitmap target(image.GetWidth(), image.GetHeight());
    gfx::Canvas canvas(target);
    image.DrawFrames(canvas, image.Images.Items(0).FrameRect());
    std::vector<gfx::Bitmap> frames;
    for (int i = 0; i < image.Images.Count(); ++i) {
        image.PaintFrame(i);
        frames.push_back(target);
    }
    return frames;
}

struct Animation {
    std::string name;
    Bytes file;
};

// Animations covering every disposal method, transparency, local colour tables and frames
// offset and smaller than the screen; frame 0 always covers the screen.
std::vector<Animation> Animations() {
    std::vector<Animation> animations;
    for (unsigned seed = 0; seed < 24; ++seed) {
        std::mt19937 rng(seed);
        const int width = 9 + static_cast<int>(seed % 5) * 3, height = 7 + static_cast<int>(seed % 4) * 2;
        // Qt restores a disposed frame without transparency to the background colour, the
        // painter to black: the background entry is black so that both agree.
        std::vector<uint32_t> global = test::TestPalette(16);
        global[0] = 0x000000;
        const int frameCount = 3 + static_cast<int>(seed % 4);
        std::vector<test::GiflibFrame> frames;
        std::string name = "seed " + std::to_string(seed) + ":";
        for (int k = 0; k < frameCount; ++k) {
            test::GiflibFrame f;
            if (k == 0) {
                f.width = width;
                f.height = height;
            } else {
                f.width = 1 + static_cast<int>(rng() % static_cast<unsigned>(width));
                f.height = 1 + static_cast<int>(rng() % static_cast<unsigned>(height));
                f.left = static_cast<int>(rng() % static_cast<unsigned>(width - f.width + 1));
                f.top = static_cast<int>(rng() % static_cast<unsigned>(height - f.height + 1));
            }
            f.disposal = static_cast<int>((seed + static_cast<unsigned>(k)) % 4);
            const bool transparent = (seed + static_cast<unsigned>(k) * 3) % 3 != 0;
            if ((k + static_cast<int>(seed)) % 3 == 2) f.localColors = test::TestPalette(40 + k);
            const int colors = f.localColors.empty() ? 16 : static_cast<int>(f.localColors.size());
            f.transparent = transparent ? static_cast<int>(rng() % static_cast<unsigned>(colors)) : -1;
            f.pixels.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
            for (uint8_t& p : f.pixels) p = static_cast<uint8_t>(rng() % static_cast<unsigned>(colors));
            // Patches of the transparent index, so transparency shows in whole areas.
            if (transparent)
                for (size_t i = 0; i < f.pixels.size(); ++i)
                    if ((i / 3) % 2 == 0) f.pixels[i] = static_cast<uint8_t>(f.transparent);
            name += " d" + std::to_string(f.disposal) + (transparent ? "t" : "") + (f.localColors.empty() ? "" : "l");
            frames.push_back(f);
        }
        animations.push_back({name, test::GiflibEncode(width, height, global, 0, frames)});
    }
    return animations;
}

TEST(GifComposition, PaintedFramesMatchQtsReader) {
    const std::vector<Animation> animations = Animations();
    ASSERT_GE(animations.size(), 20u);
    for (const Animation& animation : animations) {
        SCOPED_TRACE(animation.name);
        const std::vector<QImage> expected = QtFrames(animation.file);
        const std::vector<gfx::Bitmap> painted = PainterFrames(animation.file);
        ASSERT_EQ(painted.size(), expected.size());
        for (size_t i = 0; i < painted.size(); ++i) {
            const QImage mine = painted[i].toImage().convertToFormat(QImage::Format_RGB32);
            int differences = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < mine.height(); ++y)
                for (int x = 0; x < mine.width(); ++x)
                    if (mine.pixel(x, y) != expected[i].pixel(x, y) && differences++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
            EXPECT_EQ(differences, 0) << "frame " << i << ", first at " << firstX << "," << firstY << ": mine "
                                      << std::hex << mine.pixel(firstX, firstY) << " Qt "
                                      << expected[i].pixel(firstX, firstY);
        }
    }
}

}  // namespace
}  // namespace glimora
