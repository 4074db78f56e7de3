#pragma once
// The FFmpeg-backed video source lives in a module of its own, loaded on the first video opened,
// so that a program that never shows a video never maps FFmpeg.

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/notice.h"

class QLibrary;

#define GLIMORA_VIDEO_MODULE_EXPORT __attribute__((visibility("default")))

namespace glimora {

class Notice;
class VideoSource;

// The one routine the module exports: a new source over `path` giving pictures of
// pictureSize × pictureSize of a video of at most maxFrames frames, or null with the reason
// (naming the file) in `error`. Its name changes with its parameters, so that a module left from
// an older build is refused instead of called wrongly.
using OpenVideoSourceFunction = VideoSource* (*)(const QString& path, int pictureSize, int maxFrames,
                                                 const std::atomic<bool>* stop, Notice* error);
inline constexpr const char* kOpenVideoSourceSymbol = "GlimoraOpenVideoSource3";

// A loader of the video module from the first of its candidate files that loads. Loading is
// tried on the first Open; the module then stays loaded until Unload.
class VideoModule {
public:
    explicit VideoModule(QStringList candidates);
    ~VideoModule();

    // Opens the video with the module, as OpenVideoSource does. Throws MediaError naming the file
    // when the module cannot be loaded or the video cannot be opened.
    std::unique_ptr<VideoSource> Open(const QString& path, int pictureSize, int maxFrames,
                                      const std::atomic<bool>* stop = nullptr);

    // Unmaps the module, and the libraries it brought that nothing else holds, when no source it
    // made is open (their code is the module's); the next Open loads it again. True when the
    // module is not loaded afterwards.
    bool Unload();
    // From now on the module stays loaded: for a host that keeps pointers into it, as a
    // coverage-guided fuzzer keeps the module's counters.
    void KeepLoaded();

    // The module beside the running program, then the one the build made.
    static QStringList DefaultCandidates();
    // The loader OpenVideoSource uses.
    static VideoModule& Default();

private:
    QStringList candidates_;
    class CountedSource;
    void Closed();

    std::mutex loading_;  // held while the module is looked for or unloaded, and over sources_
    bool tried_ = false;
    bool keep_ = false;
    int sources_ = 0;  // the sources the module made (or is making) that are open
    std::unique_ptr<QLibrary> library_;
    OpenVideoSourceFunction open_ = nullptr;
    Notice problem_;
};

}  // namespace glimora
