/*
 * Implements Bitmap over a buffer of 32-bit words, so every row starts on a 4-byte boundary
 * whatever the format. setSize is the only place that allocates: it checks the limits, keeps the
 * overlap of old and new pixels and fills the rest. fromImage and setFormat build a fresh 0 × 0
 * bitmap, size it through setSize and then fill its rows. Pixel access addresses bytes as row ×
 * stride plus the offset that the format gives. Rgb32 words keep their top byte at 0xFF, so
 * growing and zero() fill with opaque black rather than with zero words.
 */
#include "platform/gfx/bitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace glimora::gfx {
namespace {

// Bytes of pixel data in one row, without padding; for width 10 this is 2 for Mask1, 10 for
// Indexed8 and 40 for Rgb32.
int RowBytesOf(int width, PixelFormat format) {
    switch (format) {
        case PixelFormat::Mask1:
            return (width + 7) / 8;
        case PixelFormat::Indexed8:
            return width;
        case PixelFormat::Rgb32:
            return width * 4;
    }
    return 0;
}

// Rounds the row bytes up to a multiple of 4: Mask1 width 10 gives (2 + 3) & ~3 = 4, and Indexed8
// width 5 gives 8.
int StrideOf(int width, PixelFormat format) { return (RowBytesOf(width, format) + 3) & ~3; }

// Nearer of black (0) and white (1) by the sum of channel differences.
int MaskBitOf(Color c) { return c.red() + c.green() + c.blue() > 382 ? 1 : 0; }

constexpr QRgb kOpaqueBlack = 0xFF000000u;

}  // namespace

// format_ is set before setSize because the stride depends on it; width_ and height_ start at 0,
// so setSize always allocates here.
Bitmap::Bitmap(int width, int height, PixelFormat format) : format_(format) { setSize(width, height); }

Bitmap Bitmap::fromImage(const QImage& image) {
    Bitmap result;
    if (image.isNull()) return result;
    // Both bit orders are accepted; converting to Format_Mono puts the leftmost pixel in bit 7, as
    // Mask1 stores it.
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
        const QImage mono = image.convertToFormat(QImage::Format_Mono);
        result.format_ = PixelFormat::Mask1;
        result.setSize(mono.width(), mono.height());
        const QList<QRgb> table = mono.colorTable();
        // A bit value with no table entry counts as black.
        auto whiteness = [&](int i) { return i < table.size() ? MaskBitOf(Color::fromQRgb(table[i])) : 0; };
        const int zero = whiteness(0);
        // A one-entry table leaves index 1 undefined, so it is taken as white.
        const int one = table.size() > 1 ? whiteness(1) : 1;
        for (int y = 0; y < mono.height(); ++y) {
            const uchar* in = mono.constScanLine(y);
            uint8_t* out = result.scanLine(y).data();
            const int bytes = result.rowBytes();
            // Example: a table of (white, black) gives zero = 1 and one = 0, so each output byte
            // is ~in and the picture is inverted into Mask1's 1 = white. Only rowBytes() bytes are
            // written, so bits past the width in the last byte may come out 1; operator== ignores
            // them.
            for (int b = 0; b < bytes; ++b) {
                // Index bits map to 0 or 1 by the whiteness of their table colour.
                const uint8_t ones = one ? in[b] : 0;
                const uint8_t zeros = zero ? static_cast<uint8_t>(~in[b]) : 0;
                out[b] = ones | zeros;
            }
        }
        return result;
    }
    if (image.format() == QImage::Format_Indexed8) {
        result.format_ = PixelFormat::Indexed8;
        result.setSize(image.width(), image.height());
        Palette palette;
        const QList<QRgb> table = image.colorTable();
        // Table entries past Palette::kMaxEntries are dropped; the pixel indices are copied
        // unchanged.
        for (qsizetype i = 0; i < table.size() && i < Palette::kMaxEntries; ++i)
            palette.add(PaletteEntry{static_cast<uint8_t>(qRed(table[i])), static_cast<uint8_t>(qGreen(table[i])),
                                     static_cast<uint8_t>(qBlue(table[i])), 0});
        result.palette_ = palette;
        // Copied row by row because QImage rows and Bitmap rows may be padded differently.
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(result.scanLine(y).data(), image.constScanLine(y), static_cast<size_t>(image.width()));
        return result;
    }
    // Every other format, those with alpha included, goes through RGB32.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    result.format_ = PixelFormat::Rgb32;
    result.setSize(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::span<uint32_t> out = result.rgbLine(y);
        // ORing in 0xFF000000 keeps the rule that each Rgb32 word has its top byte at 0xFF.
        for (int x = 0; x < rgb.width(); ++x) out[static_cast<size_t>(x)] = in[x] | 0xFF000000u;
    }
    return result;
}

void Bitmap::setSize(int width, int height) {
    // All checks come before any change, so a throw leaves the bitmap as it was.
    if (width < 0 || height < 0) throw std::invalid_argument("Negative bitmap size");
    if (width > kMaxDimension || height > kMaxDimension) throw std::length_error("Bitmap too large");
    // Every empty bitmap becomes 0 × 0 with no buffer; 5 × 0, for example, is stored as 0 × 0.
    if (width == 0 || height == 0) width = height = 0;
    const int stride = StrideOf(width, format_);
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    // Catches sizes whose dimensions pass but whose total does not: Rgb32 32768 × 32768 needs
    // 131072 × 32768 bytes = 4 GiB, which is over the 1 GiB limit.
    if (bytes > kMaxBytes) throw std::length_error("Bitmap too large");
    // An unchanged size keeps the buffer and its pixels as they are.
    if (width == width_ && height == height_) return;

    // Zero bytes are black in Rgb32 only once the alpha byte is set, so grow into opaque black.
    const uint32_t fillWord = format_ == PixelFormat::Rgb32 ? kOpaqueBlack : 0;
    // bytes is a multiple of 4 because the stride is, so the words cover the buffer exactly.
    std::vector<uint32_t> words(bytes / 4, fillWord);
    // Only the shared rows and pixel bytes are copied; Rgb32 10 × 10 resized to 20 × 5 copies 5
    // rows of 40 bytes each.
    const int keepRows = std::min(height, height_);
    const int keepBytes = std::min(RowBytesOf(width, format_), RowBytesOf(width_, format_));
    for (int y = 0; y < keepRows; ++y) {
        uint8_t* to = reinterpret_cast<uint8_t*>(words.data()) + static_cast<size_t>(y) * stride;
        const uint8_t* from = reinterpret_cast<const uint8_t*>(words_.data()) + static_cast<size_t>(y) * stride_;
        std::memcpy(to, from, static_cast<size_t>(keepBytes));
        // Pixels of a Mask1 byte beyond the old width must come out black, not stale.
        if (format_ == PixelFormat::Mask1 && width > width_ && (width_ % 8) != 0)
            to[width_ / 8] &= static_cast<uint8_t>(0xFF00 >> (width_ % 8));
    }
    // The new buffer replaces the old one only after the copy, which freed the old buffer.
    words_ = std::move(words);
    width_ = width;
    height_ = height;
    stride_ = stride;
}

// Builds a converted bitmap of the same size and moves it over this one. Mask1 to Indexed8 copies
// the 0/1 indices directly; they match the black and white palette that palette() gives for Mask1.
// Every other pair goes through colours, so Indexed8 targets take the nearest entry.
void Bitmap::setFormat(PixelFormat format) {
    if (format == format_) return;
    Bitmap converted;
    converted.format_ = format;
    // A Mask1 target stores an empty palette, since palette() never reads it for Mask1.
    converted.palette_ = format == PixelFormat::Mask1 ? Palette() : palette();
    converted.setSize(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (format_ == PixelFormat::Mask1 && format == PixelFormat::Indexed8)
                converted.setPixelIndex(x, y, pixelIndex(x, y));
            else
                converted.setPixel(x, y, pixel(x, y));
        }
    }
    *this = std::move(converted);
}

Palette Bitmap::palette() const {
    // For Mask1 a fresh two-entry table is built on each call, and the stored palette_ is ignored.
    if (format_ == PixelFormat::Mask1) {
        const Color bw[] = {clBlack, clWhite};
        return Palette(bw);
    }
    return palette_;
}

// Only the table changes; the stored indices stay as they are.
void Bitmap::setPalette(const Palette& palette) { palette_ = palette; }

int Bitmap::rowBytes() const { return RowBytesOf(width_, format_); }

std::span<uint8_t> Bitmap::scanLine(int row) {
    if (row < 0 || row >= height_) throw std::out_of_range("Scan line index out of range");
    // The span covers rowBytes(), not the stride, so row padding is never exposed.
    return {bits() + static_cast<size_t>(row) * stride_, static_cast<size_t>(rowBytes())};
}

std::span<const uint8_t> Bitmap::scanLine(int row) const {
    if (row < 0 || row >= height_) throw std::out_of_range("Scan line index out of range");
    return {bits() + static_cast<size_t>(row) * stride_, static_cast<size_t>(rowBytes())};
}

std::span<uint32_t> Bitmap::rgbLine(int row) {
    if (format_ != PixelFormat::Rgb32) throw std::logic_error("Not an RGB bitmap");
    if (row < 0 || row >= height_) throw std::out_of_range("Scan line index out of range");
    // For Rgb32 the stride is 4 × width, so stride_ / 4 words per row leaves no gap between rows.
    return {words_.data() + static_cast<size_t>(row) * (stride_ / 4), static_cast<size_t>(width_)};
}

std::span<const uint32_t> Bitmap::rgbLine(int row) const {
    if (format_ != PixelFormat::Rgb32) throw std::logic_error("Not an RGB bitmap");
    if (row < 0 || row >= height_) throw std::out_of_range("Scan line index out of range");
    return {words_.data() + static_cast<size_t>(row) * (stride_ / 4), static_cast<size_t>(width_)};
}

// Null for an empty bitmap, whose word vector is empty.
uint8_t* Bitmap::bits() { return words_.empty() ? nullptr : reinterpret_cast<uint8_t*>(words_.data()); }

const uint8_t* Bitmap::bits() const {
    return words_.empty() ? nullptr : reinterpret_cast<const uint8_t*>(words_.data());
}

Color Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
    switch (format_) {
        case PixelFormat::Rgb32:
            return Color::fromQRgb(words_[static_cast<size_t>(y) * (stride_ / 4) + x]);
        case PixelFormat::Indexed8:
            // Indexed8 shows the stored palette's colour for the index.
            return palette_.color(pixelIndex(x, y));
        case PixelFormat::Mask1:
            return pixelIndex(x, y) ? clWhite : clBlack;
    }
    return clNone;
}

void Bitmap::setPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const Color c = color.resolved();
    switch (format_) {
        case PixelFormat::Rgb32:
            words_[static_cast<size_t>(y) * (stride_ / 4) + x] = c.toQRgb();
            break;
        case PixelFormat::Indexed8:
            setPixelIndex(x, y, palette_.nearestIndex(c));
            break;
        case PixelFormat::Mask1:
            setPixelIndex(x, y, MaskBitOf(c));
            break;
    }
}

// Mask1 example: x = 10 reads byte 1 shifted right by 7 − 2 = 5.
int Bitmap::pixelIndex(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    const uint8_t* row = bits() + static_cast<size_t>(y) * stride_;
    switch (format_) {
        case PixelFormat::Indexed8:
            return row[x];
        case PixelFormat::Mask1:
            return (row[x / 8] >> (7 - x % 8)) & 1;
        case PixelFormat::Rgb32:
            return -1;
    }
    return -1;
}

void Bitmap::setPixelIndex(int x, int y, int index) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* row = bits() + static_cast<size_t>(y) * stride_;
    switch (format_) {
        case PixelFormat::Indexed8:
            // Only the low 8 bits are kept, so index 257 stores 1.
            row[x] = static_cast<uint8_t>(index);
            break;
        case PixelFormat::Mask1: {
            const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
            // Only bit 0 counts, so index 2 clears the pixel.
            row[x / 8] = (index & 1) ? (row[x / 8] | mask) : (row[x / 8] & ~mask);
            break;
        }
        case PixelFormat::Rgb32:
            break;
    }
}

// The padding bytes are filled too.
void Bitmap::zero() { std::fill(words_.begin(), words_.end(), format_ == PixelFormat::Rgb32 ? kOpaqueBlack : 0u); }

QImage Bitmap::view() const {
    if (isEmpty()) return QImage();
    switch (format_) {
        case PixelFormat::Rgb32:
            // The QImage is built on a const pointer, so Qt copies the pixels before any write and
            // the bitmap never changes.
            return QImage(bits(), width_, height_, stride_, QImage::Format_RGB32);
        case PixelFormat::Indexed8: {
            QImage image(bits(), width_, height_, stride_, QImage::Format_Indexed8);
            const std::vector<QRgb> table = palette_.colorTable();
            image.setColorTable(QList<QRgb>(table.begin(), table.end()));
            return image;
        }
        case PixelFormat::Mask1: {
            // Format_Mono reads bit 7 as the leftmost pixel, which is Mask1's order; the table
            // maps 0 to black and 1 to white.
            QImage image(bits(), width_, height_, stride_, QImage::Format_Mono);
            image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            return image;
        }
    }
    return QImage();
}

// copy() gives the QImage its own buffer, so it outlives the bitmap.
QImage Bitmap::toImage() const { return view().copy(); }

bool operator==(const Bitmap& a, const Bitmap& b) {
    if (a.width_ != b.width_ || a.height_ != b.height_ || a.format_ != b.format_) return false;
    if (a.format_ == PixelFormat::Indexed8 && !(a.palette_ == b.palette_)) return false;
    // RGB rows have no padding: the pixels are one run.
    if (a.format_ == PixelFormat::Rgb32) return a.words_ == b.words_;
    // Two empty bitmaps have no rows and compare equal. Indexed8 rows and Mask1 rows whose width
    // is a multiple of 8 are compared over rowBytes(), so padding is skipped.
    for (int y = 0; y < a.height_; ++y) {
        const auto ra = a.scanLine(y);
        const auto rb = b.scanLine(y);
        if (a.format_ == PixelFormat::Mask1 && a.width_ % 8 != 0) {
            // The bits past the width are not pixels.
            const size_t full = ra.size() - 1;
            if (!std::equal(ra.begin(), ra.begin() + full, rb.begin())) return false;
            const uint8_t mask = static_cast<uint8_t>(0xFF00 >> (a.width_ % 8));
            if ((ra[full] & mask) != (rb[full] & mask)) return false;
        } else if (!std::equal(ra.begin(), ra.end(), rb.begin())) {
            return false;
        }
    }
    return true;
}

}  // namespace glimora::gfx
