#pragma once
// Pictures of a video file by time, for the ".AVI" animations.

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <limits>
#include <memory>

namespace glimora {

// An open video. Every call decodes synchronously on the caller's thread; nothing is shared
// between two sources, and destroying one closes its file and decoder.
class VideoSource {
public:
    virtual ~VideoSource() = default;

    // Length of the video in milliseconds; 0 when the file does not tell.
    virtual qint64 DurationMs() const = 0;

    // The picture shown at `ms` from the start, as QImage::Format_RGB32 of the size given at
    // opening, square: the last frame whose presentation time is at or before `ms`, sampled by
    // the nearest-neighbour rule of every stretch from the picture decoded at its full size.
    // Before the first frame this is the first frame, past the end the last one. Throws
    // MediaError naming the file when no picture can be decoded, a picture is over the budget, or
    // the decoding so far has cost more than the video's length justifies (see
    // kVideoPicturesPerFrame).
    virtual QImage PictureAt(qint64 ms) = 0;
};

// Largest video picture decoded: no side above 4096 pixels and no more than 4096 × 2160 (a cinema
// 4K picture). What a sign of 96 × 96 LEDs shows needs far less; a larger one is refused.
inline constexpr int kMaxVideoSide = 4096;
inline constexpr qint64 kMaxVideoPixels = qint64{4096} * 2160;

// What reading a video may cost follows from the frames (below) asked of it: for each frame up to
// the one asked, within the video's length, and one more, at most this many pictures decoded (a
// rate of 240 a second, four times the fastest ordinary video), and packet bytes read as if each
// of those pictures were stored uncompressed at 4 bytes a pixel of the largest picture decoded
// yet (of the header's size before the first). Pictures are decoded forward once when the frames
// are asked for in order; a file whose pictures run far denser than its frames, anywhere in its
// length, is stopped there.
inline constexpr int kVideoPicturesPerFrame = 24;

// Opens `path`, which must be an AVI container as FFmpeg tells from its content, for pictures of
// pictureSize × pictureSize (1..kMaxVideoSide), of a video that gives at most maxFrames frames
// (1 or more: the most an upload of the edition holds). FFmpeg is loaded on the first call.
// Throws MediaError naming the file when FFmpeg cannot be loaded, the file cannot be opened, is
// not an AVI, holds no video or no decoder for its video, declares a picture past
// kMaxVideoPixels ("Image too large") or a length of more than maxFrames frames ("Video too
// long", naming the length and maxFrames; refused from the header, before its pictures are decoded).
// When `stop` is given and becomes true, the opening and every later call end soon by throwing
// DecodingStopped (mediaError.h); the flag must outlive the source.
std::unique_ptr<VideoSource> OpenVideoSource(const QString& path, int pictureSize, int maxFrames,
                                             const std::atomic<bool>* stop = nullptr);

// Unmaps FFmpeg when no video source is open, as after a decoding: its libraries take some
// 25 MB of memory once used, of no use until the next video, which loads them again (a few that
// they brought, which the system never unloads, stay). True when the video module is no longer
// loaded.
bool ReleaseVideoSupport();

// The picture size an AVI's headers give, read without decoding anything: enough to tell what
// decoding its pictures will hold. The larger of the main header's and the video stream's own;
// the largest allowed (kMaxVideoSide x kMaxVideoPixels / kMaxVideoSide) when neither gives one
// or one is past it. An invalid size only when the file is no AVI.
QSize AviPictureSize(const QString& path);

// What decoding a video holds at once besides the frames it gives, estimated before it starts so
// that a decoding fits beside others in a memory budget: pictures counted at 4 bytes a pixel (a
// 4:2:0 picture takes 1.5, an uncompressed RGB one 3 or 4) with a border of 32 pixels, three for
// the decoder's references, the picture this source keeps and the packets on their way, and one
// more for each decoding thread; and kVideoDecodingBaseBytes for FFmpeg's tables, the demuxer's
// buffers and the threads' stacks in use. Measured peaks, less the frames and FFmpeg's code:
// 16 MB for 1280 x 720 H.264 on one thread (estimated 25), 32 MB on five (42), 52 MB on nine
// (59); 2 MB for uncompressed 640 x 480 (15 on one thread); 108 MB for 4096 x 2160 JPEG 2000 on
// three (230).
inline constexpr int kVideoHeldPictures = 3;
inline constexpr size_t kVideoDecodingBaseBytes = size_t{8} << 20;
constexpr size_t VideoPictureBytes(int width, int height) {
    return size_t{4} * (size_t(width > 0 ? width : 0) + 64) * (size_t(height > 0 ? height : 0) + 64);
}
constexpr size_t VideoDecodingBytes(int width, int height, int threads) {
    const size_t pictures = size_t(kVideoHeldPictures) + size_t(threads > 1 ? threads : 1);
    return kVideoDecodingBaseBytes + pictures * VideoPictureBytes(width, height);
}

// FFmpeg's threads for a video of width x height pictures on `cores` cores: as many as FFmpeg
// takes by itself (one more than the cores, so that the thread that reads the file and samples
// the pictures leaves no core idle; one on one core; at most 16), and fewer when what they hold
// (VideoDecodingBytes) would pass kVideoDecodingBudget, down to one.
inline constexpr size_t kVideoDecodingBudget = size_t{256} << 20;
inline constexpr int kMaxVideoThreads = 16;
constexpr int VideoDecodingThreads(int width, int height, int cores) {
    int threads = cores <= 1 ? 1 : cores >= kMaxVideoThreads ? kMaxVideoThreads : cores + 1;
    while (threads > 1 && VideoDecodingBytes(width, height, threads) > kVideoDecodingBudget) --threads;
    return threads;
}

// A video is cached as one frame per whole 100 ms step of its length, frame c showing the
// picture at c x 100 ms; a video shorter than one step still gives its first picture.
inline constexpr int kVideoFrameStepMs = 100;

// max(1, durationMs div 100), capped at the largest int.
constexpr int VideoFrameCount(qint64 durationMs) {
    const qint64 steps = durationMs / kVideoFrameStepMs;
    return steps < 1 ? 1 : steps > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(steps);
}

// c x 100 ms.
constexpr qint64 VideoFrameTimeMs(int frame) { return qint64{frame} * kVideoFrameStepMs; }

}  // namespace glimora
