#pragma once
// Pictures of a video file by time, for the ".AVI" animations.

#include <QImage>
#include <QString>

#include <memory>

namespace glimora {

// An open video. Every call decodes synchronously on the caller's thread; nothing is shared
// between two sources, and destroying one closes its file and decoder.
class VideoSource {
public:
    virtual ~VideoSource() = default;

    // Length of the video in milliseconds; 0 when the file does not tell.
    virtual qint64 DurationMs() const = 0;

    // The picture shown at `ms` from the start, as QImage::Format_RGB32 at the video's own size:
    // the last frame whose presentation time is at or before `ms`. Before the first frame this is
    // the first frame, past the end the last one. Throws MediaError naming the file when no
    // picture can be decoded.
    virtual QImage PictureAt(qint64 ms) = 0;
};

// Opens `path` with FFmpeg. Throws MediaError naming the file when it cannot be opened, holds no
// video or no decoder for its video.
std::unique_ptr<VideoSource> OpenVideoSource(const QString& path);

// A video is cached as one frame per whole 100 ms step of its length, frame c showing the
// picture at c x 100 ms; a video shorter than one step still gives its first picture.
inline constexpr int kVideoFrameStepMs = 100;

// max(1, durationMs div 100), capped at the largest int.
int VideoFrameCount(qint64 durationMs);

// c x 100 ms.
qint64 VideoFrameTimeMs(int frame);

}  // namespace glimora
