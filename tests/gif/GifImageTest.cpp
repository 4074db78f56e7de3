// The image object: stream structure, header and trailer, settings and derived values.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"
#include "gif/gifWriteSupport.h"

namespace glimora {
namespace {

using test::ErrorOf;

using test::Bytes;
using test::FrameSpec;
using test::GifBuilder;
using Warnings = std::vector<std::string>;

// Header and first frame only, with no trailer. Tests build on it, and its size is the offset
// where a second frame starts.
GifBuilder FirstFrame() {
    // Each builder call returns a reference to the temporary builder, so the chain is moved into
    // the returned value.
    return std::move(GifBuilder()
                         .Header(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF})
                         .Frame({.width = 3, .height = 2, .pixels = {0, 1, 2, 3, 2, 1}, .lzw = {.minCodeSize = 2}}));
}

Bytes TwoFrames() {
    // The second frame starts at left 1 with width 2, so it reaches the right edge of the
    // 3-pixel-wide screen.
    return FirstFrame()
        .Frame({.left = 1, .width = 2, .height = 1, .pixels = {3, 3}, .lzw = {.minCodeSize = 2}})
        .Trailer()
        .Build();
}

TEST(GifImage, LoadsFramesHeaderAndPixels) {
    TGIFImage image;
    test::LoadLog log;
    test::LoadGif(image, TwoFrames(), &log);
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    ASSERT_EQ(image.Images.Count(), 2);
    EXPECT_EQ(image.Images.Items(0).Data, (Bytes{0, 1, 2, 3, 2, 1}));
    // BoundsRect is placed on the screen with right and bottom exclusive, {1, 0, 3, 1}. FrameRect
    // below is the same size at the origin.
    EXPECT_EQ(image.Images.Items(1).BoundsRect(), (gfx::Rect{1, 0, 3, 1}));
    EXPECT_EQ(image.Images.Items(1).FrameRect(), (gfx::Rect{0, 0, 2, 1}));
    EXPECT_EQ(image.GlobalColorMap().Count, 4);
    // A file with no extensions is reported as version 87a.
    EXPECT_EQ(image.Version(), gv87a);
    EXPECT_EQ(image.BitsPerPixel(), 2);
    EXPECT_FALSE(image.GetEmpty());
}

TEST(GifImage, SignatureFourBytesLateAndInLowerCaseLoads) {
    Bytes file = TwoFrames();
    file[0] = 'g';
    file[1] = 'i';
    // The loader accepts lowercase signature letters and does not check the version characters.
    file[3] = 'x';  // any version characters
    // Four junk bytes before the signature are still accepted. The test expects the same header
    // search to fail when the letters themselves are wrong.
    file.insert(file.begin(), {'J', 'U', 'N', 'K'});
    TGIFImage image;
    test::LoadGif(image, file);
    EXPECT_EQ(image.Images.Count(), 2);

    Bytes bad = TwoFrames();
    bad[0] = 'P';
    EXPECT_EQ(ErrorOf([&] { test::LoadGif(image, bad); }), "Invalid GIF signature");
}

TEST(GifImage, CutsRaisePrematureEndAndPutTheStreamBack) {
    const Bytes file = TwoFrames();
    // Inside the screen descriptor, inside the global map, inside the second descriptor.
    const size_t secondFrame = FirstFrame().Build().size();
    // Cut 9 falls in the screen descriptor (bytes 6 to 12) and cut 20 in the global map (bytes 13
    // to 24). secondFrame + 5 falls in the second frame's 10-byte image descriptor.
    for (size_t cut : {size_t(9), size_t(20), secondFrame + 5}) {
        Bytes prefix{0xAA, 0xBB};
        prefix.insert(prefix.end(), file.begin(), file.begin() + static_cast<ptrdiff_t>(cut));
        SpanStream stream(prefix);
        // Loading starts at offset 2, after the two prefix bytes. After the failure the stream
        // must be back at 2, not left where the data ran out.
        stream.Seek(2);
        TGIFImage image;
        EXPECT_EQ(ErrorOf([&] { image.LoadFromStream(stream); }), "Premature end of data") << cut;
        EXPECT_EQ(stream.Position(), 2) << cut;
        if (cut == secondFrame + 5) {
            // Only the cut in the second frame keeps a frame, the one that had already been read.
            EXPECT_EQ(image.Images.Count(), 1);
        }
    }
}

TEST(GifImage, FileEndingWithoutTrailerLoadsQuietly) {
    Bytes file = TwoFrames();
    // pop_back removes the 0x3B trailer. The test expects no warning for the missing trailer.
    file.pop_back();
    TGIFImage image;
    test::LoadLog log;
    test::LoadGif(image, file, &log);
    EXPECT_EQ(image.Images.Count(), 2);
    EXPECT_TRUE(log.warnings.empty());
}

TEST(GifImage, UnknownBlockTypeKeepsTheFramesBeforeIt) {
    Bytes file = TwoFrames();
    // The last byte, the trailer, is replaced by an unknown block type and a trailer is appended
    // after it. The test expects two warnings in this order.
    file.back() = 0x99;  // in place of the trailer
    file.push_back(0x3B);
    TGIFImage image;
    test::LoadLog log;
    test::LoadGif(image, file, &log);
    EXPECT_EQ(image.Images.Count(), 2);
    EXPECT_EQ(log.warnings, (Warnings{"Unknown GIF block type", "Invalid Image trailer"}));
}

TEST(GifImage, ZeroBytesBetweenBlocksAndATrailingCommentMakeAnEmptyFrame) {
    const Bytes file = GifBuilder()
                           .Header(2, 1, {0, 0xFFFFFF})
                           .Raw({0, 0})
                           .Frame({.width = 2, .height = 1, .pixels = {1, 0}, .lzw = {.minCodeSize = 2}})
                           .Raw({0})
                           .Comment("made by a test")
                           .Trailer()
                           .Build();
    TGIFImage image;
    test::LoadGif(image, file);
    ASSERT_EQ(image.Images.Count(), 2);
    EXPECT_FALSE(image.Images.Items(0).IsEmpty());
    EXPECT_TRUE(image.Images.Items(1).IsEmpty());
    ASSERT_EQ(image.Images.Items(1).Extensions.Count(), 1);
    auto& comment = dynamic_cast<TGIFCommentExtension&>(image.Images.Items(1).Extensions.ItemAt(0));
    EXPECT_EQ(comment.Text, (std::vector<std::string>{"made by a test"}));
    // Having an extension makes the image report version 89a, where the extension-free file in the
    // first test reports 87a.
    EXPECT_EQ(image.Version(), gv89a);
}

TEST(GifImage, ProgressRunsFromStartingToEnding) {
    TGIFImage image;
    std::vector<std::tuple<TProgressStage, int, std::string>> reports;
    image.OnProgress = [&](GIFPersistent*, TProgressStage stage, int percent, bool, const gfx::Rect& rect,
                           const std::string& message) {
        EXPECT_TRUE(rect.isEmpty());
        reports.emplace_back(stage, percent, message);
    };
    test::LoadGif(image, TwoFrames());
    // Four reports: a start at 0, two running reports with rising percentages, and an end at 100.
    // Every report comes with an empty rect.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports.front(), std::make_tuple(TProgressStage::psStarting, 0, std::string("Loading...")));
    EXPECT_EQ(std::get<0>(reports[1]), TProgressStage::psRunning);
    EXPECT_LT(std::get<1>(reports[1]), std::get<1>(reports[2]));
    EXPECT_EQ(reports.back(), std::make_tuple(TProgressStage::psEnding, 100, std::string("Loading...")));

    reports.clear();
    Bytes cut = TwoFrames();
    cut.resize(10);
    EXPECT_THROW(test::LoadGif(image, cut), GIFException);
    // A failing load still sends a closing psEnding report, with percent 0.
    EXPECT_EQ(reports.back(), std::make_tuple(TProgressStage::psEnding, 0, std::string("Loading...")));
}

TEST(GifImage, EmptyImage) {
    TGIFImage image;
    EXPECT_TRUE(image.GetEmpty());
    EXPECT_EQ(image.GetBitmap(), nullptr);
    EXPECT_EQ(image.Version(), gvUnknown);
    MemoryStream stream;
    // An empty image has no known version, so saving it is refused.
    EXPECT_EQ(ErrorOf([&] { image.SaveToStream(stream); }), "Unsupported GIF version");
}

TEST(GifImage, LogicalScreenSizeIsCheckedAgainstTheFrames) {
    TGIFImage image;
    test::LoadGif(image, TwoFrames());
    int changes = 0;
    image.OnChange = [&](GIFPersistent*) { ++changes; };
    // Setting the width to its current value raises no change event.
    image.SetWidth(3);
    EXPECT_EQ(changes, 0);
    // The second frame reaches x = 3 and the first frame is 2 rows high, so width 2 and height 1
    // are too small. The width keeps its value after the error.
    EXPECT_EQ(ErrorOf([&] { image.SetWidth(2); }), "Image width too small for contained frames");
    EXPECT_EQ(ErrorOf([&] { image.SetHeight(1); }), "Image height too small for contained frames");
    EXPECT_EQ(image.GetWidth(), 3);
    image.SetWidth(10);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(image.GetWidth(), 10);
}

TEST(GifImage, BitmapOfASmallerFrameZeroIsScreenSized) {
    const Bytes file =
        GifBuilder()
            .Header(4, 3, {0x000000, 0xFF0000})
            .Frame({.left = 1, .top = 1, .width = 2, .height = 1, .pixels = {1, 1}, .lzw = {.minCodeSize = 2}})
            .Trailer()
            .Build();
    TGIFImage image;
    test::LoadGif(image, file);
    // The bitmap covers the whole 4 by 3 screen. The frame's two red pixels are drawn at (1,1) and
    // (2,1), and the pixels around them use map index 0, black.
    gfx::Bitmap* bitmap = image.GetBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width(), 4);
    EXPECT_EQ(bitmap->height(), 3);
    EXPECT_EQ(bitmap->pixel(1, 1), gfx::clRed);
    EXPECT_EQ(bitmap->pixel(2, 1), gfx::clRed);
    EXPECT_EQ(bitmap->pixel(0, 1), gfx::clBlack);
    EXPECT_EQ(bitmap->pixel(1, 0), gfx::clBlack);
    // A second call returns the same cached bitmap.
    EXPECT_EQ(image.GetBitmap(), bitmap);
}

TEST(GifImage, NoColourTableAnywhereRaisesWhenThePaletteIsAsked) {
    const Bytes file = GifBuilder()
                           .Header(2, 1, {})
                           .Frame({.width = 2, .height = 1, .pixels = {1, 0}, .lzw = {.minCodeSize = 2}})
                           .Trailer()
                           .Build();
    TGIFImage image;
    test::LoadGif(image, file);
    EXPECT_EQ(ErrorOf([&] { image.GetPalette(); }), "No global or local color table defined");
    // The flag is cleared again even though GetPalette threw, so a later call is not treated as a
    // nested one.
    EXPECT_FALSE(image.InGetPalette);
}

TEST(GifImage, PaletteComesFromTheGlobalMapAndIsCached) {
    TGIFImage image;
    test::LoadGif(image, TwoFrames());
    const PaletteHandle palette = image.GetPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->size(), 4);
    EXPECT_EQ(palette->entry(2), (gfx::PaletteEntry{0, 0, 255, 4}));
    EXPECT_EQ(image.GetPalette(), palette);
    image.GlobalColorMap().Add(gfx::clWhite);
    // Changing the global map drops the cached palette, so a new one is built.
    EXPECT_NE(image.GetPalette(), palette);
}

TEST(GifImage, HeaderWritesItsBytesBack) {
    TGIFImage image;
    const Bytes file = TwoFrames();
    test::LoadGif(image, file);
    MemoryStream stream;
    image.Header.SaveToStream(stream);
    // 6 signature bytes, the 7-byte screen descriptor and the 4 * 3 map bytes add up to 25.
    ASSERT_EQ(stream.Bytes().size(), 13u + 12u);
    EXPECT_EQ(Bytes(stream.Bytes().begin(), stream.Bytes().begin() + 6), Bytes({'G', 'I', 'F', '8', '7', 'a'}));
    // File bytes 6 to 24, past the signature. Index 4 is file byte 10, the packed byte of the
    // screen descriptor, which is replaced with the value the writer computes.
    Bytes expected(file.begin() + 6, file.begin() + 25);
    expected[4] = 0x91;  // map present, colour resolution 1, 2 bits per pixel
    EXPECT_EQ(Bytes(stream.Bytes().begin() + 6, stream.Bytes().end()), expected);
}

TEST(GifImage, RegisteredAsAPictureFormat) {
    ASSERT_EQ(PictureFormats().size(), 1u);
    EXPECT_EQ(PictureFormats()[0].Extension, "GIF");
    EXPECT_EQ(PictureFormats()[0].Description, "GIF Image");
    EXPECT_TRUE(PictureFormats()[0].Create()->GetEmpty());
}

TEST(GifImage, FileLoadingReportsAMissingFile) {
    TGIFImage image;
    EXPECT_THROW(image.LoadFromFile(QStringLiteral("/nonexistent/folder/file.gif")), std::runtime_error);
}

TEST(GifImage, TheScreenOfAFileIsReadFromItsHeaderAlone) {
    const Bytes full = test::GifBuilder()
                           .Header(640, 480, std::vector<uint32_t>(256, 0x102030))
                           .Frame({.width = 2, .height = 1, .pixels = {1, 2}, .lzw = {.minCodeSize = 2}})
                           .Trailer()
                           .Build();
    Bytes offset{'x', 'x', 'x', 'x'};
    offset.insert(offset.end(), full.begin(), full.end());
    // Each case writes its bytes to the same file name; Truncate drops what the previous case
    // wrote.
    const struct {
        const char* name;
        Bytes bytes;
        int width, height;
    } cases[] = {
        {"a whole file with the largest colour table", full, 640, 480},
        {"its header and colour table alone", Bytes(full.begin(), full.begin() + 13 + 768), 640, 480},
        {"its signature four bytes in", offset, 640, 480},
        {"a colour table cut short", Bytes(full.begin(), full.begin() + 100), 0, 0},
        {"no signature", Bytes(800, 'G'), 0, 0},
        {"nothing", Bytes{}, 0, 0},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("screen.gif"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(c.bytes.data()), qint64(c.bytes.size()));
        file.close();
        const GIFScreen screen = ReadGIFScreen(path);
        EXPECT_EQ(screen.Width, c.width) << c.name;
        EXPECT_EQ(screen.Height, c.height) << c.name;
    }
    // A file that does not exist also gives width 0 rather than an error.
    EXPECT_EQ(ReadGIFScreen(dir.filePath(QStringLiteral("missing.gif"))).Width, 0);
}

}  // namespace
}  // namespace glimora
