// Colour lookups, the fixed palettes and the error-diffusion ditherers.

#include <algorithm>
#include <cstdlib>

#include "gif/GIFImage.h"

namespace glimora {
namespace {

// Keeps a pixel plus its diffused error within a byte: 250 + 12 gives 255, and 3 - 9 gives 0.
uint8_t Clamp8(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// Smallest bit count whose power of two reaches count, never below 1: 1 and 2 give 1, 3 gives 2,
// 256 gives 8, 257 gives 9. The 64-bit shift keeps the loop from overflowing on large counts.
int BitsForColors(int count) {
    if (count <= 0) return 0;
    int bits = 1;
    while ((int64_t(1) << bits) < count) ++bits;
    return bits;
}

// ----- Lookups

TFastColorLookup::TFastColorLookup(const gfx::Palette& palette)
    : TColorLookup(std::min(palette.size(), 256)), inverse_(32768, int16_t(-1)) {
    for (int i = 0; i < FColors; ++i) {
        entries_[static_cast<size_t>(i)] = palette.entry(i);
        const gfx::PaletteEntry& e = entries_[static_cast<size_t>(i)];
        // The key packs the top five bits of each channel, red in bits 0-4, green in 5-9 and blue
        // in 10-14: (200, 100, 50) gives 25 + 12 * 32 + 6 * 1024 = 6553. inverse_ has one slot per
        // key, 32768 in all, and -1 marks a slot with no answer yet.
        const int key = (e.red >> 3) | ((e.green >> 3) << 5) | ((e.blue >> 3) << 10);
        // The lowest index of a key wins.
        if (inverse_[static_cast<size_t>(key)] < 0) inverse_[static_cast<size_t>(key)] = static_cast<int16_t>(i);
    }
}

uint8_t TFastColorLookup::Nearest(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                  uint8_t& outBlue) {
    // Same key as the constructor; a slot filled here answers every later colour of its 8x8x8
    // bucket.
    const size_t key = static_cast<size_t>((red >> 3) | ((green >> 3) << 5) | ((blue >> 3) << 10));
    int index = inverse_[key];
    // A key with no palette entry of its own is answered by a linear search for the smallest sum
    // of channel differences; the strict comparison keeps the lowest index on ties, and the answer
    // is cached in the slot.
    if (index < 0) {
        int best = 0x7FFFFFFF;
        index = 0;
        for (int i = 0; i < FColors; ++i) {
            const gfx::PaletteEntry& e = entries_[static_cast<size_t>(i)];
            const int distance = std::abs(e.red - red) + std::abs(e.green - green) + std::abs(e.blue - blue);
            if (distance < best) {
                best = distance;
                index = i;
            }
        }
        inverse_[key] = static_cast<int16_t>(index);
    }
    const gfx::PaletteEntry& e = entries_[static_cast<size_t>(index)];
    outRed = e.red;
    outGreen = e.green;
    outBlue = e.blue;
    return static_cast<uint8_t>(index);
}

uint8_t TNetscapeColorLookup::Nearest(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                      uint8_t& outBlue) {
    // Each channel goes to one of six levels 51 apart; the +3 moves a value up from 48 on, so 48
    // maps to level 1 (51) and 47 to level 0. The index r * 36 + g * 6 + b is the entry's position
    // in NetscapeCubePalette, whose loops run red, green, blue.
    const int r = (red + 3) / 51, g = (green + 3) / 51, b = (blue + 3) / 51;
    outRed = static_cast<uint8_t>(r * 51);
    outGreen = static_cast<uint8_t>(g * 51);
    outBlue = static_cast<uint8_t>(b * 51);
    return static_cast<uint8_t>(r * 36 + g * 6 + b);
}

uint8_t TGrayScaleLookup::Nearest(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                  uint8_t& outBlue) {
    // The weights add up to 256, so the shift yields 0..255 and white stays 255; the grey level is
    // itself the index into GreyRampPalette.
    const uint8_t y = static_cast<uint8_t>((77 * red + 150 * green + 29 * blue) >> 8);
    outRed = outGreen = outBlue = y;
    return y;
}

uint8_t TMonochromeLookup::Nearest(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                   uint8_t& outBlue) {
    // Same weighted sum: above 127 * 256 the pixel is white, index 1, otherwise black, index 0,
    // the order of BlackWhitePalette.
    if (77 * red + 150 * green + 29 * blue > 0x7F00) {
        outRed = outGreen = outBlue = 255;
        return 1;
    }
    outRed = outGreen = outBlue = 0;
    return 0;
}

// ----- Dither engine

TDitherEngine::TDitherEngine(int width, TColorLookup& lookup) : FLookup(lookup), FWidth(width) {}

// Every mapped pixel advances the column in the current scan direction, so FColumn stays in step
// with the pixels the caller has passed.
uint8_t TDitherEngine::MapNearest(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                  uint8_t& outBlue) {
    const uint8_t index = FLookup.Nearest(red, green, blue, outRed, outGreen, outBlue);
    FColumn += FDirection;
    return index;
}

uint8_t TDitherEngine::MapPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                uint8_t& outBlue) {
    return MapNearest(red, green, blue, outRed, outGreen, outBlue);
}

// Rows alternate direction: the next row starts at the end where this one finished, at column 0
// going right or FWidth - 1 going left.
void TDitherEngine::NextRow() {
    FDirection = -FDirection;
    FColumn = FDirection > 0 ? 0 : FWidth - 1;
}

// Passes over a pixel without mapping it, so the column still matches the caller's position.
void TDitherEngine::StepColumn() { FColumn += FDirection; }

// ----- Floyd–Steinberg: 7/16 ahead, and 3/16, 5/16 and 1/16 on the next row, the next row's
// share gathered in running sums so that one error row per channel is enough.

TFloydSteinbergDitherer::TFloydSteinbergDitherer(int width, TColorLookup& lookup) : TDitherEngine(width, lookup) {
    // The two cells beyond the width leave room for shares written one cell past either end of a
    // row.
    for (auto& row : errors_) row.assign(static_cast<size_t>(std::max(width, 0)) + 2, 0);
}

uint8_t TFloydSteinbergDitherer::MapPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                          uint8_t& outBlue) {
    const size_t cell = static_cast<size_t>(cell_);
    const std::array<uint8_t, 3> in{red, green, blue};
    std::array<uint8_t, 3> value{};
    // The stored sums are in sixteenths, and adding 8 before dividing rounds them: 24 sixteenths
    // give (24 + 8) / 16 = 2.
    for (size_t c = 0; c < 3; ++c) value[c] = Clamp8(in[c] + (errors_[c][cell] + carried_[c] + 8) / 16);
    std::array<uint8_t, 3> out{};
    const uint8_t index = MapNearest(value[0], value[1], value[2], out[0], out[1], out[2]);
    for (size_t c = 0; c < 3; ++c) {
        const int e = value[c] - out[c];
        if (e != 0) {
            // For a pixel with an error, its cell is rewritten with 3/16 of that error plus the
            // 5/16 and 1/16 shares kept from the two pixels before it; the cell's old value was
            // consumed just above, so one array serves both rows. carried_ hands the 7/16 share to
            // the next pixel.
            errors_[c][cell] = belowPrev_[c] + 3 * e;
            belowPrev_[c] = below_[c] + 5 * e;
            below_[c] = e;
            carried_[c] = 7 * e;
        } else {
            carried_[c] = 0;
        }
    }
    cell_ += FDirection;
    outRed = out[0];
    outGreen = out[1];
    outBlue = out[2];
    return index;
}

// The share still held in belowPrev_ goes into the cell past the row's last pixel, and the running
// sums are cleared so no error runs from the end of one row into the start of the next.
void TFloydSteinbergDitherer::NextRow() {
    const size_t cell = static_cast<size_t>(cell_);
    for (size_t c = 0; c < 3; ++c) {
        errors_[c][cell] = belowPrev_[c];
        carried_[c] = below_[c] = belowPrev_[c] = 0;
    }
    TDitherEngine::NextRow();
    cell_ = FDirection > 0 ? 0 : FWidth + 1;
}

void TFloydSteinbergDitherer::StepColumn() {
    TDitherEngine::StepColumn();
    cell_ += FDirection;
}

// ----- Kernels of several rows

namespace {

// weights[row][offset + 3], offsets counted in the scan direction.
constexpr DitherKernel kStucki{42, 2, 3, {{{0, 0, 0, 0, 8, 4, 0}, {0, 2, 4, 8, 4, 2, 0}, {0, 1, 2, 4, 2, 1, 0}, {}}}};
// Fields are divisor, margin (the furthest sideways reach), row count and weights; the divisor
// equals the sum of the weights, here 8 + 17 + 7 = 32, and Stucki's is 12 + 20 + 10 = 42.
constexpr DitherKernel kSierra{32, 2, 3, {{{0, 0, 0, 0, 5, 3, 0}, {0, 2, 4, 5, 4, 2, 0}, {0, 0, 2, 3, 2, 0, 0}, {}}}};
constexpr DitherKernel kJaJuNi{48, 2, 3, {{{0, 0, 0, 0, 7, 5, 0}, {0, 3, 5, 7, 5, 3, 0}, {0, 1, 3, 5, 3, 1, 0}, {}}}};
constexpr DitherKernel kSteveArche{
    200,
    3,
    4,
    {{{0, 0, 0, 0, 0, 32, 0}, {12, 0, 26, 0, 30, 0, 16}, {0, 12, 0, 26, 0, 12, 0}, {5, 0, 12, 0, 12, 0, 5}}}};
// Only the current row and the next take error, so rows is 2 and the last two weight rows stay
// empty.
constexpr DitherKernel kBurkes{32, 2, 2, {{{0, 0, 0, 0, 8, 4, 0}, {0, 2, 4, 8, 4, 2, 0}, {}, {}}}};

}  // namespace

TKernelDitherer::TKernelDitherer(int width, TColorLookup& lookup, const DitherKernel& kernel)
    : TDitherEngine(width, lookup), kernel_(kernel) {
    // Each side gets margin cells, so a weight up to margin pixels from the first or last pixel
    // still lands inside the row.
    const size_t cells = static_cast<size_t>(std::max(width, 0)) + 2 * static_cast<size_t>(kernel.margin);
    for (auto& channel : rows_) channel.assign(static_cast<size_t>(kernel.rows), std::vector<int32_t>(cells, 0));
    cell_ = FirstCell();
}

// The start cell: the left edge going right or the right edge going left, both shifted by the
// margin.
int TKernelDitherer::FirstCell() const { return kernel_.margin + (FDirection > 0 ? 0 : FWidth - 1); }

uint8_t TKernelDitherer::MapPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                  uint8_t& outBlue) {
    const std::array<uint8_t, 3> in{red, green, blue};
    std::array<uint8_t, 3> value{};
    for (size_t c = 0; c < 3; ++c)
        value[c] = Clamp8(in[c] + (rows_[c][0][static_cast<size_t>(cell_)] + kernel_.divisor / 2) / kernel_.divisor);
    std::array<uint8_t, 3> out{};
    const uint8_t index = MapNearest(value[0], value[1], value[2], out[0], out[1], out[2]);
    for (size_t c = 0; c < 3; ++c) {
        const int e = value[c] - out[c];
        if (e == 0) continue;
        // Offsets are multiplied by the direction, so on a leftward row the kernel is mirrored and
        // its forward weights still fall on pixels not yet mapped.
        for (int r = 0; r < kernel_.rows; ++r)
            for (int o = -3; o <= 3; ++o) {
                const int w = kernel_.weights[static_cast<size_t>(r)][static_cast<size_t>(o + 3)];
                if (w != 0) rows_[c][static_cast<size_t>(r)][static_cast<size_t>(cell_ + o * FDirection)] += w * e;
            }
    }
    cell_ += FDirection;
    outRed = out[0];
    outGreen = out[1];
    outBlue = out[2];
    return index;
}

// Row 1, which has gathered error for the coming row, becomes row 0 and is read next.
void TKernelDitherer::NextRow() {
    for (auto& channel : rows_) {
        std::fill(channel[0].begin(), channel[0].end(), 0);
        // The finished row is reused as the new last row.
        std::rotate(channel.begin(), channel.begin() + 1, channel.end());
    }
    TDitherEngine::NextRow();
    cell_ = FirstCell();
}

void TKernelDitherer::StepColumn() {
    TDitherEngine::StepColumn();
    cell_ += FDirection;
}

TStuckiDitherer::TStuckiDitherer(int width, TColorLookup& lookup) : T5by3Ditherer(width, lookup, kStucki) {}
TSierraDitherer::TSierraDitherer(int width, TColorLookup& lookup) : T5by3Ditherer(width, lookup, kSierra) {}
TJaJuNiDitherer::TJaJuNiDitherer(int width, TColorLookup& lookup) : T5by3Ditherer(width, lookup, kJaJuNi) {}
// This kernel reaches three pixels to either side and spans four rows, the current one included,
// hence margin 3.
TSteveArcheDitherer::TSteveArcheDitherer(int width, TColorLookup& lookup)
    : TKernelDitherer(width, lookup, kSteveArche) {}
TBurkesDitherer::TBurkesDitherer(int width, TColorLookup& lookup) : TKernelDitherer(width, lookup, kBurkes) {}

// ----- Palettes

const std::array<gfx::PaletteEntry, 20>& SystemStaticColors() {
    static const std::array<gfx::PaletteEntry, 20> colors{{
        {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
        {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
        {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
        {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
    }};
    return colors;
}

// 216 entries with levels 0, 51, ..., 255, entry r * 36 + g * 6 + b, the index
// TNetscapeColorLookup returns.
PaletteHandle NetscapeCubePalette() {
    gfx::Palette palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) palette.add({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0});
    return MakePaletteHandle(std::move(palette));
}

PaletteHandle GreyRampPalette() {
    gfx::Palette palette;
    // Entry i is grey level i, the index TGrayScaleLookup returns.
    for (int i = 0; i < 256; ++i) palette.add({uint8_t(i), uint8_t(i), uint8_t(i), 4});
    return MakePaletteHandle(std::move(palette));
}

PaletteHandle BlackWhitePalette() {
    gfx::Palette palette;
    // Black first and white second, matching TMonochromeLookup's 0 and 1.
    palette.add({0, 0, 0, 4});
    palette.add({255, 255, 255, 4});
    return MakePaletteHandle(std::move(palette));
}

PaletteHandle FourGreyPalette() {
    gfx::Palette palette;
    for (uint8_t grey : {0, 128, 192, 255}) palette.add({grey, grey, grey, 4});
    return MakePaletteHandle(std::move(palette));
}

// True-colour screens have no palette of their own; their halftone palette is the 20 static
// colours around the 216-colour cube and a ramp of 20 greys.
PaletteHandle ScreenHalftonePalette() {
    const auto& statics = SystemStaticColors();
    gfx::Palette palette;
    // The first ten static colours, the cube, 20 greys, then the last ten static colours: 10 + 216
    // + 20 + 10 = 256 entries.
    for (int i = 0; i < 10; ++i) palette.add(statics[static_cast<size_t>(i)]);
    const PaletteHandle cube = NetscapeCubePalette();
    for (const gfx::PaletteEntry& e : cube->entries()) palette.add(e);
    for (int i = 1; i <= 20; ++i) {
        // Greys run from 1 * 255 / 21 = 12 to 20 * 255 / 21 = 242, leaving out black and white,
        // which the cube already holds.
        const uint8_t grey = static_cast<uint8_t>(i * 255 / 21);
        palette.add({grey, grey, grey, 0});
    }
    for (int i = 10; i < 20; ++i) palette.add(statics[static_cast<size_t>(i)]);
    return MakePaletteHandle(std::move(palette));
}

}  // namespace glimora
