// Composed frames of the frame painter against Qt's GIF reader, over black.

#include <gtest/gtest.h>

#include <random>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"
#include "gif/gifWriteSupport.h"

namespace glimora {
namespace {

using test::Bytes;
using test::PainterFrames;
using test::QtFrames;  // Qt's frames flattened onto black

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
        std::vector<uint32_t> global = test::DistinctColours(16);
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
            if ((k + static_cast<int>(seed)) % 3 == 2) f.localColors = test::DistinctColours(40 + k);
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

// Random files with whatever the composer must agree with the painter on: frames past the
// screen, every disposal value, two control blocks, transparent indices past the table, local
// tables, a missing global table, interlacing, cut data and frames without pixels.
Bytes RandomAnimation(unsigned seed) {
    std::mt19937 rng(seed);
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int width = 1 + below(30), height = 1 + below(30);
    const bool global = below(8) != 0;
    const int globalCount = 2 << below(8);
    test::GifBuilder builder;
    builder.Header(width, height, global ? test::DistinctColours(globalCount) : std::vector<uint32_t>{}, below(256));
    const int frames = 1 + below(7);
    for (int k = 0; k < frames; ++k) {
        if (below(6) == 0) builder.Comment("x");
        for (int g = below(3); g > 0; --g) builder.Gce(below(8), 0, below(3) == 0 ? -1 : below(300) % 256);
        test::FrameSpec f;
        f.left = below(width + 4);
        f.top = below(height + 4);
        f.width = 1 + below(width + 6);
        f.height = 1 + below(height + 6);
        f.interlaced = below(4) == 0;
        if (below(3) == 0) f.localColors = test::DistinctColours(2 << below(8));
        const int colors = !f.localColors.empty() ? static_cast<int>(f.localColors.size()) : global ? globalCount : 4;
        f.pixels.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
        const int patch = below(colors + 2);
        for (size_t i = 0; i < f.pixels.size(); ++i)
            f.pixels[i] = static_cast<uint8_t>((i / 3) % 2 ? patch : below(std::min(colors + 2, 256)));
        f.lzw.minCodeSize = 8;
        if (below(8) == 0) f.pixels.resize(f.pixels.size() / 2);  // the data ends early
        builder.Frame(f);
    }
    if (below(4) == 0) builder.Comment("end");
    return builder.Trailer().Build();
}

TEST(GifComposer, ShowsWhatThePainterShowsAtAnySize) {
    for (unsigned seed = 0; seed < 400; ++seed) {
        SCOPED_TRACE(seed);
        const Bytes file = RandomAnimation(seed);
        TGIFImage painted;
        painted.WarningEvent = [](GIFPersistent*, int, const std::string&) {};
        test::LoadGif(painted, file);
        ASSERT_GT(painted.Images.Count(), 0);
        // The painter's pictures over the whole screen, as the composer keeps them.
        const std::vector<gfx::Bitmap> expected =
            test::PaintedFrames(painted, gfx::Rect{0, 0, painted.GetWidth(), painted.GetHeight()});
        const int width = painted.GetWidth(), height = painted.GetHeight();
        // The screen's own size, smaller, larger, and thinner than it in one direction.
        for (auto [w, h] : {std::pair{width, height}, std::pair{7, 5}, std::pair{48, 48}, std::pair{1, height}}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            TGIFImage image;
            image.WarningEvent = [](GIFPersistent*, int, const std::string&) {};
            test::LoadGif(image, file);
            TGIFComposer composer(image, w, h);
            for (int i = 0; i < image.Images.Count(); ++i) {
                const gfx::Bitmap before = composer.Picture();
                const bool changed = composer.PaintFrame(i);
                gfx::Bitmap sampled(w, h);
                gfx::Canvas(sampled).stretchDraw(gfx::Rect{0, 0, w, h}, expected[static_cast<size_t>(i)]);
                ASSERT_TRUE(composer.Picture() == sampled) << "frame " << i;
                if (!changed) EXPECT_TRUE(composer.Picture() == before) << "frame " << i;
            }
        }
    }
}

}  // namespace
}  // namespace glimora
