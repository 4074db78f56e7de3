/*
 * Tests how the cross-shaped sign encoder turns a picture into red and green bit planes, and how
 * those planes are cut into picture frames and text slices, on the 48 × 48 and 96 × 96 crosses. A
 * plane is a run of rows of PlaneRowBytes bytes. EncodePicture writes only the first
 * PictureRowBytes bytes of each picture row and leaves the rest of the row as it was. Each test
 * sets the work area (Col, Trow), then calls SetBitMap, then EncodePicture, and only then reads a
 * frame with PictureFrame or TextSlice. The last suite runs PlaneFrameEncoder and checks its
 * frames and line bytes against the same plane packing.
 */
#include "editions/edition48.h"
#include "editions/edition96.h"
#include "imaging/frameEncoder.h"
#include "imaging/readCrossimage.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;

// A plane byte sits at row * kRow + byte. Bytes 0..9 of each of the 16 rows hold the picture, and
// later bytes hold text columns that TextSlice reads.
constexpr int kRow = 128;  // bytes of a plane row at 48 × 48

// The default black has no channel above the threshold, so the background lights nothing.
Bitmap Picture(int size, Color fill = gfx::clBlack) {
    Bitmap b(size, size);
    gfx::Canvas(b).fillRect(gfx::Rect{0, 0, size, size}, fill);
    return b;
}

class PictureEncoding : public ::testing::Test {
protected:
    // Setting the work area to 48 × 48 puts every pixel inside it. A smaller area reads dark past
    // its edges (see AWorkAreaSmallerThanTheCrossReadsDark).
    PictureEncoding() {
        encoder.Col = 48;
        encoder.Trow = 48;
    }
    TreadCrossimage encoder{kCross48};
};

// With an arm of 16, each row is 10 bytes: 2 for an arm (x 16..31) and 6 for the bar (x 0..47).
// The bit of a pixel is 7 − offset % 8. Pixels in the corners, outside the arms and the bar, are
// never read.
TEST_F(PictureEncoding, PixelsInEachArmAndTheBarGiveTheHandMadeFrame) {
    Bitmap picture = Picture(48);
    picture.setPixel(16, 0, gfx::clRed);                 // top arm, row 0, byte 0, bit 7
    picture.setPixel(31, 15, gfx::clLime);               // top arm, row 15, byte 1, bit 0
    picture.setPixel(21, 3, Color::fromRgb(33, 32, 0));  // top arm, row 3, byte 0, mask 0x04
    picture.setPixel(0, 16, gfx::clYellow);              // bar, row 0, byte 2, bit 7
    picture.setPixel(20, 20, gfx::clRed);                // bar, row 4, byte 4, mask 0x08
    picture.setPixel(5, 16, gfx::clBlue);                // blue lights nothing
    picture.setPixel(47, 31, gfx::clWhite);              // bar, row 15, byte 7, bit 0
    picture.setPixel(16, 32, gfx::clLime);               // bottom arm, row 0, byte 8, bit 7
    picture.setPixel(29, 47, gfx::clYellow);             // bottom arm, row 15, byte 9, mask 0x04
    picture.setPixel(0, 0, gfx::clWhite);                // corners are not LEDs
    picture.setPixel(47, 47, gfx::clWhite);
    picture.setPixel(40, 8, gfx::clWhite);

    // LedFrame holds 16 rows of 10 bytes per colour, at row * 10 + byte. Example: pixel (20, 20)
    // is bar row 4, so byte 2 + 20 / 8 = 4 and bit 7 − 4 = 3, giving mask 0x08.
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
    // memcmp checks the whole frame at once, and the loop then names each byte that differs.
    EXPECT_EQ(std::memcmp(&frame, &expected, sizeof(LedFrame)), 0);
    for (int i = 0; i < 160; ++i) {
        EXPECT_EQ(frame.Red[i], expected.Red[i]) << "red byte " << i;
        EXPECT_EQ(frame.Green[i], expected.Green[i]) << "green byte " << i;
    }
}

// A channel lights only when it is strictly above 32, so 32 stays dark, and blue is ignored even
// at 255. With a one-colour fill, every picture byte is 0xFF or 0x00.
TEST_F(PictureEncoding, ChannelsLightAbove32AndBlueNever) {
    const struct {
        Color colour;
        uint8_t red, green;
    } cases[] = {
        {Color::fromRgb(33, 32, 0), 0xFF, 0x00},
        {Color::fromRgb(32, 33, 0), 0x00, 0xFF},
        {Color::fromRgb(32, 32, 255), 0x00, 0x00},
        {gfx::clBlue, 0x00, 0x00},
        {gfx::clWhite, 0xFF, 0xFF},
        {Color::fromRgb(255, 0, 0), 0xFF, 0x00},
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

// Each pixel of the small picture fills a 2 × 2 block of the big one, and both are encoded with
// the 48 × 48 work area. The fixed seed makes the pattern the same on every run.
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
    // This check makes sure the pattern lit something, so the two frames cannot match only because
    // both are dark.
    EXPECT_NE(std::count(std::begin(fromSmall.Red), std::end(fromSmall.Red), 0), 160);
}

// Picture bytes are set on every call, even from an empty bitmap, but bytes past 9 in a row keep
// their values.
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

// The work area is 20 × 10, so pixels with x ≥ 20 or y ≥ 10 read as unlit. On row 0 of the top arm
// only x 16..19 lie inside it, which gives bits 7..4, or 0xF0.
TEST_F(PictureEncoding, AWorkAreaSmallerThanTheCrossReadsDark) {
    encoder.Col = 20;
    encoder.Trow = 10;
    encoder.SetBitMap(Picture(48, gfx::clWhite));
    encoder.EncodePicture();
    EXPECT_EQ(encoder.RedPlane()[0], 0xF0);              // top arm row 0: only x 16..19 exist
    EXPECT_EQ(encoder.RedPlane()[0 * kRow + 1], 0x00);   // x 24..31 past the work area
    EXPECT_EQ(encoder.RedPlane()[12 * kRow + 0], 0x00);  // y 12 past it
}

// Slice s takes byte columns 10s..10s+9 and stores them column by column at c * 16 + r. A column
// below zero or at or past ColumnCount gives 0. Example: ColumnCount 25 and slice 2 give columns
// 20..29, where 20..24 are copied and 25..29 are zero.
TEST(FrameSlices, SliceBytesRunColumnByColumnAndStopAtColumnCount) {
    TreadCrossimage encoder{kCross48};
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < kRow; ++c) {
            // Neither fill is ever zero (red is 1..250 and green is 56..255), so a zero in a slice
            // can only come from a column that was cleared.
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

    // PictureFrame reads the first 10 bytes of each row, at row * 10 + byte, whatever ColumnCount
    // is.
    const LedFrame picture = PictureFrame(encoder);
    for (int r = 0; r < 16; ++r)
        for (int b = 0; b < 10; ++b) ASSERT_EQ(picture.Red[r * 10 + b], encoder.RedPlane()[r * kRow + b]);

    // A 48 frame plane needs 16 × 10 = 160 bytes, so both packers refuse an output of 100.
    std::array<uint8_t, 100> wrongSize{};
    EXPECT_THROW(PackTextSlicePlane(encoder.RedPlane(), kCross48, 10, 0, wrongSize), std::invalid_argument);
    EXPECT_THROW(PackPicturePlane(encoder.RedPlane(), kCross48, wrongSize), std::invalid_argument);
}

// The 96 × 96 cross: rows of 256 bytes, 20 picture bytes in each of 32 rows, lit above 64.
class PictureEncoding96 : public ::testing::Test {
protected:
    // On the 96 cross the arm is 32, so a row is 4 + 12 + 4 = 20 bytes.
    static constexpr int kRow96 = 256;
    PictureEncoding96() {
        encoder.Col = 96;
        encoder.Trow = 96;
    }
    TreadCrossimage encoder{kCross96};
};

// Example: pixel (45, 10) is in the top arm at offset 13, so byte 1 and bit 7 − 5 = 2, giving mask
// 0x04. Pixels (80, 10) and (31, 70) lie beside the arms and stay unread.
TEST_F(PictureEncoding96, PixelsInEachArmAndTheBarGiveTheHandMadeFrame) {
    Bitmap picture = Picture(96);
    picture.setPixel(32, 0, gfx::clRed);                  // top arm, row 0, byte 0, bit 7
    picture.setPixel(63, 31, gfx::clLime);                // top arm, row 31, byte 3, bit 0
    picture.setPixel(45, 10, Color::fromRgb(65, 65, 0));  // top arm, row 10, byte 1, mask 0x04
    picture.setPixel(0, 32, gfx::clWhite);                // bar, row 0, byte 4, bit 7
    picture.setPixel(50, 40, gfx::clLime);                // bar, row 8, byte 10, mask 0x20
    picture.setPixel(41, 33, Color::fromRgb(65, 64, 0));  // bar, row 1, byte 9, mask 0x40, red only
    picture.setPixel(40, 33, Color::fromRgb(64, 64, 0));  // 64 stays dark
    picture.setPixel(10, 40, gfx::clBlue);                // blue lights nothing
    picture.setPixel(95, 63, gfx::clRed);                 // bar, row 31, byte 15, bit 0
    picture.setPixel(32, 64, gfx::clLime);                // bottom arm, row 0, byte 16, bit 7
    picture.setPixel(62, 95, gfx::clRed);                 // bottom arm, row 31, byte 19, mask 0x02
    picture.setPixel(0, 0, gfx::clWhite);                 // corners are not LEDs
    picture.setPixel(95, 95, gfx::clWhite);
    picture.setPixel(80, 10, gfx::clWhite);
    picture.setPixel(31, 70, gfx::clWhite);

    // LedFrame96 holds 32 rows of 20 bytes per colour, at row * 20 + byte. Example: pixel (62, 95)
    // is bottom-arm row 31 at offset 30, so byte 16 + 3 = 19 and bit 1, giving 0x02.
    LedFrame96 expected{};
    expected.Red[0 * 20 + 0] = 0x80;
    expected.Green[31 * 20 + 3] = 0x01;
    expected.Red[10 * 20 + 1] = 0x04;
    expected.Green[10 * 20 + 1] = 0x04;
    expected.Red[0 * 20 + 4] = 0x80;
    expected.Green[0 * 20 + 4] = 0x80;
    expected.Green[8 * 20 + 10] = 0x20;
    expected.Red[1 * 20 + 9] = 0x40;
    expected.Red[31 * 20 + 15] = 0x01;
    expected.Green[0 * 20 + 16] = 0x80;
    expected.Red[31 * 20 + 19] = 0x02;

    encoder.SetBitMap(picture);
    encoder.EncodePicture();
    const LedFrame96 frame = PictureFrame<LedFrame96>(encoder);
    for (int i = 0; i < 640; ++i) {
        EXPECT_EQ(frame.Red[i], expected.Red[i]) << "red row " << i / 20 << " byte " << i % 20;
        EXPECT_EQ(frame.Green[i], expected.Green[i]) << "green row " << i / 20 << " byte " << i % 20;
    }
    // The frame types follow the encoder's cross.
    EXPECT_THROW(PictureFrame<LedFrame>(encoder), std::invalid_argument);
    EXPECT_THROW(PictureFrame<LedFrame96>(TreadCrossimage(kCross48)), std::invalid_argument);
}

// The threshold doubles to 64, so (33, 33, 255), which would light red and green on the 48 cross,
// stays dark here.
TEST_F(PictureEncoding96, ChannelsLightAbove64) {
    const struct {
        Color colour;
        uint8_t red, green;
    } cases[] = {
        {Color::fromRgb(0, 64, 0), 0x00, 0x00},
        {Color::fromRgb(0, 65, 0), 0x00, 0xFF},
        {Color::fromRgb(65, 64, 0), 0xFF, 0x00},
        {Color::fromRgb(33, 33, 255), 0x00, 0x00},
        {gfx::clWhite, 0xFF, 0xFF},
    };
    for (const auto& c : cases) {
        encoder.SetBitMap(Picture(96, c.colour));
        encoder.EncodePicture();
        for (int r = 0; r < 32; ++r)
            for (int b = 0; b < 20; ++b) {
                ASSERT_EQ(encoder.RedPlane()[r * kRow96 + b], c.red) << std::hex << c.colour.value();
                ASSERT_EQ(encoder.GreenPlane()[r * kRow96 + b], c.green) << std::hex << c.colour.value();
            }
    }
}

// All 32 rows of 20 picture bytes are cleared, and bytes 20..255 of each row are left as they
// were.
TEST_F(PictureEncoding96, AnEmptyPictureClearsThePictureBytesOfAllRows) {
    encoder.SetBitMap(Picture(96, gfx::clWhite));
    encoder.EncodePicture();
    encoder.RedPlane()[31 * kRow96 + 20] = 0xAB;
    encoder.GreenPlane()[31 * kRow96 + 255] = 0xCD;
    encoder.SetBitMap(Bitmap());
    encoder.EncodePicture();
    for (int r = 0; r < 32; ++r)
        for (int b = 0; b < 20; ++b) {
            ASSERT_EQ(encoder.RedPlane()[r * kRow96 + b], 0) << r << "/" << b;
            ASSERT_EQ(encoder.GreenPlane()[r * kRow96 + b], 0) << r << "/" << b;
        }
    EXPECT_EQ(encoder.RedPlane()[31 * kRow96 + 20], 0xAB);
    EXPECT_EQ(encoder.GreenPlane()[31 * kRow96 + 255], 0xCD);
}

// Slices are stored at c * 32 + r and cover columns 20s..20s+19. Columns at or past
// min(ColumnCount, 128) give 0. Example: ColumnCount 200 and slice 6 give columns 120..139, of
// which only 120..127 are copied.
TEST(FrameSlices96, SlicesAreTwentyColumnsOfThirtyTwoRows) {
    TreadCrossimage encoder(kCross96);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 256; ++c) {
            encoder.RedPlane()[r * 256 + c] = uint8_t(1 + (r * 7 + c * 3) % 250);
            encoder.GreenPlane()[r * 256 + c] = uint8_t(255 - (r + c) % 200);
        }
    // 128 byte columns end inside slice 6; the row's bytes 128..255 are never read.
    for (const auto& [columnCount, slice] : {std::pair{50, 2}, {50, 0}, {50, 3}, {128, 6}, {200, 6}, {200, 7}}) {
        encoder.ColumnCount = columnCount;
        const LedFrame96 frame = TextSlice<LedFrame96>(encoder, slice);
        for (int c = 0; c < 20; ++c)
            for (int r = 0; r < 32; ++r) {
                const int column = 20 * slice + c;
                const bool inText = column < std::min(columnCount, 128);
                ASSERT_EQ(frame.Red[c * 32 + r], inText ? encoder.RedPlane()[r * 256 + column] : 0)
                    << columnCount << "/" << slice << " c" << c << " r" << r;
                ASSERT_EQ(frame.Green[c * 32 + r], inText ? encoder.GreenPlane()[r * 256 + column] : 0);
            }
    }
}

TEST(FrameEncoder, RefusesAGeometryThatDoesNotFit) {
    CrossGeometry bad = kCross48;
    // Construction checks the geometry before any picture is encoded.
    bad.PlaneRowBytes = 64;  // 128 strip columns would not fit
    EXPECT_THROW(TreadCrossimage{bad}, std::invalid_argument);
}

}  // namespace
}  // namespace glimora

namespace glimora {
namespace {

// The red/green and green signs' encoder behind the frame encoder interface: a frame is the
// red plane then the green one, as the plane encoder cuts it; the line takes both planes or,
// on the green signs, the green one alone.
struct WireCase {
    const char* Name;
    CrossGeometry Cross;
    // RedAndGreen sends the whole frame on the line, and GreenOnly sends only its green half.
    PlaneFrameEncoder::Wire Wire;
    // FrameBytes is both packed planes together: 2 × 160 on the 48 cross and 2 × 640 on the 96.
    int FrameBytes;
    // WireBytes is what goes out per frame: 320 for red and green on the 48 cross, and the
    // 640-byte green plane on the 96.
    int WireBytes;
};

class PlaneFrames : public ::testing::TestWithParam<WireCase> {};

TEST_P(PlaneFrames, PictureAndTextFramesAndTheirBytesOnTheLine) {
    const WireCase& c = GetParam();
    PlaneFrameEncoder encoder(c.Cross, c.Wire);
    ASSERT_EQ(encoder.FrameBytes(), c.FrameBytes);
    ASSERT_EQ(encoder.WireBytes(), c.WireBytes);

    // A red top arm and a green bar: the planes differ, so the line shows which went out.
    const int size = c.Cross.Size;
    const int arm = c.Cross.Arm;
    gfx::Bitmap picture(size, size);
    gfx::Canvas(picture).fillRect(gfx::Rect{arm, 0, 2 * arm, arm}, gfx::clRed);
    gfx::Canvas(picture).fillRect(gfx::Rect{0, arm, size, 2 * arm}, gfx::clLime);
    EXPECT_EQ(encoder.EncodePicture(picture, true), 1) << "no grey levels on these signs";
    std::vector<uint8_t> frame(size_t(encoder.FrameBytes()));
    encoder.PictureFrame(0, frame);

    // This encodes the same picture through the plane encoder directly, so the packed red and
    // green planes can be checked against the two halves of the frame.
    TreadCrossimage planes(c.Cross);
    planes.Col = planes.Trow = size;
    planes.SetBitMap(picture);
    planes.EncodePicture();
    const size_t plane = frame.size() / 2;
    std::vector<uint8_t> red(plane), green(plane);
    PackPicturePlane(planes.RedPlane(), c.Cross, red);
    PackPicturePlane(planes.GreenPlane(), c.Cross, green);
    EXPECT_TRUE(std::equal(red.begin(), red.end(), frame.begin()));
    EXPECT_TRUE(std::equal(green.begin(), green.end(), frame.begin() + ptrdiff_t(plane)));
    // Because the planes differ, a frame with its halves swapped would fail the checks above.
    EXPECT_NE(red, green);

    std::vector<uint8_t> wire(size_t(encoder.WireBytes()));
    encoder.WireFrame(frame, wire);
    // GreenOnly expects only the second half of the frame, the same bytes as the packed green
    // plane.
    const std::vector<uint8_t> expected = c.Wire == PlaneFrameEncoder::Wire::RedAndGreen ? frame : green;
    EXPECT_EQ(wire, expected);

    // A text of 30 byte columns: as many slices as a frame row holds columns.
    const int columns = encoder.EncodeText(QStringLiteral("Glimora glimora"), gfx::Font{}, 16);
    ASSERT_GT(columns, 0);
    // The slice count is the number of columns divided by the picture bytes per row, rounded up.
    // Example: 30 columns give 3 slices of 10 on the 48 cross and 2 slices of 20 on the 96.
    EXPECT_EQ(encoder.TextSlices(), (columns + c.Cross.PictureRowBytes() - 1) / c.Cross.PictureRowBytes());
    encoder.TextSlice(encoder.TextSlices() - 1, frame);
    // The picture gave a single frame, so index 1 is refused. A 3-byte frame, shorter than
    // FrameBytes, is refused by WireFrame.
    EXPECT_THROW(encoder.PictureFrame(1, frame), std::invalid_argument);
    std::vector<uint8_t> small(3);
    EXPECT_THROW(encoder.WireFrame(small, wire), std::invalid_argument);
}

// Each case is named by its Name field, so the test names end in Cross48 and Cross96.
INSTANTIATE_TEST_SUITE_P(
    Editions, PlaneFrames,
    ::testing::Values(WireCase{"Cross48", kCross48, PlaneFrameEncoder::Wire::RedAndGreen, 320, 320},
                      WireCase{"Cross96", kCross96, PlaneFrameEncoder::Wire::GreenOnly, 1280, 640}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace glimora
