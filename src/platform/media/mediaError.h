#pragma once
// The one error that the picture readers, the video source and the animation file lookup raise.

#include <QString>

#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/notice.h"

namespace glimora {

// what() is the message in English (UTF-8); Text() gives it back as a QString, Message() as the
// notice a window words in its language.
class MediaError : public NoticeError {
public:
    explicit MediaError(Notice notice) : NoticeError(std::move(notice)) {}
    QString Text() const { return QString::fromUtf8(what()); }
};

// Raised by a reader whose stop flag was set: the decoding was stopped, nothing failed.
class DecodingStopped : public std::exception {
public:
    const char* what() const noexcept override { return "decoding stopped"; }
};

// Largest picture the readers accept, as for GIF frames: no side above 16384 pixels and no more
// than 64 Mi pixels (256 MB as 32-bit RGB).
inline constexpr int kMaxPictureSide = 16384;
inline constexpr qint64 kMaxPicturePixels = qint64{64} * 1024 * 1024;

// Empty when a picture of width x height may be allocated, else the reason ("Image too large
// (W x H)").
Notice PictureSizeProblem(qint64 width, qint64 height);

}  // namespace glimora
