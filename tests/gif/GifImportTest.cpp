// Picture import into frames and images, copies of images, and the clipboard.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "gif/GIFImage.h"
#include "gif/gifTestSupport.h"
#include "gif/gifWriteSupport.h"

namespace glimora {
namespace {

using test::Bytes;

// Maps each frame pixel through the frame's active map, in the same row-major order as
// BitmapColors. The two lists can then be compared with EXPECT_EQ.
std::vector<gfx::Color> FrameColors(TGIFSubImage& frame) {
    std::vector<gfx::Color> colors;
    for (size_t i = 0; i < frame.DataSize; ++i) colors.push_back(frame.ActiveColorMap().ColorOfPixel(frame.Data[i]));
    return colors;
}

std::vector<gfx::Color> BitmapColors(const gfx::Bitmap& bitmap) {
    std::vector<gfx::Color> colors;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) colors.push_back(bitmap.pixel(x, y));
    return colors;
}

TEST(GifImport, OneBitRowsGiveOnePixelPerBit) {
    gfx::Bitmap bits(10, 2, gfx::PixelFormat::Mask1);
    // A 10-pixel row takes two bytes, read from the high bit down. Row 0 gives 1,0,1,1,0,0,0,0
    // from the first byte and 0,1 from the top two bits of the second.
    bits.scanLine(0)[0] = 0b10110000;
    bits.scanLine(0)[1] = 0b01111111;  // only the first two bits are pixels
    bits.scanLine(1)[0] = 0b00000001;
    bits.scanLine(1)[1] = 0b10000000;
    TGIFImage image;
    image.Assign(bits);
    ASSERT_EQ(image.Images.Count(), 1);
    TGIFSubImage& frame = image.Images.Items(0);
    EXPECT_EQ(frame.Width(), 10);
    EXPECT_EQ(image.GetWidth(), 10);
    // The second row gives 0,0,0,0,0,0,0,1 from 0b00000001 and 1,0 from the top of 0b10000000.
    // Bits past the width are dropped.
    EXPECT_EQ(frame.Data, (Bytes{1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(frame.ColorMap.Count, 2);
    EXPECT_EQ(FrameColors(frame), BitmapColors(bits));
}

TEST(GifImport, IndexedBitmapsKeepTheirIndexesAndColours) {
    gfx::Bitmap indexed(5, 3, gfx::PixelFormat::Indexed8);
    indexed.setPalette(gfx::Palette(std::vector<gfx::Color>{gfx::clRed, gfx::clLime, gfx::clBlue}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) indexed.setPixelIndex(x, y, (x + y) % 3);
    // Pixel (4,2) is Data[2 * 5 + 4] = Data[14].
    indexed.setPixelIndex(4, 2, 6);  // past the palette: shown black
    TGIFImage image;
    image.Add(indexed);
    TGIFSubImage& frame = image.Images.Items(0);
    EXPECT_EQ(frame.Data[14], 6);
    // The map grows to 7 entries so index 6 stays valid. Its colour is black, matching how the
    // bitmap shows an index past its palette.
    EXPECT_EQ(frame.ColorMap.Count, 7);
    EXPECT_EQ(FrameColors(frame), BitmapColors(indexed));
    // It can be written, and giflib reads the same indexes.
    const Bytes file = test::SaveGif(image);
    // Writing the frame and decoding it with giflib must give back the same indexes.
    EXPECT_EQ(test::GiflibDecode(file).rasters.at(0), frame.Data);
}

TEST(GifImport, TrueColourFollowsTheReductionMethod) {
    gfx::Bitmap picture(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) picture.setPixel(x, y, gfx::Color::fromRgb(uint8_t(x * 16), uint8_t(y * 16), 77));

    TGIFImage cube;  // the default method: the 216-colour cube
    cube.Add(picture);
    TGIFSubImage& onCube = cube.Images.Items(0);
    EXPECT_EQ(onCube.ColorMap.Count, 216);
    for (int i = 0; i < 256; i += 17) {
        const gfx::Color c = onCube.ActiveColorMap().ColorOfPixel(onCube.Data[static_cast<size_t>(i)]);
        // On the cube every channel is a multiple of 51.
        EXPECT_EQ(c.red() % 51 + c.green() % 51 + c.blue() % 51, 0);
        const gfx::Color want = picture.pixel(i % 16, i / 16);
        // For example at i = 17, pixel (1,1) has red 16, and (16 + 3) / 51 * 51 = 0. At i = 51,
        // pixel (3,3) has red 48, which gives 51.
        EXPECT_EQ(c.red(), (want.red() + 3) / 51 * 51);
    }

    TGIFImage exact;  // method 0: the colours as they are
    exact.ReduceMethod = 0;
    exact.Add(picture);
    EXPECT_EQ(FrameColors(exact.Images.Items(0)), BitmapColors(picture));
    // All 256 pixels have different colours, so method 0 fills the map exactly.
    EXPECT_EQ(exact.Images.Items(0).ColorMap.Count, 256);

    gfx::Bitmap more(17, 16);  // a column of a 257th colour
    gfx::Canvas(more).draw(0, 0, picture);
    // The extra column makes 257 colours, one more than the map can hold.
    gfx::Canvas(more).fillRect({16, 0, 17, 16}, gfx::Color::fromRgb(1, 2, 3));
    std::vector<std::pair<TProgressStage, int>> reports;
    exact.OnProgress = [&](GIFPersistent*, TProgressStage stage, int percent, bool, const gfx::Rect&,
                           const std::string& message) {
        if (message == "Converting...") reports.emplace_back(stage, percent);
    };
    // The failed add leaves the frame count at 1. Its "Converting..." progress still closes with
    // psEnding at 0.
    EXPECT_EQ(test::ErrorOf([&] { exact.Add(more); }), "Color table overflow");
    EXPECT_EQ(exact.Images.Count(), 1);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), std::make_pair(TProgressStage::psStarting, 0));
    EXPECT_EQ(reports.back(), std::make_pair(TProgressStage::psEnding, 0));

    TGIFImage unknown;
    unknown.ReduceMethod = 10;
    EXPECT_EQ(test::ErrorOf([&] { unknown.Add(picture); }), "Invalid reduction method");
    // An unknown method is refused before any frame is added.
    EXPECT_TRUE(unknown.GetEmpty());
}

TEST(GifImport, AMaskMakesPixelsTransparentWhenTheMapHasRoom) {
    gfx::Bitmap indexed(4, 1, gfx::PixelFormat::Indexed8);
    indexed.setPalette(gfx::Palette(std::vector<gfx::Color>{gfx::clRed, gfx::clBlue}));
    for (int x = 0; x < 4; ++x) indexed.setPixelIndex(x, 0, x % 2);
    gfx::Bitmap mask(4, 1, gfx::PixelFormat::Mask1);
    mask.setPixelIndex(1, 0, 1);
    mask.setPixelIndex(2, 0, 1);

    TGIFImage image;
    image.Add(indexed, &mask);
    TGIFSubImage& frame = image.Images.Items(0);
    ASSERT_TRUE(frame.Transparent);
    ASSERT_NE(frame.GraphicControlExtension, nullptr);
    const uint8_t t = frame.TransparentIndex();
    // The two masked pixels, at x = 1 and x = 2, are given the transparent index. The unmasked
    // ones keep their colours.
    EXPECT_EQ(frame.Data[1], t);
    EXPECT_EQ(frame.Data[2], t);
    EXPECT_EQ(frame.ActiveColorMap().ColorOfPixel(frame.Data[0]), gfx::clRed);
    EXPECT_EQ(frame.ActiveColorMap().ColorOfPixel(frame.Data[3]), gfx::clBlue);
    // Drawn transparently, the target shows through there.
    gfx::Bitmap target(4, 1);
    gfx::Canvas canvas(target);
    canvas.fillRect({0, 0, 4, 1}, gfx::clLime);
    frame.Draw(canvas, {0, 0, 4, 1}, true, false);
    // Drawing with transparency leaves the lime fill showing where the frame is transparent.
    EXPECT_EQ(BitmapColors(target), (std::vector<gfx::Color>{gfx::clRed, gfx::clLime, gfx::clLime, gfx::clBlue}));

    // An empty mask changes nothing; a full colour map has no room for a transparent colour.
    gfx::Bitmap empty(4, 1, gfx::PixelFormat::Mask1);
    TGIFImage opaque;
    opaque.Add(indexed, &empty);
    EXPECT_FALSE(opaque.Images.Items(0).Transparent);
    // An all-zero mask adds no transparent colour, so the map keeps its two entries.
    EXPECT_EQ(opaque.Images.Items(0).ColorMap.Count, 2);

    gfx::Bitmap full(16, 16, gfx::PixelFormat::Indexed8);
    std::vector<gfx::Color> colors;
    for (int i = 0; i < 256; ++i) colors.push_back(gfx::Color::fromRgb(uint8_t(i), 0, 0));
    full.setPalette(gfx::Palette(colors));
    for (int i = 0; i < 256; ++i) full.setPixelIndex(i % 16, i / 16, i);
    gfx::Bitmap corner(16, 16, gfx::PixelFormat::Mask1);
    corner.setPixelIndex(0, 0, 1);
    TGIFImage crowded;
    crowded.Add(full, &corner);
    // With all 256 map entries in use there is no index left for transparency, so no graphic
    // control extension is added at all.
    EXPECT_FALSE(crowded.Images.Items(0).Transparent);
    EXPECT_EQ(crowded.Images.Items(0).GraphicControlExtension, nullptr);
}

TEST(GifImport, QtPicturesBringTheirTransparencyAndColours) {
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0));
    // Alpha 0 at (1,0) is Data[1]. The partial alpha 100 at (2,1), Data[1 * 3 + 2] = Data[5], is
    // also expected to become transparent.
    picture.setPixel(1, 0, qRgba(0, 0, 255, 0));
    picture.setPixel(2, 1, qRgba(0, 0, 255, 100));
    TGIFImage image;
    image.ReduceMethod = 0;
    image.Assign(picture);
    TGIFSubImage& frame = image.Images.Items(0);
    ASSERT_TRUE(frame.Transparent);
    EXPECT_EQ(frame.Data[1], frame.TransparentIndex());
    EXPECT_EQ(frame.Data[5], frame.TransparentIndex());
    EXPECT_EQ(frame.ActiveColorMap().ColorOfPixel(frame.Data[0]), gfx::clRed);

    QImage mono(9, 1, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    mono.fill(0);
    mono.setPixel(8, 0, 1);
    // A second Assign replaces the frame. In the 1-bit picture the ninth pixel, in the second
    // byte, takes colour table entry 1.
    image.Assign(mono);
    TGIFSubImage& two = image.Images.Items(0);
    EXPECT_EQ(two.ActiveColorMap().ColorOfPixel(two.Data[0]), gfx::clRed);
    EXPECT_EQ(two.ActiveColorMap().ColorOfPixel(two.Data[8]), gfx::clBlue);

    // Assigning a null QImage empties the image.
    image.Assign(QImage());
    EXPECT_TRUE(image.GetEmpty());
}

TEST(GifImport, FramesAndImagesAreCopied) {
    auto source = test::NewImage(4, 3, test::DistinctColours(4));
    TGIFSubImage& first = test::AddFrame(*source, 0, 0, 4, 3, Bytes{0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1});
    test::SetControl(first, 2, 30, 3);
    auto comment = std::make_unique<TGIFCommentExtension>(first);
    comment->Text = {"kept"};
    first.Extensions.Add(std::move(comment));
    test::AddFrame(*source, 1, 1, 2, 1, Bytes{1, 0}, {0x123456, 0x654321});
    // These settings are set on the source to check which of them Assign copies.
    source->PaintOptions = poTransparent;
    source->ReduceMethod = 3;
    source->ReduceBits = 3;
    source->FrameEncoding = 1;
    source->SpeedPercent = 50;
    int warnings = 0;
    source->WarningEvent = [&](GIFPersistent*, int, const std::string&) { ++warnings; };
    source->OnProgress = [](GIFPersistent*, TProgressStage, int, bool, const gfx::Rect&, const std::string&) {};

    TGIFImage copy;
    copy.Assign(source.get());
    // The source's FrameEncoding is set back to 0 so both images are saved the same way. The saved
    // files must then be byte-identical.
    source->FrameEncoding = 0;
    EXPECT_EQ(test::SaveGif(copy), test::SaveGif(*source));
    ASSERT_EQ(copy.Images.Count(), 2);
    TGIFSubImage& copied = copy.Images.Items(0);
    EXPECT_NE(&copied, &first);
    ASSERT_NE(copied.GraphicControlExtension, nullptr);
    // The copy owns its own extension objects instead of sharing the source's.
    EXPECT_NE(copied.GraphicControlExtension, first.GraphicControlExtension);
    EXPECT_TRUE(copied.Transparent);
    EXPECT_EQ(copied.GraphicControlExtension->Delay(), 30);
    EXPECT_EQ(copy.PaintOptions, poTransparent);
    EXPECT_EQ(copy.ReduceMethod, 3);
    // Not copied, and the events given for the copy are dropped afterwards.
    EXPECT_EQ(copy.ReduceBits, 8);
    EXPECT_EQ(copy.FrameEncoding, 0);
    EXPECT_EQ(copy.SpeedPercent, 100);
    EXPECT_FALSE(copy.WarningEvent);
    EXPECT_FALSE(copy.OnProgress);

    // Assigning an image to itself leaves its frames as they were.
    copy.Assign(&copy);
    EXPECT_EQ(copy.Images.Count(), 2);
    // Assigning from a null pointer clears the image.
    copy.Assign(static_cast<const TGIFImage*>(nullptr));
    EXPECT_TRUE(copy.GetEmpty());
}

TEST(GifClipboard, ImagesGoThroughTheClipboardAsGifAndAsPictures) {
    // Clipboard access needs a QGuiApplication, not just a core application.
    ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    auto image = test::NewImage(3, 2, test::DistinctColours(4));
    test::AddFrame(*image, 0, 0, 3, 2, Bytes{0, 1, 2, 3, 2, 1});
    test::SetControl(test::AddFrame(*image, 0, 0, 3, 2, Bytes{3, 3, 3, 0, 0, 0}), 1, 5);
    const Bytes file = test::SaveGif(*image);
    // Saving puts both the GIF bytes and a picture on the clipboard, as the two checks below
    // require.
    image->SaveToClipboardFormat();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat(GIFClipboardFormatName));
    EXPECT_TRUE(data->hasImage());

    TGIFImage fromGif;
    fromGif.LoadFromClipboardFormat(GIFClipboardFormatName);
    EXPECT_EQ(fromGif.Images.Count(), 2);
    // Loading from the GIF format gives back a file identical to the one saved.
    EXPECT_EQ(test::SaveGif(fromGif), file);

    TGIFImage fromPicture;
    // Method 0 keeps the colours of the picture exactly, so they can be compared with the first
    // frame's colours. Only one frame comes back through the picture format.
    fromPicture.ReduceMethod = 0;
    fromPicture.LoadFromClipboardFormat(BitmapClipboardFormatName);
    ASSERT_EQ(fromPicture.Images.Count(), 1);
    EXPECT_EQ(FrameColors(fromPicture.Images.Items(0)), FrameColors(image->Images.Items(0)));

    EXPECT_EQ(test::ErrorOf([&] { fromGif.LoadFromClipboardFormat("text/plain"); }), "Unsupported clipboard format");

    // An empty image puts nothing on the clipboard.
    QGuiApplication::clipboard()->clear();
    // An empty image leaves the GIF format off the clipboard, whether or not mime data is present
    // afterwards.
    TGIFImage().SaveToClipboardFormat();
    const QMimeData* after = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!after || !after->hasFormat(GIFClipboardFormatName));
}

}  // namespace
}  // namespace glimora
