#pragma once
// Still pictures of the ".JPG" and ".BMP" animations, read into QImage::Format_RGB32
// (0xffRRGGBB): the form the graphics layer turns into its own 32-bit bitmaps.

#include <QIODevice>
#include <QImage>
#include <QString>
#include <atomic>

namespace glimora {

// Every reader takes an optional stop flag: once it is set, the reading ends within a few
// milliseconds by throwing DecodingStopped.

// Decodes a JPEG file through libjpeg. Colour pictures come out as RGB, greyscale ones widened to
// R = G = B, CMYK ones (Adobe's inverted form) converted to RGB. Warnings about damaged data
// inside a picture that still decodes are ignored, as other viewers do, and a file cut short
// shows what it holds. Throws MediaError naming the file when it cannot be opened or decoded, or
// when the picture is too large.
QImage ReadJpegFile(const QString& path, const std::atomic<bool>* stop = nullptr);
// Which source pixel destination pixel d takes when sourceLength pixels are stretched over
// destLength; it must not decrease as d grows.
using SampleRule = int (*)(int d, int sourceLength, int destLength);
// The same picture sampled onto size × size by the rule in both directions, giving exactly the
// pixels stretching the whole picture by it gives: only the pixels sampled are kept, and the
// rows between those sampled are not decoded in full where that keeps the pixels. The errors are
// ReadJpegFile's.
QImage ReadJpegFileSampled(const QString& path, int size, SampleRule rule, const std::atomic<bool>* stop = nullptr);

// Decodes a Windows bitmap, its pixels converted by Qt's BMP reader; the content is read as BMP
// whatever it holds. The pixels a run-length stream skips, or never reaches past a code that
// would write outside the picture, are black. Throws MediaError naming the file when it cannot be
// opened or decoded, is too large, or holds fewer pixels than its header's picture needs.
QImage ReadBmpFile(const QString& path, const std::atomic<bool>* stop = nullptr);
// The same picture sampled onto size × size by the rule in both directions, as ReadJpegFileSampled
// samples: only the rows sampled are read. The errors are ReadBmpFile's.
QImage ReadBmpFileSampled(const QString& path, int size, SampleRule rule, const std::atomic<bool>* stop = nullptr);
// What the headers of a bitmap file tell alone, read without its pixels: throws as ReadBmpFile
// does for content that is no bitmap, a picture too large, or pixels cut short where the headers
// say where they end (uncompressed pictures; a run-length stream is judged as it is read).
void CheckBmpHeaders(const QString& path);
// The readers' body over an open device named `path` in the messages: the whole picture when
// size is 0, else sampled onto size × size.
QImage ReadBmpDevice(QIODevice& device, const QString& path, int size, SampleRule rule,
                     const std::atomic<bool>* stop = nullptr);

}  // namespace glimora
