#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace glimora {
namespace {

// Compressions of the info header.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kCoreHeaderSize = 12;  // the old OS/2 header: 16-bit sizes, 3-byte palette entries
constexpr qint64 kLargestHeader = kFileHeaderSize + 124 + 16 + 256 * 4;

// Rows are handed to Qt's reader this many bytes at a time, at least one row.
constexpr qint64 kBandBytes = 256 * 1024;
// A run-length stream is read this many bytes at a time, and walked this many codes at a time,
// between two looks at the stop flag.
constexpr qint64 kChunkBytes = 1024 * 1024;
constexpr int kCodesBetweenLooks = 4096;

// Where a bitmap keeps its pixels and how they are laid out.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t compression = kBiRgb;
    qint64 infoSize = 0;
    qint64 headersEnd = 0;  // the headers, the colour masks and the palette end here
    qint64 dataStart = 0;
    qint64 stride = 0;  // bytes of one stored row (uncompressed)

    bool Compressed() const { return compression == kBiRle8 || compression == kBiRle4; }
    // The file row `r` (in storage order) is this picture row.
    int PictureRow(int r) const { return topDown ? r : height - 1 - r; }
    // The bytes of a row's pixels, without the padding.
    qint64 PixelBytes(int pixels) const { return (qint64{pixels} * bitsPerPixel + 7) / 8; }
};

uint32_t U16(const QByteArray& b, qint64 at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8; }

uint32_t U32(const QByteArray& b, qint64 at) { return U16(b, at) | U16(b, at + 2) << 16; }

void Put16(QByteArray& b, qint64 at, uint32_t value) {
    b[at] = char(value & 0xFF);
    b[at + 1] = char((value >> 8) & 0xFF);
}

void Put32(QByteArray& b, qint64 at, uint32_t value) {
    Put16(b, at, value & 0xFFFF);
    Put16(b, at + 2, value >> 16);
}

// The layout from the headers, or nothing when the headers are cut or of a kind the reader does
// not take. The pixels start at the file header's offset, or right after the headers and the
// palette when the offset points into them, as Qt's reader then reads them.
std::optional<BmpLayout> ParseLayout(const QByteArray& head) {
    if (head.size() < kFileHeaderSize + 4 || head[0] != 'B' || head[1] != 'M') return std::nullopt;
    const qint64 offset = U32(head, 10);
    const qint64 infoSize = U32(head, 14);
    if (infoSize != kCoreHeaderSize && (infoSize < 40 || infoSize > 124)) return std::nullopt;
    if (head.size() < kFileHeaderSize + infoSize) return std::nullopt;

    BmpLayout layout;
    layout.infoSize = infoSize;
    qint64 colours = 0;
    qint64 paletteEntry = 4;
    qint64 masks = 0;
    if (infoSize == kCoreHeaderSize) {
        layout.width = int(U16(head, 18));
        layout.height = int(U16(head, 20));
        layout.bitsPerPixel = int(U16(head, 24));
        paletteEntry = 3;
    } else {
        layout.width = int32_t(U32(head, 18));
        const int32_t height = int32_t(U32(head, 22));
        if (height == INT32_MIN) return std::nullopt;
        layout.topDown = height < 0;
        layout.height = height < 0 ? -height : height;
        layout.bitsPerPixel = int(U16(head, 28));
        layout.compression = U32(head, 30);
        colours = U32(head, 46);
        // A header without room for the colour masks keeps them after itself.
        if (infoSize < 108 && layout.compression == kBiBitfields) masks = 12;
        if (infoSize < 108 && layout.compression == kBiAlphaBitfields) masks = 16;
    }
    switch (layout.compression) {
        case kBiRgb:
        case kBiBitfields:
        case kBiAlphaBitfields:
            break;
        case kBiRle8:
            if (layout.bitsPerPixel != 8 || layout.topDown) return std::nullopt;
            break;
        case kBiRle4:
            if (layout.bitsPerPixel != 4 || layout.topDown) return std::nullopt;
            break;
        default:
            return std::nullopt;
    }
    const int bpp = layout.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return std::nullopt;
    if (!PictureSizeProblem(layout.width, layout.height).IsEmpty()) return std::nullopt;
    if (bpp <= 8 && colours == 0) colours = qint64{1} << bpp;
    if (bpp > 8) colours = 0;
    layout.headersEnd = kFileHeaderSize + infoSize + masks + std::min<qint64>(colours, 256) * paletteEntry;
    layout.dataStart = std::max(offset, layout.headersEnd);
    layout.stride = (qint64{layout.width} * bpp + 31) / 32 * 4;
    return layout;
}

[[noreturn]] void Refuse(const QString& path, const Notice& reason) {
    throw MediaError(Notice(NoticeId::CannotReadBmp, {QDir::toNativeSeparators(path), reason}));
}

// The largest number of bytes worth reading of a run-length stream: more than any sensible
// stream of the picture needs.
qint64 RunLengthBytesWorthReading(const BmpLayout& layout) {
    return (qint64{layout.width} * 2 + 16) * layout.height + 2;
}

// Which picture row and column each pixel of the result takes: the picture itself, or the
// picture sampled onto size × size.
class Sampling {
public:
    Sampling(const BmpLayout& layout, int size, SampleRule rule) : whole_(size <= 0) {
        if (whole_) {
            width_ = layout.width;
            height_ = layout.height;
            return;
        }
        width_ = height_ = size;
        columns_.resize(size_t(size));
        rows_.resize(size_t(size));
        for (int d = 0; d < size; ++d) {
            columns_[size_t(d)] = rule(d, layout.width, size);
            rows_[size_t(d)] = rule(d, layout.height, size);
        }
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Whole() const { return whole_; }
    int Column(int c) const { return whole_ ? c : columns_[size_t(c)]; }
    // The result's rows [first, second) that take picture row y.
    std::pair<int, int> RowsTaking(int y) const {
        if (whole_) return {y, y + 1};
        const auto [first, end] = std::equal_range(rows_.begin(), rows_.end(), y);
        return {int(first - rows_.begin()), int(end - rows_.begin())};
    }

private:
    bool whole_;
    int width_ = 0;
    int height_ = 0;
    std::vector<int> columns_;
    std::vector<int> rows_;
};

// Copies pixel `from` of a row in the file's format to pixel `to` of another, whose bits there
// are clear.
void CopyPixel(const uint8_t* in, int from, uint8_t* out, int to, int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
            out[to >> 3] |= uint8_t(((in[from >> 3] >> (7 - (from & 7))) & 1) << (7 - (to & 7)));
            break;
        case 4:
            out[to >> 1] |= uint8_t(((in[from >> 1] >> ((from & 1) ? 0 : 4)) & 0xF) << ((to & 1) ? 0 : 4));
            break;
        default: {
            const int bytes = bitsPerPixel / 8;
            std::memcpy(out + size_t(to) * size_t(bytes), in + size_t(from) * size_t(bytes), size_t(bytes));
        }
    }
}

// Takes the picture's rows in the file's own pixel format (a run-length row unpacked to the
// file's bits per pixel), keeps the pixels the sampling reads, and has Qt's reader convert them
// a band of rows at a time: each band becomes a small bitmap under the file's own headers, so
// that every palette, colour mask and header variant gives the colours Qt gives the whole file.
class RowConverter {
public:
    RowConverter(const QByteArray& head, const BmpLayout& layout, const Sampling& sampling, QImage& out,
                 const QString& path)
        : layout_(layout), sampling_(sampling), out_(out), path_(path), headers_(head.left(layout.headersEnd)) {
        bandStride_ = (qint64{sampling.Width()} * layout.bitsPerPixel + 31) / 32 * 4;
        bandRows_ = int(std::clamp<qint64>(kBandBytes / bandStride_, 1, sampling.Height()));
        // The band's headers: bottom-up rows right after the palette, decoded as stored.
        Put32(headers_, 10, uint32_t(layout.headersEnd));
        if (layout.infoSize == kCoreHeaderSize) {
            Put16(headers_, 18, uint32_t(sampling.Width()));
        } else {
            Put32(headers_, 18, uint32_t(sampling.Width()));
            Put32(headers_, 30, layout.Compressed() ? kBiRgb : layout.compression);
        }
    }

    // Picture row y, `held` telling which of its pixels the file holds (null: all); the others
    // come out black.
    void Put(int y, const uint8_t* row, const uint8_t* held) {
        const auto [first, end] = sampling_.RowsTaking(y);
        for (int r = first; r < end; ++r) {
            if (int(targets_.size()) == bandRows_) Convert();
            const size_t at = targets_.size();
            targets_.push_back(r);
            pixels_.resize((at + 1) * size_t(bandStride_), 0);
            uint8_t* to = pixels_.data() + at * size_t(bandStride_);
            if (sampling_.Whole()) {
                std::memcpy(to, row, size_t(layout_.PixelBytes(layout_.width)));
            } else {
                for (int c = 0; c < sampling_.Width(); ++c)
                    CopyPixel(row, sampling_.Column(c), to, c, layout_.bitsPerPixel);
            }
            if (held != nullptr) {
                held_.resize((at + 1) * size_t(sampling_.Width()));
                for (int c = 0; c < sampling_.Width(); ++c)
                    held_[at * size_t(sampling_.Width()) + size_t(c)] = held[sampling_.Column(c)];
            }
        }
    }

    // Converts the rows still waiting.
    void Finish() {
        if (!targets_.empty()) Convert();
    }

private:
    void Convert() {
        const int rows = int(targets_.size());
        QByteArray bytes = headers_;
        if (layout_.infoSize == kCoreHeaderSize) {
            Put16(bytes, 20, uint32_t(rows));
        } else {
            Put32(bytes, 22, uint32_t(rows));
            Put32(bytes, 34, uint32_t(qint64{rows} * bandStride_));
        }
        bytes.reserve(bytes.size() + qsizetype(qint64{rows} * bandStride_));
        for (int k = rows - 1; k >= 0; --k)
            bytes.append(reinterpret_cast<const char*>(pixels_.data()) + qint64{k} * bandStride_,
                         qsizetype(bandStride_));
        Put32(bytes, 2, uint32_t(bytes.size()));

        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "BMP");
        reader.setAutoDetectImageFormat(false);
        QImage band = reader.read();
        if (band.isNull()) Refuse(path_, reader.errorString());
        band = band.convertToFormat(QImage::Format_RGB32);
        const int width = sampling_.Width();
        const QRgb black = qRgb(0, 0, 0);
        for (int k = 0; k < rows && k < band.height(); ++k) {
            auto* line = reinterpret_cast<QRgb*>(out_.scanLine(targets_[size_t(k)]));
            std::memcpy(line, band.constScanLine(k), size_t(std::min(width, band.width())) * sizeof(QRgb));
            if (held_.empty()) continue;
            const uint8_t* held = held_.data() + size_t(k) * size_t(width);
            for (int c = 0; c < width; ++c)
                if (!held[c]) line[c] = black;
        }
        targets_.clear();
        pixels_.clear();
        held_.clear();
    }

    const BmpLayout& layout_;
    const Sampling& sampling_;
    QImage& out_;
    const QString& path_;
    QByteArray headers_;
    qint64 bandStride_ = 0;
    int bandRows_ = 1;
    std::vector<int> targets_;     // the result's row of each row of the band
    std::vector<uint8_t> pixels_;  // the band's rows, top first
    std::vector<uint8_t> held_;    // which of their pixels are held; empty when all are
};

void ThrowIfStopped(const std::atomic<bool>* stop) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) throw DecodingStopped();
}

// Uncompressed rows lie where their number puts them: only those sampled are read.
void ReadRows(QIODevice& file, const QString& path, const BmpLayout& layout, const Sampling& sampling,
              RowConverter& converter, const std::atomic<bool>* stop) {
    const qint64 bytes = layout.PixelBytes(layout.width);
    std::vector<uint8_t> row(static_cast<size_t>(bytes));
    for (int r = 0; r < layout.height; ++r) {
        const int y = layout.PictureRow(r);
        const auto [first, end] = sampling.RowsTaking(y);
        if (first == end) continue;
        ThrowIfStopped(stop);
        // The file was long enough when it was measured; one cut since fails here.
        if (!file.seek(layout.dataStart + layout.stride * r) ||
            file.read(reinterpret_cast<char*>(row.data()), bytes) != bytes)
            Refuse(path, Notice(NoticeId::BmpPixelsCut));
        converter.Put(y, row.data(), nullptr);
    }
}

// The run-length stream as far as it is worth reading.
QByteArray ReadStream(QIODevice& file, const BmpLayout& layout, const std::atomic<bool>* stop) {
    const qint64 length = std::min(RunLengthBytesWorthReading(layout), file.size() - layout.dataStart);
    QByteArray stream;
    file.seek(layout.dataStart);
    while (stream.size() < length) {
        ThrowIfStopped(stop);
        const QByteArray chunk = file.read(std::min(kChunkBytes, length - stream.size()));
        if (chunk.isEmpty()) break;
        stream += chunk;
    }
    return stream;
}

// Walks a run-length stream row by row as the file stores them, bottom row first, handing each
// row that holds a pixel the sampling reads to the converter. The walk ends at the stream's end
// mark, once every row has ended, and at the first code that would write outside the picture:
// what comes after such a code depends on how a reader copes with it, so none of it is held.
// A stream that runs out before any of these is cut.
void WalkRunLengths(const QByteArray& stream, const QString& path, const BmpLayout& layout, const Sampling& sampling,
                    RowConverter& converter, const std::atomic<bool>* stop) {
    const int w = layout.width;
    const int h = layout.height;
    const bool four = layout.compression == kBiRle4;
    std::vector<uint8_t> row(size_t(layout.PixelBytes(w)), 0);
    std::vector<uint8_t> held(size_t(w), 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.constData());
    const qint64 end = stream.size();
    qint64 at = 0;
    int x = 0;
    int y = 0;  // in storage order
    bool wanted = false;
    bool touched = false;
    const auto startRow = [&] {
        const auto [first, last] = sampling.RowsTaking(layout.PictureRow(y));
        wanted = first != last;
        touched = false;
    };
    const auto endRow = [&] {
        if (wanted && touched) {
            converter.Put(layout.PictureRow(y), row.data(), held.data());
            std::fill(row.begin(), row.end(), uint8_t{0});
            std::fill(held.begin(), held.end(), uint8_t{0});
        }
    };
    const auto set = [&](int value) {
        if (wanted) {
            if (four)
                row[size_t(x >> 1)] |= uint8_t(value << ((x & 1) ? 0 : 4));
            else
                row[size_t(x)] = uint8_t(value);
            held[size_t(x)] = 1;
            touched = true;
        }
        ++x;
    };
    startRow();
    for (int codes = 0; y < h; ++codes) {
        if (codes % kCodesBetweenLooks == 0) ThrowIfStopped(stop);
        if (at + 2 > end) Refuse(path, Notice(NoticeId::BmpPixelsCut));
        const int first = bytes[at];
        const int second = bytes[at + 1];
        at += 2;
        if (first > 0) {  // a run of one value (two alternating ones at 4 bits)
            if (first > w - x) break;
            for (int i = 0; i < first; ++i) set(four ? ((i & 1) ? second & 0xF : second >> 4) : second);
            continue;
        }
        if (second == 0) {  // end of the row
            endRow();
            x = 0;
            if (++y < h) startRow();
        } else if (second == 1) {  // end of the picture
            break;
        } else if (second == 2) {  // a jump
            if (at + 2 > end) Refuse(path, Notice(NoticeId::BmpPixelsCut));
            const int dx = bytes[at];
            const int dy = bytes[at + 1];
            at += 2;
            if (dx > w - x || dy > h - 1 - y) break;
            x += dx;
            if (dy > 0) {
                endRow();
                y += dy;
                startRow();
            }
        } else {  // `second` pixels as they are, padded to an even number of bytes
            const qint64 stored = four ? (second + 1) / 2 : second;
            if (second > w - x) break;
            if (at + stored > end) Refuse(path, Notice(NoticeId::BmpPixelsCut));
            for (int i = 0; i < second; ++i)
                set(four ? ((i & 1) ? bytes[at + i / 2] & 0xF : bytes[at + i / 2] >> 4) : bytes[at + i]);
            at += (stored + 1) / 2 * 2;
        }
    }
    if (y < h) endRow();
}

}  // namespace

namespace {

// The headers, checked as far as they tell alone: content that is no bitmap, a picture past the
// size limits, pixels that start past the end of the file or, uncompressed, end before the last
// row's. `head` gets the headers' bytes. No layout for headers of a kind Qt's reader alone knows.
std::optional<BmpLayout> CheckedLayout(QIODevice& file, const QString& path, QImageReader& fileReader,
                                       QByteArray& head) {
    // With detection on, Qt would try other formats when the content is not a bitmap.
    fileReader.setAutoDetectImageFormat(false);
    if (!fileReader.canRead()) Refuse(path, Notice(NoticeId::NotABmpFile));
    // An unreadable header gives no size; read() then says what is wrong.
    if (const QSize qtSize = fileReader.size(); qtSize.isValid()) {
        if (const Notice problem = PictureSizeProblem(qtSize.width(), qtSize.height()); !problem.IsEmpty())
            Refuse(path, problem);
    }
    file.seek(0);
    head = file.peek(kLargestHeader);
    const std::optional<BmpLayout> layout = ParseLayout(head);
    if (!layout) return layout;
    // The headers may name any offset and size: what is read is bounded by the file, and what is
    // allocated by the picture, whose size has passed the limits.
    if (layout->dataStart > file.size()) Refuse(path, Notice(NoticeId::BmpPixelsPastEnd));
    // Uncompressed, the last row needs its pixels, not its padding.
    if (!layout->Compressed() &&
        file.size() < layout->dataStart + layout->stride * (layout->height - 1) + layout->PixelBytes(layout->width))
        Refuse(path, Notice(NoticeId::BmpPixelsCut));
    return layout;
}

}  // namespace

QImage ReadBmpDevice(QIODevice& file, const QString& path, int size, SampleRule rule, const std::atomic<bool>* stop) {
    QImageReader fileReader(&file, "BMP");
    QByteArray head;
    const std::optional<BmpLayout> layout = CheckedLayout(file, path, fileReader, head);
    if (!layout) {
        // Headers of a kind Qt's reader alone knows, or refuses: it says what is wrong.
        ThrowIfStopped(stop);
        const QImage image = fileReader.read();
        if (image.isNull()) Refuse(path, fileReader.errorString());
        if (size <= 0) return image.convertToFormat(QImage::Format_RGB32);
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        QImage sampled(size, size, QImage::Format_RGB32);
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c)
                sampled.setPixel(c, r, rgb.pixel(rule(c, rgb.width(), size), rule(r, rgb.height(), size)));
        return sampled;
    }

    const Sampling sampling(*layout, size, rule);
    QImage image(sampling.Width(), sampling.Height(), QImage::Format_RGB32);
    if (image.isNull()) Refuse(path, Notice(NoticeId::OutOfMemory));
    // The rows a run-length stream never reaches stay black.
    image.fill(qRgb(0, 0, 0));
    RowConverter converter(head, *layout, sampling, image, path);
    if (layout->Compressed())
        WalkRunLengths(ReadStream(file, *layout, stop), path, *layout, sampling, converter, stop);
    else
        ReadRows(file, path, *layout, sampling, converter, stop);
    ThrowIfStopped(stop);
    converter.Finish();
    return image;
}

namespace {

QImage ReadBmp(const QString& path, int size, SampleRule rule, const std::atomic<bool>* stop) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Refuse(path, file.errorString());
    return ReadBmpDevice(file, path, size, rule, stop);
}

}  // namespace

QImage ReadBmpFile(const QString& path, const std::atomic<bool>* stop) { return ReadBmp(path, 0, nullptr, stop); }

QImage ReadBmpFileSampled(const QString& path, int size, SampleRule rule, const std::atomic<bool>* stop) {
    return ReadBmp(path, std::max(size, 1), rule, stop);
}

void CheckBmpHeaders(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Refuse(path, file.errorString());
    QImageReader fileReader(&file, "BMP");
    QByteArray head;
    CheckedLayout(file, path, fileReader, head);
}

}  // namespace glimora
