/*
 * Builds TGIFImage objects in memory, saves them, and reads the bytes back for comparison. The
 * readers are Qt's GIF reader and the image's own painter. NewImage, AddFrame and SetControl fill
 * an image whose frames and extensions belong to it. QtFrames and PainterFrames both turn a file
 * into a list of frame pictures, and Timeline repeats those pictures by their delays.
 * FirstImageData finds the first frame's LZW data, which ReadCodes then splits into sub-block
 * sizes, codes and widths.
 */
#include "gif/gifWriteSupport.h"

#include <QBuffer>
#include <QImageReader>

namespace glimora::test {

Bytes SaveGif(TGIFImage& image) {
    MemoryStream stream;
    image.SaveToStream(stream);
    return stream.Bytes();
}

std::unique_ptr<TGIFImage> NewImage(int width, int height, const std::vector<uint32_t>& globalColors) {
    auto image = std::make_unique<TGIFImage>();
    image->SetWidth(width);
    image->SetHeight(height);
    for (uint32_t c : globalColors)
        image->GlobalColorMap().Add(gfx::Color::fromRgb(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)));
    return image;
}

TGIFSubImage& AddFrame(TGIFImage& image, int left, int top, int width, int height, const Bytes& pixels,
                       const std::vector<uint32_t>& localColors) {
    // The reference is taken before the move, because the pointer is empty afterwards. It stays
    // valid while the image holds the frame.
    auto frame = std::make_unique<TGIFSubImage>(&image);
    frame->ChangeBounds(left, top, width, height);
    frame->Data = pixels;
    frame->DataSize = pixels.size();
    for (uint32_t c : localColors)
        frame->ColorMap.Add(gfx::Color::fromRgb(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)));
    TGIFSubImage& ref = *frame;
    image.Add(std::move(frame));
    return ref;
}

TGIFGraphicControlExtension& SetControl(TGIFSubImage& frame, int disposal, int delay, int transparent) {
    auto gce = std::make_unique<TGIFGraphicControlExtension>(frame);
    gce->SetDisposal(static_cast<uint8_t>(disposal));
    gce->SetDelay(static_cast<uint16_t>(delay));
    // With a negative index the transparency flag stays at whatever the new extension holds.
    if (transparent >= 0) {
        gce->SetTransparent(true);
        gce->SetTransparentIndex(static_cast<uint8_t>(transparent));
    }
    TGIFGraphicControlExtension& ref = *gce;
    frame.Extensions.Add(std::move(gce));
    return ref;
}

std::vector<QImage> QtFrames(const Bytes& file) {
    QByteArray data(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    std::vector<QImage> frames;
    for (;;) {
        QImage frame = reader.read();
        if (frame.isNull()) break;
        // Frames are laid over black so they can be compared with opaque pictures. Pixels with
        // alpha 0 stay black, and any other alpha becomes fully opaque.
        frame = frame.convertToFormat(QImage::Format_ARGB32);
        QImage flat(frame.size(), QImage::Format_RGB32);
        flat.fill(Qt::black);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (qAlpha(frame.pixel(x, y)) != 0) flat.setPixel(x, y, frame.pixel(x, y) | 0xFF000000u);
        frames.push_back(flat);
    }
    return frames;
}

std::vector<gfx::Bitmap> PaintedFrames(TGIFImage& image, const gfx::Rect& rect) {
    gfx::Bitmap target(image.GetWidth(), image.GetHeight());
    gfx::Canvas canvas(target);
    // Each PaintFrame draws onto the same target. Every entry is a copy of the target after that
    // frame, so earlier frames show through.
    image.DrawFrames(canvas, rect);
    std::vector<gfx::Bitmap> frames;
    for (int i = 0; i < image.Images.Count(); ++i) {
        image.PaintFrame(i);
        frames.push_back(target);
    }
    return frames;
}

std::vector<gfx::Bitmap> PainterFrames(const Bytes& file) {
    TGIFImage image;
    LoadGif(image, file);
    // The first frame's rectangle is used, so the file must hold at least one image.
    return PaintedFrames(image, image.Images.Items(0).FrameRect());
}

std::vector<gfx::Bitmap> Timeline(const Bytes& file) {
    TGIFImage image;
    LoadGif(image, file);
    const std::vector<gfx::Bitmap> pictures = PainterFrames(file);
    std::vector<gfx::Bitmap> timeline;
    for (int i = 0; i < image.Images.Count(); ++i) {
        const TGIFSubImage& frame = image.Images.Items(i);
        if (frame.IsEmpty()) continue;
        const int delay = frame.GraphicControlExtension ? frame.GraphicControlExtension->Delay() : 0;
        // A frame shows for delay ticks, with at least one. For example, delays 3 and 0 give four
        // pictures. Empty frames add none.
        for (int k = 0; k < std::max(1, delay); ++k) timeline.push_back(pictures[static_cast<size_t>(i)]);
    }
    return timeline;
}

// offset must point at the minimum code size byte. bytes.at throws std::out_of_range when the data
// stops before a terminator or a length byte. end is set just past the terminator.
CodeStream ReadCodes(const Bytes& bytes, size_t offset) {
    CodeStream out;
    out.minCodeSize = bytes.at(offset++);
    Bytes data;
    for (;;) {
        const int size = bytes.at(offset++);
        if (size == 0) break;
        out.blockSizes.push_back(size);
        data.insert(data.end(), bytes.begin() + static_cast<ptrdiff_t>(offset),
                    bytes.begin() + static_cast<ptrdiff_t>(offset) + size);
        offset += static_cast<size_t>(size);
    }
    out.end = offset;
    const int clear = 1 << out.minCodeSize, end = clear + 1;
    int width = out.minCodeSize + 1, next = clear + 2;
    bool first = true;
    size_t bit = 0;
    // Reading stops at the end code or when fewer bits remain than the current width. The trailing
    // padding is never read as a code.
    while (bit + static_cast<size_t>(width) <= data.size() * 8) {
        int code = 0;
        for (int i = 0; i < width; ++i, ++bit)
            if (data[bit / 8] & (1 << (bit % 8))) code |= 1 << i;
        out.codes.push_back(code);
        out.widths.push_back(width);
        if (code == end) break;
        if (code == clear) {
            width = out.minCodeSize + 1;
            next = clear + 2;
            first = true;
            continue;
        }
        // Every code but the first after a clear defines an entry.
        if (!first && next < 4096) {
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
        first = false;
    }
    return out;
}

size_t FirstImageData(const Bytes& file) {
    // The 6-byte signature and the 7-byte screen descriptor come first. A global table adds 3 <<
    // (size + 1) bytes; a size field of 1 gives 12 bytes.
    size_t offset = 13;
    if (file.at(10) & 0x80) offset += 3u << ((file[10] & 7) + 1);
    // Each extension is skipped by its two header bytes, then its sub-blocks up to the zero
    // terminator.
    while (file.at(offset) == 0x21) {
        offset += 2;
        while (file.at(offset) != 0) offset += file[offset] + 1u;
        ++offset;
    }
    // The image descriptor is 10 bytes with its flags last. The result is the offset of the LZW
    // minimum code size byte.
    const uint8_t packed = file.at(offset + 9);
    offset += 10;
    if (packed & 0x80) offset += 3u << ((packed & 7) + 1);
    return offset;
}

// Returns an empty string when the action finishes. Exceptions other than GIFException are not
// caught.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const GIFException& e) {
        return e.what();
    }
    return {};
}

}  // namespace glimora::test
