#pragma once
// Still pictures of the ".JPG" and ".BMP" animations, read into QImage::Format_RGB32
// (0xffRRGGBB): the form the graphics layer turns into its own 32-bit bitmaps.

#include <QImage>
#include <QString>

namespace glimora {

// Decodes a JPEG file through libjpeg. Colour pictures come out as RGB, greyscale ones widened to
// R = G = B, CMYK ones (Adobe's inverted form) converted to RGB. Warnings about damaged data
// inside a picture that still decodes are ignored, as other viewers do. Throws MediaError naming
// the file when it cannot be opened or decoded, or when the picture is too large.
QImage ReadJpegFile(const QString& path);
// Which source pixel destination pixel d takes when sourceLength pixels are stretched over
// destLength.
using SampleRule = int (*)(int d, int sourceLength, int destLength);
// The same picture sampled onto size × size by the rule in both directions, as stretching the
// whole picture by it would: every row is decoded, but only the pixels sampled are kept. The
// errors are ReadJpegFile's.
QImage ReadJpegFileSampled(const QString& path, int size, SampleRule rule);

// Decodes a Windows bitmap through Qt's BMP reader; the content is read as BMP whatever it holds.
// Every pixel the file does not hold is black: the rows (and the end of a row) cut off a short
// file, and the pixels a run-length stream skips or never reaches. Throws MediaError naming the
// file when it cannot be opened or decoded, or is too large.
QImage ReadBmpFile(const QString& path);

}  // namespace glimora
