#pragma once
// JPEG files written by libjpeg, for tests and benchmarks of what reads them.

#include <QByteArray>
#include <QImage>

#include <utility>
#include <vector>

namespace glimora::test {

enum class JpegKind { Colour, Grey, Cmyk };

// How the file is made: each component's sampling factors, horizontal then vertical (none:
// libjpeg's defaults, 2 x 2 for the luma of a colour picture), progressive or baseline, and its
// quality.
struct JpegLayout {
    std::vector<std::pair<int, int>> factors;
    bool progressive = false;
    int quality = 100;
};

// Encodes `image`. Cmyk stores the inks of each pixel's colour (no black ink) inverted, as
// Adobe's CMYK JPEGs do; Grey takes the red channel.
QByteArray EncodeJpeg(const QImage& image, JpegKind kind, const JpegLayout& layout = {});

}  // namespace glimora::test
