// Bitmap access: pixel formats, the row reader and writer, and the masked copy.

#include <new>

#include "gif/GIFImage.h"

namespace glimora {

// Wraps the palette in a shared handle to a const palette, so every holder of the handle sees the
// same entries and none can change them through it.
PaletteHandle MakePaletteHandle(gfx::Palette palette) {
    return std::make_shared<const gfx::Palette>(std::move(palette));
}

// Rounds a row of count pixels up to a multiple of alignment bits and returns it in bytes; a
// non-positive alignment gives 0. Example: 10 pixels at 24 bits with alignment 32 give 240 + 31 =
// 271 bits, 271 / 32 * 32 = 256 bits, which is 32 bytes.
int64_t AlignedRowBytes(int64_t count, int bitsPerPixel, int alignment) {
    if (alignment <= 0) return 0;
    const int64_t bits = count * bitsPerPixel + alignment - 1;
    return bits / alignment * alignment / 8;
}

// Only the three bitmap formats below have a pixel format, and any other answers pfCustom; Rgb32
// storage is reported as pf24bit.
TPixelFormat PixelFormatOf(const gfx::Bitmap& bitmap) {
    switch (bitmap.format()) {
        case gfx::PixelFormat::Mask1:
            return TPixelFormat::pf1bit;
        case gfx::PixelFormat::Indexed8:
            return TPixelFormat::pf8bit;
        case gfx::PixelFormat::Rgb32:
            return TPixelFormat::pf24bit;
    }
    return TPixelFormat::pfCustom;
}

// pf4bit shares the 8-bit indexed storage, and every format other than pf1bit, pf4bit and pf8bit,
// pfCustom included, becomes Rgb32.
void SetPixelFormatOf(gfx::Bitmap& bitmap, TPixelFormat format) {
    switch (format) {
        case TPixelFormat::pf1bit:
            bitmap.setFormat(gfx::PixelFormat::Mask1);
            break;
        case TPixelFormat::pf4bit:
        case TPixelFormat::pf8bit:
            bitmap.setFormat(gfx::PixelFormat::Indexed8);
            break;
        default:
            bitmap.setFormat(gfx::PixelFormat::Rgb32);
            break;
    }
}

// The bitmap's format is set on construction, so the rows read through this reader already have
// the requested layout.
TDIBReader::TDIBReader(gfx::Bitmap& bitmap, TPixelFormat format) : TDIB(bitmap, format) {
    SetPixelFormatOf(bitmap, format);
}

uint8_t* TDIBReader::ScanLine(int row) { return Bitmap.scanLine(row).data(); }

TDIBWriter::TDIBWriter(gfx::Bitmap& bitmap, TPixelFormat format, int width, int height, PaletteHandle palette)
    : TDIB(bitmap, format), palette_(std::move(palette)), width_(width), height_(height) {
    if (format != TPixelFormat::pf8bit && format != TPixelFormat::pf24bit) RaiseGIFError("Unsupported PixelFormat");
    if (width <= 0 || height <= 0) RaiseGIFError("Invalid image dimensions");
}

// The built pixels reach the target bitmap only here, once ScanLine has built them; a writer never
// asked for a row leaves the target untouched.
TDIBWriter::~TDIBWriter() {
    if (pixels_) Bitmap = std::move(*pixels_);
}

// The first call builds the whole bitmap at the writer's size, and an allocation failure of either
// kind is reported as GIFOutOfMemory instead of a standard exception.
uint8_t* TDIBWriter::ScanLine(int row) {
    if (!pixels_) {
        try {
            auto pixels = std::make_unique<gfx::Bitmap>();
            if (PixelFormat == TPixelFormat::pf8bit) {
                pixels->setFormat(gfx::PixelFormat::Indexed8);
                // Entries past the palette show black, as a zeroed colour table would.
                if (palette_) pixels->setPalette(*palette_);
            }
            pixels->setSize(width_, height_);
            pixels_ = std::move(pixels);
        } catch (const std::bad_alloc&) {
            throw GIFOutOfMemory("Failed to allocate memory for GIF DIB");
        } catch (const std::length_error&) {
            throw GIFOutOfMemory("Failed to allocate memory for GIF DIB");
        }
    }
    if (!pixels_) RaiseGIFError("Image has no DIB");
    return pixels_->scanLine(row).data();
}

// Always answers true.
bool MaskedStretchCopy(gfx::Canvas& dest, int dx, int dy, int dw, int dh, const gfx::Bitmap& source, int sx, int sy,
                       int sw, int sh, const gfx::Bitmap& mask, int mx, int my) {
    const gfx::Rect destRect = gfx::Bounds(dx, dy, dw, dh);
    const gfx::Rect srcRect = gfx::Bounds(sx, sy, sw, sh);
    if (sw == dw && sh == dh)
        dest.maskedCopy(destRect, source, srcRect, mask, mx, my);
    else
        // Stretched, the mask is read at the source position.
        dest.maskedCopy(destRect, source, srcRect, mask, sx, sy);
    return true;
}

}  // namespace glimora
