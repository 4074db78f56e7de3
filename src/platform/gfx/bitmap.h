#pragma once
// Bitmaps that own their pixels in one of three formats.

#include "platform/gfx/color.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

namespace glimora::gfx {

enum class PixelFormat {
    Mask1,     // 1 bit per pixel, bit 7 of each byte the leftmost pixel; 0 black, 1 white
    Indexed8,  // 1 byte per pixel indexing a 256-entry colour table (entries past the palette black)
    Rgb32,     // 4 bytes per pixel, a Qt 0xFFRRGGBB value (QImage::Format_RGB32)
};

// A picture with its own pixels. Copies are deep. Rows are stored top-down, each padded to a
// multiple of 4 bytes. A new bitmap, and the new area of a grown one, is all zero: black for
// Mask1 and Rgb32, index 0 for Indexed8.
class Bitmap {
public:
    // Largest width or height, and largest pixel buffer, that a bitmap accepts.
    static constexpr int kMaxDimension = 32768;
    static constexpr size_t kMaxBytes = size_t(1) << 30;

    // An empty (0 × 0) RGB bitmap.
    Bitmap() = default;
    // A black bitmap; sizes as for setSize().
    Bitmap(int width, int height, PixelFormat format = PixelFormat::Rgb32);
    // A bitmap holding a copy of the image: 1-bit images become Mask1 (white = 1), 8-bit indexed
    // images Indexed8 with their colour table, everything else Rgb32 (alpha dropped). A null
    // image gives an empty bitmap.
    static Bitmap fromImage(const QImage& image);

    int width() const { return width_; }
    int height() const { return height_; }
    // True when the bitmap has no pixel (width or height 0).
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    PixelFormat format() const { return format_; }

    // Resizes; the pixels that both sizes share are kept, new ones are zero. A negative size
    // throws std::invalid_argument, a size past kMaxDimension or kMaxBytes std::length_error
    // (the bitmap is then unchanged).
    void setSize(int width, int height);
    // Converts the pixels. To Rgb32 exactly; to Indexed8 each colour becomes the nearest entry of
    // palette() (a Mask1 bitmap's palette is black and white); to Mask1 each colour becomes the
    // nearer of black and white.
    void setFormat(PixelFormat format);
    // Makes the bitmap empty, keeping its format and palette.
    void clear() { setSize(0, 0); }

    // The colour table: for Indexed8 and Rgb32 the one set with setPalette(), for Mask1 always
    // black and white.
    Palette palette() const;
    // Sets the colour table. Pixels keep their indices; entries past the palette show black.
    void setPalette(const Palette& palette);

    // Bytes from one row to the next.
    int bytesPerLine() const { return stride_; }
    // Bytes of a row that hold pixels: (width + 7) / 8, width or 4 × width.
    int rowBytes() const;
    // The bytes of a row; a row outside 0..height-1 throws std::out_of_range
    // "Scan line index out of range".
    std::span<uint8_t> scanLine(int row);
    std::span<const uint8_t> scanLine(int row) const;
    // A row of an Rgb32 bitmap as 0xFFRRGGBB values; checks the row as scanLine() and throws
    // std::logic_error for the other formats. Writers must keep the top byte 0xFF.
    std::span<uint32_t> rgbLine(int row);
    std::span<const uint32_t> rgbLine(int row) const;
    // Start of the pixel buffer (height × bytesPerLine() bytes); null when empty.
    uint8_t* bits();
    const uint8_t* bits() const;

    // The colour shown at (x, y); clNone outside the bitmap.
    Color pixel(int x, int y) const;
    // Sets (x, y) to a colour (Indexed8: the nearest palette entry; Mask1: the nearer of black
    // and white); does nothing outside the bitmap.
    void setPixel(int x, int y, Color color);
    // The stored index at (x, y) of a Mask1 (0 or 1) or Indexed8 bitmap; -1 for Rgb32 and
    // outside the bitmap.
    int pixelIndex(int x, int y) const;
    // Stores an index at (x, y) of a Mask1 (bit 0 of the index) or Indexed8 bitmap; does nothing
    // for Rgb32 and outside the bitmap.
    void setPixelIndex(int x, int y, int index);
    // Sets every pixel to zero (black, or index 0).
    void zero();

    // A QImage over this bitmap's pixels, for display: no copy is made, so it is valid only while
    // the bitmap is neither changed in size or format nor destroyed. A Qt paint into the view
    // detaches it and never reaches the bitmap.
    QImage view() const;
    // A QImage holding its own copy of the pixels.
    QImage toImage() const;

    // Same size, format, pixel bytes and (for Indexed8) palette.
    friend bool operator==(const Bitmap& a, const Bitmap& b);

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::Rgb32;
    int stride_ = 0;
    Palette palette_;
    // Words, so that Rgb32 rows may be read as uint32_t without breaking aliasing rules.
    std::vector<uint32_t> words_;
};

}  // namespace glimora::gfx
