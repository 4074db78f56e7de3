/*
 * Turns a picture or a text line into 24 bit planes (three colours of eight each) held in one
 * zeroed vector, and packs frames from them. Callers set BitMap, Gray, Col and Trow, or Txt, Font
 * and Txtoffpos, and then call EncodePicture or EncodeText. Both draw into WorkBitmap and walk it
 * eight pixels at a time. Each octet's plane bytes go to Store, which writes the same byte
 * position in all 24 planes. PictureFrame and TextSlice then read the planes back through
 * GreyPlanes.
 */
#include "editions/colour/greyEncoder.h"

#include <stdexcept>

#include "imaging/readCrossimage.h"

namespace glimora {
namespace {

// The default font name, as the code-page-936 bytes CB CE CC E5 spell it.
const QString kDefaultFontName = QString::fromUtf8("\xE5\xAE\x8B\xE4\xBD\x93");

using PlaneBits = std::array<std::array<uint8_t, TreadCrossimageRgb::kBitPlanes>, TreadCrossimageRgb::kColours>;

// The order red, green, blue matches the colour indices 0, 1, 2 that select the planes.
std::array<int, 3> Channels(QRgb pixel) { return {qRed(pixel), qGreen(pixel), qBlue(pixel)}; }

// The bytes of the eight bit planes for eight horizontally adjacent intensities: plane b holds
// bit 7 − b of intensity k at mask 0x80 >> k. That is the 8 × 8 bit matrix of the intensities,
// one per row, transposed, which three swaps of bit blocks do at once.
std::array<uint8_t, 8> PlaneBytes(const std::array<uint8_t, 8>& intensities) {
    uint64_t x = 0;
    // After eight shifts the first intensity sits in the top byte, so row k of the bit matrix is
    // intensity k.
    for (const uint8_t v : intensities) x = (x << 8) | v;
    // First swap: single bits across the diagonal of each 2 × 2 block.
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    // Second swap: 2-bit pairs across each 4 × 4 block.
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    // Third swap: 4-bit nibbles across the whole 8 × 8 matrix, which completes the transpose.
    // Example: eight intensities of 0x80 end as plane 0 = 0xFF and planes 1..7 = 0, while
    // intensity 0 alone at 0x80 gives plane 0 = 0x80.
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    std::array<uint8_t, 8> planes;
    // Plane b is byte 7 − b of x, so plane 0 comes from the top byte, the most significant
    // intensity bits.
    for (int b = 0; b < 8; ++b) planes[static_cast<size_t>(b)] = static_cast<uint8_t>(x >> (8 * (7 - b)));
    return planes;
}

}  // namespace

// The signs' own curve, kept as it is, with its lone 1 at channel value 10.
// clang-format off
constexpr std::array<uint8_t, 256> GreyCurve = {
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   1,   0,   0,   0,   0,   0,  // 0..15
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 16..31
      1,   1,   1,   1,   2,   2,   2,   2,   3,   3,   3,   4,   4,   4,   5,   5,  // 32..47
      5,   6,   6,   7,   7,   8,   9,  10,  11,  12,  13,  14,  15,  16,  17,  18,  // 48..63
     19,  20,  21,  22,  23,  24,  24,  25,  26,  27,  28,  30,  31,  32,  33,  34,  // 64..79
     35,  36,  38,  39,  40,  41,  43,  44,  45,  47,  48,  50,  51,  53,  54,  56,  // 80..95
     58,  59,  61,  63,  64,  66,  68,  70,  71,  73,  75,  77,  79,  81,  83,  85,  // 96..111
     87,  89,  91,  93,  96,  98, 100, 102, 104, 107, 109, 112, 114, 117, 119, 121,  // 112..127
    124, 126, 128, 130, 131, 133, 134, 136, 138, 139, 141, 142, 144, 145, 147, 148,  // 128..143
    150, 151, 153, 154, 156, 157, 159, 160, 162, 163, 164, 166, 167, 169, 170, 171,  // 144..159
    173, 174, 176, 177, 178, 180, 181, 182, 184, 185, 186, 187, 189, 190, 191, 193,  // 160..175
    194, 195, 196, 198, 199, 200, 201, 202, 203, 205, 206, 207, 208, 209, 210, 211,  // 176..191
    212, 213, 214, 216, 217, 218, 219, 220, 221, 222, 223, 224, 224, 225, 226, 227,  // 192..207
    228, 229, 230, 231, 232, 233, 233, 234, 235, 236, 237, 237, 238, 239, 240, 241,  // 208..223
    241, 242, 243, 243, 244, 244, 245, 246, 246, 247, 247, 248, 248, 249, 249, 250,  // 224..239
    250, 251, 251, 252, 252, 252, 252, 253, 253, 253, 254, 254, 254, 254, 254, 255,  // 240..255
};
// clang-format on

TreadCrossimageRgb::TreadCrossimageRgb() {
    // One block holds every plane, with plane c × 8 + b at offset (c × 8 + b) × PlaneSize().
    // Starting at zero means bytes no encoding writes read as dark.
    planes_.assign(kColours * kBitPlanes * PlaneSize(), 0);
    // This default font stays in force until EncodeText is reached through a frame encoder, which
    // assigns its own Font first.
    Font.name = kDefaultFontName;
    Font.setSize(12);
}

size_t TreadCrossimageRgb::PlaneOffset(int colour, int bitPlane) const {
    if (colour < 0 || colour >= kColours || bitPlane < 0 || bitPlane >= kBitPlanes)
        throw std::out_of_range("No such colour bit plane");
    // Example: green (1) and bit plane 3 give plane 11, at offset 11 × PlaneSize(). The check
    // above is what makes PictureFrame throw std::out_of_range for a bit plane outside 0..7.
    return static_cast<size_t>(colour * kBitPlanes + bitPlane) * PlaneSize();
}

std::span<uint8_t> TreadCrossimageRgb::GreyPlanes(int colour, int bitPlane) {
    // Both overloads go through PlaneOffset, so a bad index throws before any span is formed.
    return std::span(planes_).subspan(PlaneOffset(colour, bitPlane), PlaneSize());
}

std::span<const uint8_t> TreadCrossimageRgb::GreyPlanes(int colour, int bitPlane) const {
    return std::span(planes_).subspan(PlaneOffset(colour, bitPlane), PlaneSize());
}

void TreadCrossimageRgb::Store(int row, int byte, const PlaneBits& bits) {
    // The same row-and-byte offset applies inside every plane, since all planes share one layout
    // with PlaneRowBytes per row.
    const size_t at = static_cast<size_t>(row) * kCrossRgb.PlaneRowBytes + static_cast<size_t>(byte);
    for (int c = 0; c < kColours; ++c)
        for (int b = 0; b < kBitPlanes; ++b)
            planes_[static_cast<size_t>(c * kBitPlanes + b) * PlaneSize() + at] = bits[c][b];
}

void TreadCrossimageRgb::EncodePicture() {
    // Stretches BitMap into a Col × Trow WorkBitmap, which the walk then samples.
    StretchIntoWork(WorkBitmap, Col, Trow, BitMap);
    const bool grey = Gray != 0;
    // The walk calls this once per row and picture byte, passing the eight pixels that byte
    // covers, leftmost first.
    WalkCrossPicture(kCrossRgb, WorkBitmap, [this, grey](int row, int byte, const PixelOctet& octet) {
        // Without grey mode a lit channel is the intensity 0x80: bit plane 0 alone.
        std::array<std::array<uint8_t, 8>, kColours> intensities{};
        // intensities starts at zero, so outside grey mode a channel under kPictureThreshold stays
        // dark.
        for (size_t k = 0; k < 8; ++k) {
            const std::array<int, 3> channels = Channels(octet[k]);
            for (size_t c = 0; c < kColours; ++c) {
                // In grey mode a channel value indexes GreyCurve, and the bits of that entry
                // spread over the eight planes. Otherwise a value of 64 gives 0x80 and lights
                // plane 0 only, while 63 gives nothing.
                if (grey)
                    intensities[c][k] = GreyCurve[static_cast<size_t>(channels[c])];
                else if (channels[c] >= kPictureThreshold)
                    intensities[c][k] = 0x80;
            }
        }
        PlaneBits bits;
        for (size_t c = 0; c < kColours; ++c) bits[c] = PlaneBytes(intensities[c]);
        // Every plane is written at this byte, so without grey mode planes 1..7 are cleared
        // wherever the picture lies.
        Store(row, byte, bits);
    });
}

void TreadCrossimageRgb::EncodeText() {
    // DrawTextStrip returns the byte columns drawn; this count bounds the walk below and later
    // TextSlice.
    ColumnCount = DrawTextStrip(WorkBitmap, kCrossRgb, Font, Txt, Txtoffpos, Col);
    const int threshold = kCrossRgb.Threshold;
    WalkTextStrip(kCrossRgb, WorkBitmap, ColumnCount, [this, threshold](int row, int column, const PixelOctet& octet) {
        // Zeroed so that planes 1..7 are cleared in the text columns and only plane 0 receives
        // bits.
        PlaneBits bits{};
        for (int c = 0; c < kColours; ++c)
            bits[c][0] = OctetByte(octet, [c, threshold](QRgb p) { return Channels(p)[c] > threshold; });
        Store(row, column, bits);
    });
}

LedFrameRgb PictureFrame(const TreadCrossimageRgb& encoder, int bitPlane) {
    LedFrameRgb frame;
    // Each colour's plane b is packed into its own 160-byte third of the frame. GreyPlanes throws
    // for b outside 0..7.
    PackPicturePlane(encoder.GreyPlanes(0, bitPlane), encoder.Geometry(), frame.Red);
    PackPicturePlane(encoder.GreyPlanes(1, bitPlane), encoder.Geometry(), frame.Green);
    PackPicturePlane(encoder.GreyPlanes(2, bitPlane), encoder.Geometry(), frame.Blue);
    return frame;
}

LedFrameRgb TextSlice(const TreadCrossimageRgb& encoder, int slice) {
    LedFrameRgb frame;
    const int columns = encoder.ColumnCount;
    // Text always comes from bit plane 0, since EncodeText sets bits in no other plane.
    PackTextSlicePlane(encoder.GreyPlanes(0, 0), encoder.Geometry(), columns, slice, frame.Red);
    PackTextSlicePlane(encoder.GreyPlanes(1, 0), encoder.Geometry(), columns, slice, frame.Green);
    PackTextSlicePlane(encoder.GreyPlanes(2, 0), encoder.Geometry(), columns, slice, frame.Blue);
    return frame;
}

}  // namespace glimora
