// Decoding ".AVI" animations: one frame per 100 ms of video, each the picture shown at its time,
// stored at the frame size; every video the edition's upload can hold, and none longer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

#include "editions/colour/uploadWireRgb.h"
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "imaging/animationDecoder.h"
#include "imaging/animationTestFiles.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"
#include "platform/media/mediaError.h"
#include "support/aviWriter.h"
#include "support/fileHelpers.h"

namespace glimora {
namespace {

const QRgb kColours[] = {qRgb(255, 0, 0),     qRgb(0, 255, 0),   qRgb(0, 0, 255),
                         qRgb(255, 255, 255), qRgb(255, 255, 0), qRgb(255, 0, 255)};

QImage Solid(QRgb colour, int width = 64, int height = 48) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// A picture whose stretch shows where each pixel came from.
QImage Pattern(int frame) {
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, frame * 40));
    return picture;
}

// Lossy codecs move a solid colour by a few steps; the palette's colours are far apart.
::testing::AssertionResult ShowsColour(const gfx::Bitmap& frame, QRgb colour) {
    const QRgb shown = frame.rgbLine(frame.height() / 2)[static_cast<size_t>(frame.width() / 2)] & 0xFFFFFF;
    if (std::abs(qRed(shown) - qRed(colour)) <= 24 && std::abs(qGreen(shown) - qGreen(colour)) <= 24 &&
        std::abs(qBlue(shown) - qBlue(colour)) <= 24)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "shows " << shown << ", expected " << (colour & 0xFFFFFF);
}

// An edition as the decoder sees it: its frame size and the frames its upload holds.
struct Edition {
    const char* name;
    int frameSize;
    int maxFrames;
};
constexpr Edition kRedGreen48{"48", kCross48.Size, kUpload48.MaxFrames};
constexpr Edition kGreen96{"96", kCross96.Size, kUpload96.MaxFrames};
constexpr Edition kColour48{"48c", kCross48.Size, kUploadRgb.MaxFrames};

class VideoDecoding : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Writes the video; skips the test when this FFmpeg has no such encoder.
    void Make(const QString& name, const test::AviSpec& spec) {
        std::string error;
        const test::AviResult result = test::WriteAvi(dir.filePath(name), spec, &error);
        if (result == test::AviResult::NoEncoder) GTEST_SKIP() << "no " << spec.encoding.codec << " encoder here";
        ASSERT_EQ(result, test::AviResult::Written) << error;
    }
    // An uncompressed AVI, whose colours come back exactly.
    void Make(const QString& name, int framesPerSecond, int frames, std::function<QImage(int)> picture) {
        Make(name, {test::kAviRaw, framesPerSecond, frames, 64, 48, std::move(picture)});
    }
    void Decode(int slot, const QString& name, int size = 48, int maxFrames = kUpload48.MaxFrames) {
        DecodeAnimationFile(cache, slot, dir.path(), name, size, maxFrames);
    }
    // The error text of decoding the file into slot 6 (which held a frame), or a failure.
    std::string Refusal(const QString& name, const Edition& edition) {
        cache.Slot = 6;
        cache.AddFrame();
        try {
            Decode(6, name, edition.frameSize, edition.maxFrames);
        } catch (const MediaError& error) {
            EXPECT_EQ(cache.FrameCount(6), 0) << "a refused video leaves its slot empty";
            return error.what();
        }
        ADD_FAILURE() << name.toStdString() << " decoded with " << cache.FrameCount(6) << " frames";
        return {};
    }

    QTemporaryDir dir;
    Tgifinfo cache;
};

TEST_F(VideoDecoding, FrameCShowsThePictureAtCTimes100ms) {
    // 2.55 s at 20 frames a second, the colour changing every 500 ms.
    Make("colours.avi", 20, 51, [](int i) { return Solid(kColours[i / 10]); });
    for (int size : {48, 96}) {
        Decode(2, "COLOURS.AVI", size);
        ASSERT_EQ(cache.FrameCount(2), 25);
        for (int c = 0; c < 25; ++c) {
            cache.SelectFrame(2, c);
            EXPECT_EQ(cache.Current().Number, c);
            QImage expected(size, size, QImage::Format_RGB32);
            expected.fill(kColours[c / 5]);
            EXPECT_TRUE(test::SamePixels(cache.Current().Bitmap, expected)) << "frame " << c << " at " << size;
        }
    }
}

TEST_F(VideoDecoding, PicturesAreStretchedWhole) {
    Make("pattern.avi", 10, 5, Pattern);
    Decode(0, "pattern.avi");
    ASSERT_EQ(cache.FrameCount(0), 5);
    for (int c = 0; c < 5; ++c) {
        cache.SelectFrame(0, c);
        EXPECT_TRUE(cache.Current().Bitmap == test::CanvasStretch(Pattern(c), 48)) << "frame " << c;
    }
}

TEST_F(VideoDecoding, EachVideoGetsItsOwnFrameCount) {
    Make("long.avi", 20, 51, [](int i) { return Solid(kColours[i / 10]); });
    // 80 ms: two frames at 25 a second.
    Make("short.avi", 25, 2, [](int) { return Solid(kColours[2]); });
    Decode(1, "long.avi");
    Decode(2, "short.avi");
    Decode(3, "long.avi");
    Decode(4, "short.avi");
    EXPECT_EQ(cache.FrameCount(1), 25);
    EXPECT_EQ(cache.FrameCount(2), 1);
    EXPECT_EQ(cache.FrameCount(3), 25);
    EXPECT_EQ(cache.FrameCount(4), 1);
    cache.SelectFrame(2, 0);
    QImage blue(48, 48, QImage::Format_RGB32);
    blue.fill(kColours[2]);
    EXPECT_TRUE(test::SamePixels(cache.Current().Bitmap, blue));
}

TEST_F(VideoDecoding, VideoWithoutPicturesLeavesTheSlotEmpty) {
    Make("valid.avi", 20, 51, [](int i) { return Solid(kColours[i / 10]); });
    // Cut right after the start of the frame list: the headers open, no picture decodes.
    const QByteArray bytes = test::ReadFileBytes(dir.filePath("valid.avi"));
    const qsizetype frames = bytes.indexOf("movi");
    ASSERT_GT(frames, 0);
    test::WriteFileBytes(dir.filePath("headers.avi"), bytes.left(frames + 4));
    const std::string refusal = Refusal("headers.avi", kRedGreen48);
    EXPECT_THAT(refusal, ::testing::StartsWith("Cannot read video \"" + dir.filePath("headers.avi").toStdString()));
}

// A clip made by code: its codec, its pictures' size and rate, and how many. Picture i is one
// colour of the palette, the next colour each second.
struct Clip {
    const char* name;
    test::AviEncoding encoding;
    int width;
    int height;
    int framesPerSecond;
    int rateDivisor;
    int pictures;

    QRgb ColourOf(int picture) const { return kColours[picture * rateDivisor / framesPerSecond % 6]; }
    // The picture shown at frame c, c x 100 ms into the clip.
    int PictureAt(int c) const { return static_cast<int>(qint64{c} * framesPerSecond / (10 * rateDivisor)); }
};

class VideoClips : public VideoDecoding {
protected:
    void Write(const Clip& clip) {
        // One picture of each colour, shared by every picture of that colour.
        std::vector<QImage> solid;
        for (QRgb colour : kColours) solid.push_back(Solid(colour, clip.width, clip.height));
        Make(clip.name, {clip.encoding, clip.framesPerSecond, clip.pictures, clip.width, clip.height,
                         [&](int i) {
                             return solid[size_t(std::find(std::begin(kColours), std::end(kColours), clip.ColourOf(i)) -
                                                 std::begin(kColours))];
                         },
                         clip.rateDivisor});
    }
    // Decodes the clip for the edition: `frames` frames, each showing the picture of its time. It
    // is looked at in the middle of a second, where a picture shown a little late has the same
    // colour, in the first, a middle and the last second.
    void ExpectFrames(const Clip& clip, const Edition& edition, int frames) {
        SCOPED_TRACE(std::string(clip.name) + " for the " + edition.name + " edition");
        Decode(0, clip.name, edition.frameSize, edition.maxFrames);
        ASSERT_EQ(cache.FrameCount(0), frames);
        const int last = frames - 1 - (frames - 1) % 10;
        for (int second : {0, last / 20 * 10, last}) {
            const int c = std::min(second + 5, frames - 1);
            cache.SelectFrame(0, c);
            EXPECT_EQ(cache.Current().Number, c);
            EXPECT_EQ(cache.Current().Bitmap.width(), edition.frameSize);
            EXPECT_TRUE(ShowsColour(cache.Current().Bitmap, clip.ColourOf(clip.PictureAt(c)))) << "frame " << c;
        }
    }
};

// For each edition: the longest video its upload holds, one 100 ms step longer, and 30 s of
// uncompressed pictures. Long clips are small and slow.
TEST_F(VideoClips, LongestTheUploadHoldsIsDecodedAndOneStepLongerIsRefused) {
    const struct {
        Edition edition;
        Clip longest;
        Clip longer;
        const char* longerLength;
    } rows[] = {
        // 300 s: a picture a second; the longer one ten a second.
        {kRedGreen48,
         {"longest.avi", test::kAviMpeg4, 32, 24, 1, 1, 300},
         {"longer.avi", test::kAviMjpeg, 32, 24, 10, 1, 3001},
         "300.1 s is 3001 frames"},
        {kGreen96,
         {"longest.avi", test::kAviFfv1, 32, 24, 1, 1, 300},
         {"longer.avi", test::kAviMpeg4LongGop, 32, 24, 10, 1, 3001},
         "300.1 s is 3001 frames"},
        // 8000 s: a picture every 5 s; the longer one a picture every 0.3 s.
        {kColour48,
         {"longest.avi", test::kAviMpeg4, 16, 16, 1, 5, 1600},
         {"longer.avi", test::kAviRaw, 4, 4, 10, 3, 26667},
         "8000.1 s is 80001 frames"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edition.name);
        const Clip raw{"raw.avi", test::kAviRaw, 64, 48, 25, 1, 750};
        for (const Clip* clip : {&row.longest, &row.longer, &raw}) Write(*clip);
        if (HasFatalFailure() || IsSkipped()) return;
        ExpectFrames(row.longest, row.edition, row.edition.maxFrames);
        ExpectFrames(raw, row.edition, 300);
        EXPECT_EQ(Refusal("longer.avi", row.edition),
                  QStringLiteral("Cannot open video \"%1\": Video too long (%2; a Send holds at most %3)")
                      .arg(dir.filePath("longer.avi"), QLatin1String(row.longerLength))
                      .arg(row.edition.maxFrames)
                      .toStdString());
    }
}

// Videos as cameras, phones and converters write them, whatever their codec, size and rate.
TEST_F(VideoClips, OrdinaryVideosOfEveryCodecSizeAndRateAreDecoded) {
    const struct {
        Clip clip;
        int frames;
    } rows[] = {
        // DV takes only its own size and rate.
        {{"dv.avi", test::kAviDv, 720, 576, 25, 1, 50}, 20},
        // The largest picture decoded: 8.8 million pixels.
        {{"cinema.avi", test::kAviMjpeg, 4096, 2160, 2, 1, 10}, 50},
        {{"camera.avi", test::kAviMpeg4BFrames, 160, 120, 30, 1, 300}, 100},
        {{"fast.avi", test::kAviMjpeg, 32, 24, 120, 1, 1200}, 100},
        // A slide show: a picture every 5 s.
        {{"slides.avi", test::kAviMpeg4LongGop, 64, 48, 1, 5, 12}, 600},
        {{"lossless.avi", test::kAviFfv1, 320, 240, 30, 1, 600}, 200},
    };
    for (const auto& row : rows) {
        Write(row.clip);
        if (HasFatalFailure() || IsSkipped()) return;
        ExpectFrames(row.clip, kRedGreen48, row.frames);
    }
}

// The frame cache holds the longest changing video the upload of the green 96 x 96 signs takes:
// 3000 pictures of 96 x 96 points, 110.6 MB of the 128 MB budget.
TEST_F(VideoDecoding, LongestChangingVideoOfTheGreenSignsFitsTheFrameCache) {
    Make("changing.avi",
         {test::kAviRaw, 10, kGreen96.maxFrames, 4, 4, [](int i) { return Solid(qRgb(i % 256, i / 256, 9), 4, 4); }});
    if (HasFatalFailure() || IsSkipped()) return;
    Decode(0, "changing.avi", kGreen96.frameSize, kGreen96.maxFrames);
    ASSERT_EQ(cache.FrameCount(0), kGreen96.maxFrames);
    EXPECT_EQ(cache.UsedBytes(), size_t(kGreen96.maxFrames) * 96 * 96 * 4) << "every frame its own picture";
}

// A video whose pictures do not fit in what is left of the cache's budget (as the colour signs'
// longest changing video, 80 000 pictures of 48 x 48 points, never fits in 128 MB) is refused,
// naming the file, and leaves nothing in the cache.
TEST_F(VideoDecoding, VideoPastTheFrameCacheIsRefusedNamingIt) {
    Make("changing.avi", {test::kAviRaw, 10, 300, 4, 4, [](int i) { return Solid(qRgb(i % 256, i / 256, 9), 4, 4); }});
    if (HasFatalFailure() || IsSkipped()) return;
    cache.SetBudgetBytes(size_t{2} << 20);
    EXPECT_EQ(Refusal("changing.avi", kColour48), "Animation \"changing.avi\" does not fit in the frame cache (2 MB)");
    EXPECT_EQ(cache.UsedBytes(), 0u);
    cache.SetBudgetBytes(Tgifinfo::kDefaultBudgetBytes);
    Decode(0, "changing.avi", kColour48.frameSize, kColour48.maxFrames);
    EXPECT_EQ(cache.FrameCount(0), 300);
}

// Picture i of a clip whose LED frames do not depend on how finely a codec keeps its pictures,
// at four times the frame size: a cell of 4 x 4 pixels for each point the frame samples, the
// point (the cell's third pixel of its third row) in a 2 x 2 dot of saturated colour or black,
// the rest of the cell in the colour that lights the other LEDs. The pattern moves one cell to
// the left each picture. Decoded whole, the dot stays far above or below the LEDs' thresholds in
// every channel through any codec; a decoder that averaged the cell (as decoding at a quarter
// of the size does) would show mostly its other colour, and one whose predicted pictures drift
// would move it.
QImage Cells(int i, int frameSize) {
    static const QRgb kDots[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0)};
    const int side = 4 * frameSize;
    QImage picture(side, side, QImage::Format_RGB32);
    for (int e = 0; e < frameSize; ++e) {
        for (int d = 0; d < frameSize; ++d) {
            const uint32_t hash = (uint32_t(d + i) * 2654435761u) ^ (uint32_t(e) * 40503u + 0x9E3779B9u);
            const int dot = int(hash >> 15) % 4;
            for (int y = 4 * e; y < 4 * e + 4; ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 4 * d; x < 4 * d + 4; ++x) {
                    const bool inDot = y >= 4 * e + 2 && x >= 4 * d + 2;
                    row[x] = kDots[inDot ? dot : 3 - dot];
                }
            }
        }
    }
    return picture;
}

// What the LEDs show of each frame of the slot, as the edition's frame encoder encodes it.
std::vector<std::vector<uint8_t>> LedFrames(Tgifinfo& cache, int slot, FrameEncoder& encoder) {
    std::vector<std::vector<uint8_t>> frames;
    for (int c = 0; c < cache.FrameCount(slot); ++c) {
        cache.SelectFrame(slot, c);
        std::vector<uint8_t>& frame = frames.emplace_back(size_t(encoder.FrameBytes()));
        EXPECT_EQ(encoder.EncodePicture(cache.Current().Bitmap, false), 1);
        encoder.PictureFrame(0, frame);
    }
    return frames;
}

size_t LitBits(const std::vector<uint8_t>& frame) {
    size_t lit = 0;
    for (const uint8_t byte : frame) lit += size_t(__builtin_popcount(byte));
    return lit;
}

// A lossy clip, predicted from one key frame or keyed on every picture, lights the LEDs the same
// pictures stored uncompressed light, frame for frame.
TEST_F(VideoDecoding, LossyVideosLightTheLedsTheirPicturesLight) {
    for (const EditionTraits* edition : {&kEdition48, &kEdition96}) {
        const int size = edition->Cross.Size;
        SCOPED_TRACE(size);
        const auto cells = [size](int i) { return Cells(i, size); };
        for (const test::AviEncoding& encoding : {test::kAviRaw, test::kAviMpeg4LongGop, test::kAviMjpeg})
            Make(QStringLiteral("%1-%2.avi").arg(QLatin1String(encoding.codec)).arg(size),
                 {encoding, 10, 20, 4 * size, 4 * size, cells});
        if (HasFatalFailure() || IsSkipped()) return;
        EXPECT_EQ(test::AviKeyFrames(dir.filePath(QStringLiteral("mpeg4-%1.avi").arg(size))), 1);

        const std::unique_ptr<FrameEncoder> encoder = edition->Hooks.MakeEncoder();
        Decode(0, QStringLiteral("rawvideo-%1.avi").arg(size), size, edition->Upload.MaxFrames);
        const std::vector<std::vector<uint8_t>> expected = LedFrames(cache, 0, *encoder);
        ASSERT_EQ(expected.size(), 20u);
        for (const std::vector<uint8_t>& frame : expected)
            ASSERT_GT(LitBits(frame), frame.size() * 8 / 4) << "the dots light many LEDs";
        for (const char* codec : {"mpeg4", "mjpeg"}) {
            Decode(1, QStringLiteral("%1-%2.avi").arg(QLatin1String(codec)).arg(size), size, edition->Upload.MaxFrames);
            const std::vector<std::vector<uint8_t>> shown = LedFrames(cache, 1, *encoder);
            ASSERT_EQ(shown.size(), expected.size()) << codec;
            for (size_t c = 0; c < shown.size(); ++c) {
                size_t differ = 0;
                for (size_t b = 0; b < shown[c].size(); ++b)
                    differ += size_t(__builtin_popcount(shown[c][b] ^ expected[c][b]));
                EXPECT_EQ(differ, 0u) << codec << " frame " << c << ": LED bits that differ";
            }
        }
    }
}

}  // namespace
}  // namespace glimora
