#include "platform/media/videoSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <limits>

#include "platform/media/mediaError.h"
#include "platform/media/videoModule.h"

namespace glimora {

int VideoFrameCount(qint64 durationMs) {
    const qint64 steps = durationMs / kVideoFrameStepMs;
    return static_cast<int>(std::clamp<qint64>(steps, 1, std::numeric_limits<int>::max()));
}

qint64 VideoFrameTimeMs(int frame) { return qint64{frame} * kVideoFrameStepMs; }

VideoModule::VideoModule(QStringList candidates) : candidates_(std::move(candidates)) {}

VideoModule::~VideoModule() = default;

std::unique_ptr<VideoSource> VideoModule::Open(const QString& path, int pictureSize) {
    if (!tried_) {
        tried_ = true;
        QStringList reasons;
        for (const QString& candidate : candidates_) {
            if (!QFileInfo(candidate).isFile()) {
                reasons << QStringLiteral("%1: not found").arg(candidate);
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
            reasons << library->errorString();
        }
        if (open_ == nullptr)
            problem_ = reasons.isEmpty() ? QStringLiteral("no module to look for") : reasons.join("; ");
    }
    if (open_ == nullptr)
        throw MediaError(QStringLiteral("Cannot open video \"%1\": video support cannot be loaded (%2)")
                             .arg(QDir::toNativeSeparators(path), problem_));
    QString error;
    std::unique_ptr<VideoSource> source(open_(path, pictureSize, &error));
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

std::unique_ptr<VideoSource> OpenVideoSource(const QString& path, int pictureSize) {
    return VideoModule::Default().Open(path, pictureSize);
}

}  // namespace glimora
