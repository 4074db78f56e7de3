/*
 * Builds GIF files byte by byte so tests control every block, sub-block size and LZW code. It also
 * reads files back through giflib and loads them into TGIFImage. LzwEncode packs its codes through
 * BitWriter and hands the bytes to PutSubBlocks. GifBuilder appends each block to one buffer in
 * call order, so callers must call Header first and Trailer last. Slurped lets giflib read from a
 * byte vector through a callback and closes the handle when it is destroyed.
 */
#include "gif/gifTestSupport.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace glimora::test {
namespace {

// Packs codes least significant bit first. Bits that do not yet fill a byte wait in acc_.
class BitWriter {
public:
    // After each call fewer than 8 bits stay pending. A 12-bit code therefore never needs more
    // than 20 bits of acc_.
    void Put(int code, int width) {
        acc_ |= uint64_t(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            out_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    // Flushes the last partial byte, with its unused high bits set to zero.
    Bytes Finish() {
        if (bits_ > 0) out_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
        acc_ = 0;
        bits_ = 0;
        return out_;
    }

private:
    Bytes out_;
    uint64_t acc_ = 0;
    int bits_ = 0;
};

// Writes the value little-endian, the order GIF uses for 16-bit fields.
void PutWord(Bytes& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Writes 1 << bits entries as R, G, B bytes taken from 0xRRGGBB. Entries past the given colors are
// written as zero.
void PutColorTable(Bytes& out, const std::vector<uint32_t>& colors) {
    const int bits = std::max(1, BitsForColors(static_cast<int>(colors.size())));
    for (int i = 0; i < (1 << bits); ++i) {
        const uint32_t c = i < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(i)] : 0;
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
}

// The descriptor field holds bits - 1, so it matches the 1 << bits entries that PutColorTable
// writes.
int TableSizeField(size_t colors) { return std::max(1, BitsForColors(static_cast<int>(colors))) - 1; }

}  // namespace

// Keys are prefix << 8 | pixel, so each string is one known code plus one more byte. For example,
// with minCodeSize 2 the clear code is 4, the end code is 5, codes start 3 bits wide and the first
// new entry is 6.
Bytes LzwEncode(const Bytes& pixels, const LzwOptions& o) {
    BitWriter writer;
    const int clear = 1 << o.minCodeSize, end = clear + 1;
    int width = o.minCodeSize + 1, next = clear + 2;
    std::unordered_map<uint32_t, int> table;
    auto reset = [&] {
        table.clear();
        width = o.minCodeSize + 1;
        next = clear + 2;
    };
    // Emits a code; the decoder then defines one more entry, which may widen the codes.
    auto send = [&](int code, bool hasKey, uint32_t key) {
        writer.Put(code, width);
        // An entry is defined only while next is at most largestCode. The width grows once next
        // passes 1 << width; at width 3 that happens when next reaches 9.
        if (next <= o.largestCode) {
            if (hasKey) table[key] = next;
            ++next;
            if (next > (1 << width) && width < 12) ++width;
            return false;
        }
        return true;  // full
    };
    // Uses the starting width, because nothing has been sent yet.
    if (o.leadingClear) writer.Put(clear, width);
    if (!pixels.empty()) {
        int prefix = pixels[0];
        for (size_t i = 1; i < pixels.size(); ++i) {
            const int c = pixels[i];
            const uint32_t key = (uint32_t(prefix) << 8) | uint32_t(c);
            // The current prefix is flushed before the clear code. The pixel at this index then
            // starts a fresh prefix in an emptied table.
            if (o.clearEvery > 0 && i % static_cast<size_t>(o.clearEvery) == 0) {
                send(prefix, false, 0);
                writer.Put(clear, width);
                reset();
                prefix = c;
                continue;
            }
            auto it = table.find(key);
            if (it != table.end()) {
                prefix = it->second;
                continue;
            }
            const bool full = send(prefix, true, key);
            // With deferredClear the stream goes on at the current width without new entries.
            // Lookups still find the entries defined earlier.
            if (full && !o.deferredClear) {
                writer.Put(clear, width);
                reset();
            }
            prefix = c;
        }
        // Sends the last pending prefix. With no pixels, only the optional clear and end codes are
        // written.
        send(prefix, false, 0);
    }
    if (o.endCode) writer.Put(end, width);
    return writer.Finish();
}

Bytes PackCodes(const std::vector<std::pair<int, int>>& codesAndWidths) {
    BitWriter writer;
    for (auto [code, width] : codesAndWidths) writer.Put(code, width);
    return writer.Finish();
}

// Each block starts with its length byte, so blockSize must be between 1 and 255. For example, 600
// bytes in 255-byte blocks give blocks of 255, 255 and 90 bytes, then the 0 terminator.
void PutSubBlocks(Bytes& out, const Bytes& data, int blockSize, bool terminator) {
    for (size_t i = 0; i < data.size(); i += static_cast<size_t>(blockSize)) {
        const size_t n = std::min(static_cast<size_t>(blockSize), data.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(i), data.begin() + static_cast<ptrdiff_t>(i + n));
    }
    if (terminator) out.push_back(0);
}

GifBuilder& GifBuilder::Header(int width, int height, const std::vector<uint32_t>& globalColors, int background,
                               const char* signature) {
    // Copies exactly six bytes, so the signature must have at least six characters.
    bytes_.insert(bytes_.end(), signature, signature + 6);
    PutWord(bytes_, width);
    PutWord(bytes_, height);
    // 0x70 sets the colour-resolution bits, and 0x80 adds the global-table flag. The background
    // index follows, then a zero aspect byte.
    uint8_t packed = 0x70;
    if (!globalColors.empty()) packed |= 0x80 | static_cast<uint8_t>(TableSizeField(globalColors.size()));
    bytes_.push_back(packed);
    bytes_.push_back(static_cast<uint8_t>(background));
    bytes_.push_back(0);
    if (!globalColors.empty()) PutColorTable(bytes_, globalColors);
    return *this;
}

GifBuilder& GifBuilder::Raw(const Bytes& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

GifBuilder& GifBuilder::Gce(int disposal, int delay, int transparent) {
    // Disposal goes in bits 2 to 4 and the transparency flag in bit 0. The delay is stored
    // little-endian, and the transparent index is 0 when there is none.
    const uint8_t packed = static_cast<uint8_t>(((disposal & 7) << 2) | (transparent >= 0 ? 1 : 0));
    Raw({0x21, 0xF9, 4, packed, uint8_t(delay & 0xFF), uint8_t(delay >> 8), uint8_t(transparent >= 0 ? transparent : 0),
         0});
    return *this;
}

GifBuilder& GifBuilder::Comment(const std::string& text) {
    Raw({0x21, 0xFE});
    // Empty text writes only the terminator.
    PutSubBlocks(bytes_, Bytes(text.begin(), text.end()));
    return *this;
}

GifBuilder& GifBuilder::Loop(int loops, const char* ident) {
    Raw({0x21, 0xFF, 11});
    bytes_.insert(bytes_.end(), ident, ident + 11);
    // One 3-byte sub-block: the value 1, then the loop count little-endian, then the terminator.
    Raw({3, 1, uint8_t(loops & 0xFF), uint8_t(loops >> 8), 0});
    return *this;
}

GifBuilder& GifBuilder::Frame(const FrameSpec& f) {
    if (f.gce) Gce(f.disposal, f.delay, f.transparent);
    bytes_.push_back(0x2C);
    PutWord(bytes_, f.left);
    PutWord(bytes_, f.top);
    PutWord(bytes_, f.width);
    PutWord(bytes_, f.height);
    uint8_t packed = f.interlaced ? 0x40 : 0;
    if (!f.localColors.empty()) packed |= 0x80 | static_cast<uint8_t>(TableSizeField(f.localColors.size()));
    bytes_.push_back(packed);
    if (!f.localColors.empty()) PutColorTable(bytes_, f.localColors);
    bytes_.push_back(static_cast<uint8_t>(f.lzw.minCodeSize));
    // Interlaced frames store their rows in pass order, so the pixels are reordered before
    // encoding.
    const Bytes ordered = f.interlaced ? InterlaceRows(f.pixels, f.width, f.height) : f.pixels;
    PutSubBlocks(bytes_, LzwEncode(ordered, f.lzw), f.blockSize);
    return *this;
}

GifBuilder& GifBuilder::Trailer() {
    bytes_.push_back(0x3B);
    return *this;
}

Bytes InterlaceRows(const Bytes& pixels, int width, int height) {
    Bytes out;
    out.reserve(pixels.size());
    // Pass rows are 0,8,16…, then 4,12…, then 2,6,10…, then 1,3,5…. With height 5 the row order is
    // 0, 4, 2, 1, 3. pixels must hold width * height bytes.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int row = kStart[pass]; row < height; row += kStep[pass])
            out.insert(out.end(), pixels.begin() + static_cast<ptrdiff_t>(row) * width,
                       pixels.begin() + static_cast<ptrdiff_t>(row + 1) * width);
    return out;
}

// file_ refers to the caller's vector, which must outlive the object. DGifSlurp reads the whole
// file while it is being constructed.
Slurped::Slurped(const Bytes& file) : file_(file) {
    int error = 0;
    gif_ = DGifOpen(
        this,
        [](GifFileType* gif, GifByteType* buffer, int count) {
            auto* self = static_cast<Slurped*>(gif->UserData);
            // Hands giflib at most the bytes that remain. At the end of the data it returns a
            // short count or 0.
            const size_t n = std::min(static_cast<size_t>(count), self->file_.size() - self->position_);
            std::memcpy(buffer, self->file_.data() + self->position_, n);
            self->position_ += n;
            return static_cast<int>(n);
        },
        &error);
    if (!gif_) error_ = error;
    // error_ keeps the opening error or the reading error. A handle whose reading failed is still
    // kept, so it is closed later.
    if (gif_ && DGifSlurp(gif_) != GIF_OK) error_ = gif_->Error;
}

Slurped::~Slurped() {
    int error = 0;
    if (gif_) DGifCloseFile(gif_, &error);
}

GiflibResult GiflibDecode(const Bytes& file) {
    GiflibResult result;
    Slurped gif(file);
    result.error = gif.Error();
    // When opening failed there is no handle, and only the error code is returned.
    if (!gif.operator->()) return result;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const size_t size = static_cast<size_t>(image.ImageDesc.Width) * static_cast<size_t>(image.ImageDesc.Height);
        // Images without raster bits add no entry, so an index into rasters need not match the
        // image index.
        if (image.RasterBits) result.rasters.emplace_back(image.RasterBits, image.RasterBits + size);
    }
    return result;
}

Bytes GiflibEncode(int width, int height, const std::vector<uint32_t>& globalColors, int background,
                   const std::vector<GiflibFrame>& frames) {
    return EncodeGif(GifAnimation{width, height, globalColors, background, frames, {}});
}

void LoadGif(TGIFImage& image, const Bytes& bytes, LoadLog* log) {
    // The handler stays attached to the image and writes to log whenever a warning is reported.
    if (log)
        image.WarningEvent = [log](GIFPersistent*, int, const std::string& message) {
            log->warnings.push_back(message);
        };
    SpanStream stream(bytes);
    image.LoadFromStream(stream);
}

}  // namespace glimora::test
