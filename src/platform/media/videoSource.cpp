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
            // Never unloaded (QLibrary's destructor leaves it mapped): the sources it made may
            // outlive any one caller.
            auto library = std::make_unique<QLibrary>(candidate);
            open_ = reinterpret_cast<OpenVideoSourceFunction>(library->resolve(kOpenVideoSourceSymbol));
            if (open_ != nullptr) {
                library_ = std::move(library);
                break;
            }
            reasons.push_back(library->errorString());
        }
        if (open_ == nullptr)
            problem_ =
                reasons.empty() ? Notice(NoticeId::VideoNoModule) : Notice(NoticeId::Reasons, std::move(reasons));
    }
    loading.unlock();
    if (open_ == nullptr)
        throw MediaError(Notice(NoticeId::VideoSupportMissing, {QDir::toNativeSeparators(path), problem_}));
    Notice error;
    std::unique_ptr<VideoSource> source(open_(path, pictureSize, maxFrames, stop, &error));
    if (!source) throw MediaError(error);
    return source;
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

QSize AviPictureSize(const QString& path) { return AviPictureBound(ReadAviLayout(path)); }

}  // namespace glimora
