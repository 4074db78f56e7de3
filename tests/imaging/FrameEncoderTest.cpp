#include "imaging/readCrossimage.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;

constexpr int kRow = 128;  // bytes of a plane row at 48 × 48

Bitmap Picture(int size, Color fill = gfx::clBlack) {
    Bitmap b(size, size);
    gfx::Canvas(b).fillRect(gfx::Rect{0, 0, size, size}, fill);
    return b;
}

class PictureEncoding : public ::testing::Test {
protected:
    PictureEncoding() {
        encoder.Col = 48;
        encoder.Trow = 48;
    }
    TreadCrossimage encoder;
};

TEST_F(PictureEncoding, PixelsInEachArmAndTheBarGiveTheHandMadeFrame) {
    Bitmap picture = Picture(48);
    picture.setPixel(16, 0, gfx::clRed);                    // top arm, row 0, byte 0, bit 7
    picture.setPixel(31, 15, gfx::clLime);                  // top arm, row 15, byte 1, bit 0
    picture.setPixel(21, 3, Color::fromRgb(33, 32, 0));     // top arm, row 3, byte 0, mask 0x04
    picture.setPixel(0, 16, gfx::clYellow);                 // bar, row 0, byte 2, bit 7
    picture.setPixel(20, 20, gfx::clRed);                   // bar, row 4, byte 4, mask 0x08
    picture.setPixel(5, 16, gfx::clBlue);                   // blue lights nothing
    picture.setPixel(47, 31, gfx::clWhite);                 // bar, row 15, byte 7, bit 0
    picture.setPixel(16, 32, gfx::clLime);                  // bottom arm, row 0, byte 8, bit 7
    picture.setPixel(29, 47, gfx::clYellow);                // bottom arm, row 15, byte 9, mask 0x04
    picture.setPixel(0, 0, gfx::clWhite);                   // corners are not LEDs
    picture.setPixel(47, 47, gfx::clWhite);
    picture.setPixel(40, 8, gfx::clWhite);

    LedFrame expected{};
    expected.Red[0 * 10 + 0] = 0x80;
    expected.Green[15 * 10 + 1] = 0x01;
    expected.Red[3 * 10 + 0] = 0x04;
    expected.Red[0 * 10 + 2] = 0x80;
    expected.Green[0 * 10 + 2] = 0x80;
    expected.Red[4 * 10 + 4] = 0x08;
    expected.Red[15 * 10 + 7] = 0x01;
    expected.Green[15 * 10 + 7] = 0x01;
    expected.Green[0 * 10 + 8] = 0x80;
    expected.Red[15 * 10 + 9] = 0x04;
    expected.Green[15 * 10 + 9] = 0x04;

    encoder.SetBitMap(picture);
    encoder.EncodePicture();
    const LedFrame frame = PictureFrame(encoder);
    EXPECT_EQ(std::memcmp(&frame, &expected, sizeof(LedFrame)), 0);
    for (int i = 0; i < 160; ++i) {
        EXPECT_EQ(frame.Red[i], expected.Red[i]) << "red byte " << i;
        EXPECT_EQ(frame.Green[i], expected.Green[i]) << "green byte " << i;
    }
}

TEST_F(PictureEncoding, ChannelsLightAbove32AndBlueNever) {
    const struct {
        Color colour;
        uint8_t red, green;
    } cases[] = {
        {Color::fromRgb(33, 32, 0), 0xFF, 0x00}, {Color::fromRgb(32, 33, 0), 0x00, 0xFF},
        {Color::fromRgb(32, 32, 255), 0x00, 0x00}, {gfx::clBlue, 0x00, 0x00},
        {gfx::clWhite, 0xFF, 0xFF},                {Color::fromRgb(255, 0, 0), 0xFF, 0x00},
    };
    for (const auto& c : cases) {
        encoder.SetBitMap(Picture(48, c.colour));
        encoder.EncodePicture();
        for (int r = 0; r < 16; ++r)
            for (int b = 0; b < 10; ++b) {
                ASSERT_EQ(encoder.RedPlane()[r * kRow + b], c.red) << std::hex << c.colour.value();
                ASSERT_EQ(encoder.GreenPlane()[r * kRow + b], c.green) << std::hex << c.colour.value();
            }
    }
}

TEST_F(PictureEncoding, ADoubledPictureEncodesLikeItsOriginal) {
    std::mt19937 random(7);
    const Color colours[] = {gfx::clBlack, gfx::clRed, gfx::clLime, gfx::clYellow, Color::fromRgb(33, 32, 9)};
    Bitmap small = Picture(48);
    Bitmap big = Picture(96);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const Color c = colours[random() % 5];
            small.setPixel(x, y, c);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) big.setPixel(2 * x + dx, 2 * y + dy, c);
        }
    encoder.SetBitMap(small);
    encoder.EncodePicture();
    const LedFrame fromSmall = PictureFrame(encoder);
    encoder.SetBitMap(big);
    encoder.EncodePicture();
    const LedFrame fromBig = PictureFrame(encoder);
    EXPECT_EQ(std::memcmp(&fromSmall, &fromBig, sizeof(LedFrame)), 0);
    EXPECT_NE(std::count(std::begin(fromSmall.Red), std::end(fromSmall.Red), 0), 160);
}

TEST_F(PictureEncoding, AnEmptyPictureGivesZerosAndLeavesTheRestOfTheRows) {
    encoder.SetBitMap(Picture(48, gfx::clWhite));
    encoder.EncodePicture();
    encoder.RedPlane()[3 * kRow + 10] = 0xAB;
    encoder.GreenPlane()[15 * kRow + 127] = 0xCD;
    encoder.SetBitMap(Bitmap());
    encoder.EncodePicture();
    for (int r = 0; r < 16; ++r)
        for (int b = 0; b < 10; ++b) {
            EXPECT_EQ(encoder.RedPlane()[r * kRow + b], 0);
            EXPECT_EQ(encoder.GreenPlane()[r * kRow + b], 0);
        }
    EXPECT_EQ(encoder.RedPlane()[3 * kRow + 10], 0xAB);
    EXPECT_EQ(encoder.GreenPlane()[15 * kRow + 127], 0xCD);
}

TEST_F(PictureEncoding, AWorkAreaSmallerThanTheCrossReadsDark) {
    encoder.Col = 20;
    encoder.Trow = 10;
    encoder.SetBitMap(Picture(48, gfx::clWhite));
    encoder.EncodePicture();
    EXPECT_EQ(encoder.RedPlane()[0], 0xF0);             // top arm row 0: only x 16..19 exist
    EXPECT_EQ(encoder.RedPlane()[0 * kRow + 1], 0x00);  // x 24..31 past the work area
    EXPECT_EQ(encoder.RedPlane()[12 * kRow + 0], 0x00); // y 12 past it
}

TEST(FrameSlices, SliceBytesRunColumnByColumnAndStopAtColumnCount) {
    TreadCrossimage encoder;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < kRow; ++c) {
            encoder.RedPlane()[r * kRow + c] = uint8_t(1 + (r * 7 + c * 3) % 250);
            encoder.GreenPlane()[r * kRow + c] = uint8_t(255 - (r + c) % 200);
        }
    const struct {
        int columnCount, slice;
    } cases[] = {{25, 0}, {25, 1}, {25, 2}, {25, 3}, {128, 12}, {128, 0}, {0, 0}, {6, -1}};
    for (const auto& t : cases) {
        encoder.ColumnCount = t.columnCount;
        const LedFrame frame = TextSlice(encoder, t.slice);
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 16; ++r) {
                const int column = 10 * t.slice + c;
                const bool inText = column >= 0 && column < t.columnCount;
                ASSERT_EQ(frame.Red[c * 16 + r], inText ? encoder.RedPlane()[r * kRow + column] : 0)
                    << t.columnCount << "/" << t.slice << " c" << c << " r" << r;
                ASSERT_EQ(frame.Green[c * 16 + r], inText ? encoder.GreenPlane()[r * kRow + column] : 0);
            }
    }

    const LedFrame picture = PictureFrame(encoder);
    for (int r = 0; r < 16; ++r)
        for (int b = 0; b < 10; ++b) ASSERT_EQ(picture.Red[r * 10 + b], encoder.RedPlane()[r * kRow + b]);

    std::array<uint8_t, 100> wrongSize{};
    EXPECT_THROW(PackTextSlicePlane(encoder.RedPlane(), kCross48, 10, 0, wrongSize), std::invalid_argument);
    EXPECT_THROW(PackPicturePlane(encoder.RedPlane(), kCross48, wrongSize), std::invalid_argument);
}

TEST(FrameEncoder, RefusesAGeometryThatDoesNotFit) {
    CrossGeometry bad = kCross48;
    bad.PlaneRowBytes = 64;  // 128 strip columns would not fit
    EXPECT_THROW(TreadCrossimage{bad}, std::invalid_argument);
}

}  // namespace
}  // namespace glimora
