// write-avi FILE ENCODING PICTURES WIDTH HEIGHT
//
// Writes an AVI of PICTURES pictures of WIDTH x HEIGHT, 25 a second, of stripes that move, through
// FFmpeg's encoders, for a test program that must not map FFmpeg itself. ENCODING is raw, mpeg4-b
// (MPEG-4 with B frames) or h264-b (H.264 with B frames). Exits with 0 when written, 3 when this
// FFmpeg has no such encoder, 1 on any other failure (printed) and 2 for a wrong command line.

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/aviWriter.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: write-avi FILE raw|mpeg4-b|h264-b PICTURES WIDTH HEIGHT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace glimora::test;
    if (argc != 6) return Usage();
    const struct {
        const char* name;
        AviEncoding encoding;
    } encodings[] = {{"raw", kAviRaw}, {"mpeg4-b", kAviMpeg4BFrames}, {"h264-b", kAviH264BFrames}};
    const AviEncoding* encoding = nullptr;
    for (const auto& e : encodings)
        if (std::strcmp(argv[2], e.name) == 0) encoding = &e.encoding;
    const int pictures = std::atoi(argv[3]), width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    if (encoding == nullptr || pictures <= 0 || width <= 0 || height <= 0) return Usage();
    const AviSpec spec{*encoding, 25, pictures, width, height, [width, height](int i) {
                           QImage picture(width, height, QImage::Format_RGB32);
                           for (int y = 0; y < height; ++y)
                               for (int x = 0; x < width; ++x)
                                   picture.setPixel(x, y,
                                                    qRgb((x + 3 * i) * 8 % 256, (y + i) * 4 % 256, (x + y) % 256));
                           return picture;
                       }};
    std::string error;
    switch (WriteAvi(QString::fromLocal8Bit(argv[1]), spec, &error)) {
        case AviResult::Written:
            return 0;
        case AviResult::NoEncoder:
            return 3;
        case AviResult::Failed:
            break;
    }
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
}
