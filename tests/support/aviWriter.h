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
// What a phone or a camera writes: H.264 with three B frames, reordered in pairs.
inline constexpr AviEncoding kAviH264BFrames{"libx264", AV_PIX_FMT_YUV420P, 250, 3};
// A predicted codec as cameras and converters write it: a key frame every 300 pictures.
inline constexpr AviEncoding kAviMpeg4LongGop{"mpeg4", AV_PIX_FMT_YUV420P, 300, 0};
// Lossless and keyed, of the picture as 4:2:0 YUV; and DV, which takes only its own picture
// sizes and rates (720 x 576 at 25 a second, 4:2:0).
inline constexpr AviEncoding kAviFfv1{"ffv1", AV_PIX_FMT_YUV420P, 1, 0};
inline constexpr AviEncoding kAviDv{"dvvideo", AV_PIX_FMT_YUV420P, 1, 0};

struct AviSpec {
    AviEncoding encoding;
    int framesPerSecond;
    int frameCount;
    int width;
    int height;
    // Picture of frame i, any size and format: it is scaled to width × height.
    std::function<QImage(int)> picture;
    // The pictures come framesPerSecond / rateDivisor a second.
    int rateDivisor = 1;
    // When given, the time of picture i in those steps (rising; a gap leaves empty chunks, as a
    // recorder that drops pictures does); else i.
    std::function<int64_t(int)> time = {};
    // A sound stream beside the pictures, as a phone records it: a tone in stereo AAC at
    // 48 kHz, as long as the pictures.
    bool sound = false;
    // MPEG-4 with B frames written as older encoders wrote it into AVI ("packed bitstream"): the
    // picture after a run of B pictures in decoding order shares its chunk with the run's first
    // B picture, the run's other B pictures follow in chunks of their own, and a placeholder
    // (a picture not coded, N_VOP) fills the chunk left over; the stream names itself packed in
    // its DivX user data.
    // Its chunks stand at the pictures' times in their order, one a picture, as a recorder
    // writes one for each picture it takes in: a gap in the times leaves empty chunks.
    bool packedBFrames = false;
    // Packed, with each placeholder left an empty chunk in place of a picture not coded, as some
    // writers left it.
    bool emptyPlaceholders = false;
    // When given, the stream's four-character code in place of the encoder's (as "XVID" names
    // an MPEG-4 stream after the encoder that wrote it).
    const char* codecTag = nullptr;
};

enum class AviResult {
    Written,
    NoEncoder,  // this FFmpeg has no encoder of that name: nothing was written
    Failed,     // see the error text
};

// Writes the video to `path`. On failure `error` (when given) says what went wrong.
AviResult WriteAvi(const QString& path, const AviSpec& spec, std::string* error = nullptr);

// The packets of the file's first video stream that are key frames, as FFmpeg reads them; -1
// when the file cannot be read.
int AviKeyFrames(const QString& path);

}  // namespace glimora::test
