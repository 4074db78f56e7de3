#pragma once
// AVI files made through FFmpeg's encoders and muxer, for the video tests and benchmarks.

#include <QImage>
#include <QString>
#include <functional>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace glimora::test {

// How a video is encoded.
struct AviEncoding {
    const char* codec;
    AVPixelFormat pixels;
    int keyFrameDistance;
    int bFrames;
};

// Every frame keyed (raw, exact colours), every frame keyed and lossy, and a predicted codec
// whose pictures need the frames since the last key frame, with and without B frames.
inline constexpr AviEncoding kAviRaw{"rawvideo", AV_PIX_FMT_BGR24, 1, 0};
inline constexpr AviEncoding kAviMjpeg{"mjpeg", AV_PIX_FMT_YUVJ420P, 1, 0};
inline constexpr AviEncoding kAviMpeg4{"mpeg4", AV_PIX_FMT_YUV420P, 12, 0};
inline constexpr AviEncoding kAviMpeg4BFrames{"mpeg4", AV_PIX_FMT_YUV420P, 12, 2};

struct AviSpec {
    AviEncoding encoding;
    int framesPerSecond;
    int frameCount;
    int width;
    int height;
    // Picture of frame i, any size and format: it is scaled to width × height.
    std::function<QImage(int)> picture;
};

enum class AviResult {
    Written,
    NoEncoder,  // this FFmpeg has no encoder of that name: nothing was written
    Failed,     // see the error text
};

// Writes the video to `path`. On failure `error` (when given) says what went wrong.
AviResult WriteAvi(const QString& path, const AviSpec& spec, std::string* error = nullptr);

}  // namespace glimora::test
