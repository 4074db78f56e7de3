/*
 * These tests cover TreadCrossimageRgb, which encodes a 48 × 48 picture or a text line into 3
 * colours × 8 bit planes. Each plane is 16 rows with a stride of kRow bytes. Without grey mode a
 * picture lights plane 0 for each channel of 64 or more. In grey mode, GreyCurve[channel] is
 * spread over the planes, with plane b holding bit 7 − b. PictureFrame packs the first 10 bytes of
 * each row of one plane into the 160-byte arrays of a LedFrameRgb. Text goes to plane 0 only, up
 * to 128 columns, and TextSlice reads it out ten columns at a time.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <cstring>
#include <set>
#include <stdexcept>

#include "editions/colour/greyEncoder.h"

namespace glimora {
namespace {

using gfx::Bitmap;
using gfx::Color;

// Every plane row is 128 bytes apart. A picture uses bytes 0..9 of a row, and text uses up to all
// 128 columns.
constexpr int kRow = 128;
constexpr int kColours = TreadCrossimageRgb::kColours;
constexpr int kPlanes = TreadCrossimageRgb::kBitPlanes;
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Bitmap Picture(int size, Color fill) {
    Bitmap b(size, size);
    gfx::Canvas(b).fillRect(gfx::Rect{0, 0, size, size}, fill);
    return b;
}

// Colour index 0 is red, 1 green and 2 blue, the same order GreyPlanes uses.
Color WithChannel(int colour, uint8_t value) {
    return Color::fromRgb(colour == 0 ? value : 0, colour == 1 ? value : 0, colour == 2 ? value : 0);
}

// FillPlanes presets all 2048 bytes (16 × 128) of each of the 24 planes, so a test can see which
// bytes encoding rewrote.
void FillPlanes(TreadCrossimageRgb& encoder, uint8_t value) {
    for (int c = 0; c < kColours; ++c)
        for (int b = 0; b < kPlanes; ++b) std::memset(encoder.GreyPlanes(c, b).data(), value, 16 * kRow);
}

class ColourPictureEncoding : public ::testing::Test {
protected:
    ColourPictureEncoding() { encoder.Col = encoder.Trow = 48; }

    // Every picture byte of bit plane b of colour c holds `expected`.
    void ExpectPicturePlane(int c, int b, uint8_t expected) {
        // Only bytes 0..9 of each row belong to the picture, and 16 rows × 80 bits gives the 1280
        // LEDs of the cross.
        for (int r = 0; r < 16; ++r)
            for (int byte = 0; byte < 10; ++byte)
                ASSERT_EQ(encoder.GreyPlanes(c, b)[r * kRow + byte], expected)
                    << "colour " << c << " plane " << b << " row " << r << " byte " << byte;
    }

    TreadCrossimageRgb encoder;
};

// The threshold is 64. For example, (64, 63, 200) lights plane 0 of red and blue but not green,
// and 33 everywhere lights nothing.
TEST_F(ColourPictureEncoding, WithoutGreyAChannelOf64LightsPlaneZeroOnly) {
    const struct {
        Color colour;
        bool red, green, blue;
    } cases[] = {
        {Color::fromRgb(64, 63, 200), true, false, true},
        {Color::fromRgb(63, 64, 63), false, true, false},
        {Color::fromRgb(255, 255, 255), true, true, true},
        {Color::fromRgb(33, 33, 33), false, false, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::to_string(t.colour.value()));
        // The 0xA5 preset proves that planes 1..7 are cleared, not just left as they were.
        FillPlanes(encoder, 0xA5);
        encoder.SetBitMap(Picture(48, t.colour));
        encoder.EncodePicture();
        const bool lit[3] = {t.red, t.green, t.blue};
        for (int c = 0; c < kColours; ++c) {
            ExpectPicturePlane(c, 0, lit[c] ? 0xFF : 0x00);
            for (int b = 1; b < kPlanes; ++b) ExpectPicturePlane(c, b, 0x00);
        }
    }
}

TEST(GreyCurve, HoldsTheSignsCurve) {
    // One value from every sixteen, and the lone 1 at 10.
    const std::pair<int, int> pinned[] = {
        {10, 1},    {11, 0},    {20, 0},    {31, 0},    {36, 2},    {50, 6},    {64, 19},
        {91, 50},   {100, 64},  {121, 107}, {128, 124}, {150, 159}, {170, 186}, {180, 199},
        {204, 224}, {215, 234}, {230, 245}, {246, 252}, {255, 255},
    };
    for (const auto& [channel, value] : pinned) EXPECT_EQ(GreyCurve[channel], value) << channel;
    // Apart from entry 10 it never falls.
    for (int v = 12; v < 256; ++v) EXPECT_GE(GreyCurve[v], GreyCurve[v - 1]) << v;
}

// The curve value sets plane 7 − bit. For example, 64 gives curve 19, bits 4, 1 and 0, which are
// planes 3, 6 and 7.
TEST_F(ColourPictureEncoding, GreyModeSpreadsTheCurveOverTheEightPlanes) {
    const struct {
        uint8_t channel;
        std::set<int> planes;
    } cases[] = {
        {128, {1, 2, 3, 4, 5}},  // curve 124 = 0111 1100
        {255, {0, 1, 2, 3, 4, 5, 6, 7}},
        {31, {}},
        {10, {7}},        // curve 1
        {64, {3, 6, 7}},  // curve 19 = 0001 0011
    };
    encoder.Gray = 1;
    for (const auto& t : cases)
        for (int c = 0; c < kColours; ++c) {
            SCOPED_TRACE("channel " + std::to_string(t.channel) + " colour " + std::to_string(c));
            FillPlanes(encoder, 0x5A);
            encoder.SetBitMap(Picture(48, WithChannel(c, t.channel)));
            encoder.EncodePicture();
            // Only colour c may light, and the other two colours must be cleared despite the 0x5A
            // preset.
            for (int other = 0; other < kColours; ++other)
                for (int b = 0; b < kPlanes; ++b)
                    ExpectPicturePlane(other, b, other == c && t.planes.count(b) ? 0xFF : 0x00);
        }
    // Any value but 0 is grey mode.
    encoder.Gray = 200;
    // Green 10 gives curve 1, so only plane 7 of green lights.
    encoder.SetBitMap(Picture(48, WithChannel(1, 10)));
    encoder.EncodePicture();
    ExpectPicturePlane(1, 7, 0xFF);
}

TEST_F(ColourPictureEncoding, AnEmptyPictureDarkensThePictureBytesOfAll24Planes) {
    encoder.Gray = 1;
    // The white picture is encoded first, so the planes are lit before the empty bitmap is
    // encoded.
    encoder.SetBitMap(Picture(48, gfx::clWhite));
    encoder.EncodePicture();
    FillPlanes(encoder, 0xFF);
    encoder.SetBitMap(Bitmap());
    encoder.EncodePicture();
    for (int c = 0; c < kColours; ++c)
        for (int b = 0; b < kPlanes; ++b) {
            ExpectPicturePlane(c, b, 0x00);
            // The rest of the rows is left as it was.
            for (int r = 0; r < 16; ++r) ASSERT_EQ(encoder.GreyPlanes(c, b)[r * kRow + 10], 0xFF);
        }
    // GreyPlanes accepts colours 0..2 and planes 0..7, and anything else throws std::out_of_range.
    EXPECT_THROW(encoder.GreyPlanes(3, 0), std::out_of_range);
    EXPECT_THROW(encoder.GreyPlanes(0, 8), std::out_of_range);
    EXPECT_THROW(encoder.GreyPlanes(-1, 0), std::out_of_range);
}

// A LED lit in each arm and in the bar, each in its own colour and level, found in the frames.
TEST_F(ColourPictureEncoding, FramesCarryEachLedAtItsByteBitColourAndPlane) {
    struct Led {
        int x, y;
        Color colour;
        int offset;    // byte of a frame plane: row × 10 + byte
        uint8_t mask;  // its bit
        bool red, green, blue;
        std::set<int> greyPlanes;  // the frames it lights in grey mode
        bool plainLit;             // and without grey mode
    };
    // Bytes 0–1 are the top arm (x 16..31), 2–7 the bar (x 0..47) and 8–9 the bottom arm, with bit
    // 7 the leftmost. For example, bar x 40 gives byte 2 + 40 / 8 = 7, bit 0x80.
    const Led leds[] = {
        // Top arm, row 5, byte 0, pixel 4: red 128 (curve 124).
        {20, 5, Color::fromRgb(128, 0, 0), 5 * 10 + 0, 0x08, true, false, false, {1, 2, 3, 4, 5}, true},
        // Bar, y 20 = row 4, x 40 = byte 7, pixel 0: green 64 (curve 19).
        {40, 20, Color::fromRgb(0, 64, 0), 4 * 10 + 7, 0x80, false, true, false, {3, 6, 7}, true},
        // Bottom arm, y 47 = row 15, x 31 = byte 9, pixel 7: blue 255.
        {31, 47, Color::fromRgb(0, 0, 255), 15 * 10 + 9, 0x01, false, false, true, {0, 1, 2, 3, 4, 5, 6, 7}, true},
        // Bar, y 31 = row 15, x 3 = byte 2, pixel 3: grey 10 (curve 1), dark without grey mode.
        {3, 31, Color::fromRgb(10, 10, 10), 15 * 10 + 2, 0x10, true, true, true, {7}, false},
    };
    Bitmap picture = Picture(48, gfx::clBlack);
    for (const Led& led : leds) picture.setPixel(led.x, led.y, led.colour);
    // Expected holds only the four LEDs, so the white corner must appear in no frame.
    picture.setPixel(0, 0, gfx::clWhite);  // a corner is no LED
    encoder.SetBitMap(picture);

    for (const bool grey : {false, true}) {
        encoder.Gray = grey ? 1 : 0;
        encoder.EncodePicture();
        for (int b = 0; b < kPlanes; ++b) {
            SCOPED_TRACE((grey ? "grey, frame " : "plain, frame ") + std::to_string(b));
            // Value-initialising expected makes every bit not set below expected to be 0.
            LedFrameRgb expected{};
            for (const Led& led : leds) {
                // In plain mode only frame 0 lights, and only for LEDs with a channel of 64 or
                // more. Grey 10 stays dark.
                const bool lit = grey ? led.greyPlanes.count(b) > 0 : (b == 0 && led.plainLit);
                if (!lit) continue;
                if (led.red) expected.Red[led.offset] |= led.mask;
                if (led.green) expected.Green[led.offset] |= led.mask;
                if (led.blue) expected.Blue[led.offset] |= led.mask;
            }
            const LedFrameRgb frame = PictureFrame(encoder, b);
            for (int i = 0; i < 160; ++i) {
                ASSERT_EQ(frame.Red[i], expected.Red[i]) << "red byte " << i;
                ASSERT_EQ(frame.Green[i], expected.Green[i]) << "green byte " << i;
                ASSERT_EQ(frame.Blue[i], expected.Blue[i]) << "blue byte " << i;
            }
        }
    }
    // Frames exist for planes 0..7 only.
    EXPECT_THROW(PictureFrame(encoder, 8), std::out_of_range);
}

class ColourTextEncoding : public ::testing::Test {
protected:
    void SetUp() override {
        // The static makes the font register once, however many tests use the fixture.
        static const int id = QFontDatabase::addApplicationFont(kDejaVuSans);
        ASSERT_GE(id, 0) << kDejaVuSans;
        encoder.Col = encoder.Trow = 48;
        encoder.Txtoffpos = 16;
        encoder.Font.name = QFontDatabase::applicationFontFamilies(id).value(0);
        encoder.Font.height = -16;
    }

    // Set bits of bit plane b of colour c over the text's columns.
    int Bits(int c, int b) const {
        int bits = 0;
        for (int r = 0; r < 16; ++r)
            for (int col = 0; col < encoder.ColumnCount; ++col)
                bits += std::popcount(encoder.GreyPlanes(c, b)[r * kRow + col]);
        return bits;
    }

    TreadCrossimageRgb encoder;
};

TEST_F(ColourTextEncoding, TextLightsPlaneZeroAbove32AndClearsTheOtherPlanes) {
    encoder.Txt = QStringLiteral("RGB 123");
    const struct {
        Color colour;
        bool red, green, blue;
    } cases[] = {
        {Color(0x00FFFF), true, true, false},
        {Color::fromRgb(33, 32, 255), true, false, true},
        {Color::fromRgb(32, 200, 32), false, true, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::to_string(t.colour.value()));
        FillPlanes(encoder, 0xFF);
        encoder.Gray = 1;  // no grey levels for text
        encoder.Font.color = t.colour;
        encoder.EncodeText();
        ASSERT_GT(encoder.ColumnCount, 6);
        const bool lit[3] = {t.red, t.green, t.blue};
        int litBits = -1;
        for (int c = 0; c < kColours; ++c) {
            EXPECT_EQ(Bits(c, 0) > 0, lit[c]) << "colour " << c;
            if (lit[c]) {
                // Every lit colour carries the same glyph mask, so their bit counts must be equal.
                if (litBits >= 0) {
                    EXPECT_EQ(Bits(c, 0), litBits);
                }
                litBits = Bits(c, 0);
            }
            for (int b = 1; b < kPlanes; ++b) EXPECT_EQ(Bits(c, b), 0) << "colour " << c << " plane " << b;
            // Columns past the text keep what they held.
            for (int r = 0; r < 16; ++r) ASSERT_EQ(encoder.GreyPlanes(c, 3)[r * kRow + encoder.ColumnCount], 0xFF);
        }
        // Slices come from plane 0, column by column.
        const LedFrameRgb slice = TextSlice(encoder, 0);
        for (int col = 0; col < 10; ++col)
            for (int r = 0; r < 16; ++r) {
                ASSERT_EQ(slice.Red[col * 16 + r], encoder.GreyPlanes(0, 0)[r * kRow + col]);
                ASSERT_EQ(slice.Green[col * 16 + r], encoder.GreyPlanes(1, 0)[r * kRow + col]);
                ASSERT_EQ(slice.Blue[col * 16 + r], encoder.GreyPlanes(2, 0)[r * kRow + col]);
            }
    }
}

TEST_F(ColourTextEncoding, AnOverlongTextStopsAt128Columns) {
    FillPlanes(encoder, 0xFF);
    // 200 wide glyphs at height 32 need far more than 128 columns.
    encoder.Txt = QString(200, QLatin1Char('W'));
    encoder.Font.height = -32;
    encoder.Font.color = gfx::clWhite;
    encoder.EncodeText();
    EXPECT_EQ(encoder.ColumnCount, 128);
    // Column 127, the last one written, falls at slice column 7. Columns 128 and 129 lie past
    // ColumnCount and come out zero.
    const LedFrameRgb last = TextSlice(encoder, 12);  // columns 120..129
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(last.Blue[7 * 16 + r], encoder.GreyPlanes(2, 0)[r * kRow + 127]);
        EXPECT_EQ(last.Blue[8 * 16 + r], 0);
        EXPECT_EQ(last.Red[9 * 16 + r], 0);
    }
}

}  // namespace
}  // namespace glimora
