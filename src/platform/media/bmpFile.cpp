#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <optional>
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

// Where a bitmap keeps its pixels and how they are laid out.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t compression = kBiRgb;
    qint64 dataStart = 0;
    qint64 stride = 0;  // bytes of one stored row (uncompressed)

    bool Compressed() const { return compression == kBiRle8 || compression == kBiRle4; }
    // The file row `r` (in storage order) is this picture row.
    int PictureRow(int r) const { return topDown ? r : height - 1 - r; }
};

uint32_t U16(const QByteArray& b, qint64 at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8; }

uint32_t U32(const QByteArray& b, qint64 at) { return U16(b, at) | U16(b, at + 2) << 16; }

// The layout from the headers, or nothing when the headers are cut or of a kind the reader does
// not take. The pixels start at the file header's offset, or right after the headers and the
// palette when the offset points into them, as the reader then reads them.
std::optional<BmpLayout> ParseLayout(const QByteArray& head) {
    if (head.size() < kFileHeaderSize + 4 || head[0] != 'B' || head[1] != 'M') return std::nullopt;
    const qint64 offset = U32(head, 10);
    const qint64 infoSize = U32(head, 14);
    if (infoSize != kCoreHeaderSize && (infoSize < 40 || infoSize > 124)) return std::nullopt;
    if (head.size() < kFileHeaderSize + infoSize) return std::nullopt;

    BmpLayout layout;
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
        // A 40-byte header keeps its colour masks after itself.
        if (infoSize == 40 && layout.compression == kBiBitfields) masks = 12;
        if (infoSize == 40 && layout.compression == kBiAlphaBitfields) masks = 16;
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
    const qint64 headersEnd = kFileHeaderSize + infoSize + masks + std::min<qint64>(colours, 256) * paletteEntry;
    layout.dataStart = std::max(offset, headersEnd);
    layout.stride = (qint64{layout.width} * bpp + 31) / 32 * 4;
    return layout;
}

// The largest number of bytes worth reading: the whole pixel array, or for a compressed one
// more than any sensible run-length stream of the picture needs.
qint64 BytesWorthReading(const BmpLayout& layout) {
    const qint64 rows = layout.height;
    if (!layout.Compressed()) return layout.dataStart + layout.stride * rows;
    return layout.dataStart + (qint64{layout.width} * 2 + 16) * rows + 2;
}

// Which pixels a run-length stream writes, row by row as the picture shows them. The walk stops
// at the end of the stream, at its end mark, and at the first code that would write outside the
// picture: what comes after such a code depends on how a reader copes with it, so none of it
// counts as held.
std::vector<uint8_t> RunLengthCoverage(const BmpLayout& layout, const QByteArray& bytes) {
    const int w = layout.width;
    const int h = layout.height;
    const bool four = layout.compression == kBiRle4;
    std::vector<uint8_t> covered(size_t(w) * size_t(h), 0);
    qint64 at = layout.dataStart;
    const qint64 end = bytes.size();
    int x = 0;
    int y = 0;  // in storage order, bottom row first
    const auto mark = [&](int count) {
        uint8_t* row = covered.data() + size_t(layout.PictureRow(y)) * size_t(w);
        std::fill(row + x, row + x + count, uint8_t{1});
        x += count;
    };
    while (y < h && at + 2 <= end) {
        const int first = uint8_t(bytes[at]);
        const int second = uint8_t(bytes[at + 1]);
        at += 2;
        if (first > 0) {  // a run of one value (two alternating ones at 4 bits)
            if (first > w - x) break;
            mark(first);
            continue;
        }
        if (second == 0) {  // end of the row
            x = 0;
            ++y;
        } else if (second == 1) {  // end of the picture
            break;
        } else if (second == 2) {  // a jump
            if (at + 2 > end) break;
            const int dx = uint8_t(bytes[at]);
            const int dy = uint8_t(bytes[at + 1]);
            at += 2;
            if (dx > w - x || dy > h - 1 - y) break;
            x += dx;
            y += dy;
        } else {  // `second` pixels as they are, padded to an even number of bytes
            const qint64 stored = four ? (second + 1) / 2 : second;
            if (second > w - x || at + stored > end) break;
            mark(second);
            at += (stored + 1) / 2 * 2;
        }
    }
    return covered;
}

// Turns every pixel the file does not hold black. An uncompressed row that is cut keeps the
// pixels whose bits are all there.
void BlackenMissing(QImage& image, const BmpLayout& layout, const QByteArray& bytes, qint64 fileSize) {
    const int w = layout.width;
    const QRgb black = qRgb(0, 0, 0);
    if (layout.Compressed()) {
        const std::vector<uint8_t> covered = RunLengthCoverage(layout, bytes);
        for (int y = 0; y < layout.height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const uint8_t* held = covered.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x)
                if (!held[x]) line[x] = black;
        }
        return;
    }
    for (int r = 0; r < layout.height; ++r) {
        const qint64 rowStart = layout.dataStart + layout.stride * r;
        const qint64 held = std::clamp<qint64>(fileSize - rowStart, 0, layout.stride);
        const int pixels = int(std::min<qint64>(w, held * 8 / layout.bitsPerPixel));
        if (pixels == w) continue;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(layout.PictureRow(r)));
        std::fill(line + pixels, line + w, black);
    }
}

}  // namespace

QImage ReadBmpFile(const QString& path) {
    const auto failure = [&path](const Notice& reason) {
        return MediaError(Notice(NoticeId::CannotReadBmp, {QDir::toNativeSeparators(path), reason}));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw failure(file.errorString());
    QImageReader fileReader(&file, "BMP");
    // With detection on, Qt would try other formats when the content is not a bitmap.
    fileReader.setAutoDetectImageFormat(false);
    if (!fileReader.canRead()) throw failure(Notice(NoticeId::NotABmpFile));
    // An unreadable header gives no size; read() then says what is wrong.
    if (const QSize size = fileReader.size(); size.isValid()) {
        if (const Notice problem = PictureSizeProblem(size.width(), size.height()); !problem.IsEmpty())
            throw failure(problem);
    }

    // Qt's reader leaves the rows it could not read, and the pixels a run-length stream skips, as
    // whatever the memory held. So the reader gets the pixel rows in full (a cut file padded with
    // zeros), and every pixel the file does not hold is made black afterwards.
    file.seek(0);
    const std::optional<BmpLayout> layout = ParseLayout(file.peek(kLargestHeader));
    if (!layout) {
        QImage image = fileReader.read();
        if (image.isNull()) throw failure(fileReader.errorString());
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // The headers may name any offset and size: what is read is bounded by the file, and what is
    // padded by the picture, whose size has passed the limits.
    if (const Notice problem = PictureSizeProblem(layout->width, layout->height); !problem.IsEmpty())
        throw failure(problem);
    if (layout->dataStart > file.size()) throw failure(Notice(NoticeId::BmpPixelsPastEnd));
    const qint64 worth = BytesWorthReading(*layout);
    QByteArray bytes = file.read(std::min(worth, file.size()));
    const qint64 held = bytes.size();
    if (!layout->Compressed() && held < worth) bytes.resize(worth, '\0');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) throw failure(reader.errorString());
    image = image.convertToFormat(QImage::Format_RGB32);
    if (image.size() == QSize(layout->width, layout->height)) BlackenMissing(image, *layout, bytes, held);
    return image;
}

}  // namespace glimora
