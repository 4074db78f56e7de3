#include "platform/media/videoSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>
#include <vector>

#include "platform/media/aviChunks.h"
#include "platform/media/mediaError.h"
#include "platform/media/videoModule.h"

namespace glimora {

namespace {

// Calls into the module, whose own failures come back as the program's: an exception made there
// would run the module's code (its type, its destructor) after its source is closed, by when the
// module may be gone.
template <typename Call>
auto Rethrown(Call&& call) {
    try {
        return call();
    } catch (const MediaError& error) {
        throw MediaError(error.Message());
    } catch (const DecodingStopped&) {
        throw DecodingStopped();
    }
}

}  // namespace

// A source of the module's, counted while it is open: the module stays loaded until the last
// one is closed.
class VideoModule::CountedSource final : public VideoSource {
public:
    CountedSource(VideoModule& module, VideoSource* source) : module_(module), source_(source) {}
    ~CountedSource() override {
        source_.reset();
        module_.Closed();
    }
    CountedSource(const CountedSource&) = delete;
    CountedSource& operator=(const CountedSource&) = delete;

    qint64 DurationMs() const override { return source_->DurationMs(); }
    QImage PictureAt(qint64 ms) override {
        return Rethrown([this, ms] { return source_->PictureAt(ms); });
    }

private:
    VideoModule& module_;
    std::unique_ptr<VideoSource> source_;
};

VideoModule::VideoModule(QStringList candidates) : candidates_(std::move(candidates)) {}

VideoModule::~VideoModule() = default;

std::unique_ptr<VideoSource> VideoModule::Open(const QString& path, int pictureSize, int maxFrames,
                                               const std::atomic<bool>* stop) {
    // Videos are opened on several decoding threads at once; the module is loaded by the first.
    std::unique_lock loading(loading_);
    if (!tried_) {
        tried_ = true;
        std::vector<Notice> reasons;
        for (const QString& candidate : candidates_) {
            if (!QFileInfo(candidate).isFile()) {
                reasons.push_back(Notice(NoticeId::VideoModuleNotFound, {candidate}));
                continue;
            }
            // Unloaded by Unload alone (QLibrary's destructor leaves it mapped), once the sources
            // it made are closed.
            auto library = std::make_unique<QLibrary>(candidate);
            open_ = reinterpret_cast<OpenVideoSourceFunction>(library->resolve(kOpenVideoSourceSymbol));
            if (open_ != nullptr) {
                library_ = std::move(library);
                break;
            }
            if (!library->isLoaded()) {
                reasons.push_back(library->errorString());
                continue;
            }
            // A library without the routine is some other library (Qt words no reason for it):
            // it is let go.
            library->unload();
            reasons.push_back(
                Notice(NoticeId::VideoNotAModule, {candidate, QString::fromLatin1(kOpenVideoSourceSymbol)}));
        }
        if (open_ == nullptr)
            problem_ =
                reasons.empty() ? Notice(NoticeId::VideoNoModule) : Notice(NoticeId::Reasons, std::move(reasons));
    }
    if (open_ == nullptr)
        throw MediaError(Notice(NoticeId::VideoSupportMissing, {QDir::toNativeSeparators(path), problem_}));
    // Counted from here, so that the module is not unloaded while it opens the source.
    const OpenVideoSourceFunction open = open_;
    ++sources_;
    loading.unlock();
    VideoSource* opened = nullptr;
    Notice error;
    try {
        opened = Rethrown([&] { return open(path, pictureSize, maxFrames, stop, &error); });
    } catch (...) {
        Closed();
        throw;
    }
    if (opened == nullptr) {
        Closed();
        throw MediaError(error);
    }
    try {
        return std::make_unique<CountedSource>(*this, opened);
    } catch (...) {
        delete opened;
        Closed();
        throw;
    }
}

void VideoModule::Closed() {
    const std::lock_guard lock(loading_);
    --sources_;
}

void VideoModule::KeepLoaded() {
    const std::lock_guard lock(loading_);
    keep_ = true;
}

bool VideoModule::Unload() {
    const std::lock_guard lock(loading_);
    if (sources_ > 0 || keep_) return false;
    if (library_ != nullptr) {
        // Unloaded (and with it what it alone linked) once no other loader holds it.
        library_->unload();
        library_.reset();
    }
    open_ = nullptr;
    tried_ = false;
    problem_ = Notice();
    return true;
}

QStringList VideoModule::DefaultCandidates() {
    const QString file = QStringLiteral(GLIMORA_VIDEO_MODULE_FILE);
    QStringList candidates;
    if (QCoreApplication::instance() != nullptr)
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QFileInfo(file).fileName());
    candidates << file;
    candidates.removeDuplicates();
    return candidates;
}

VideoModule& VideoModule::Default() {
    static VideoModule module(DefaultCandidates());
    return module;
}

std::unique_ptr<VideoSource> OpenVideoSource(const QString& path, int pictureSize, int maxFrames,
                                             const std::atomic<bool>* stop) {
    return VideoModule::Default().Open(path, pictureSize, maxFrames, stop);
}

bool ReleaseVideoSupport() { return VideoModule::Default().Unload(); }

QSize AviPictureSize(const QString& path) { return AviPictureBound(ReadAviLayout(path)); }

}  // namespace glimora
