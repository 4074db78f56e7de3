/*
 * Maps a project's animation name to a file path inside one folder, trying the exact name before a
 * case-insensitive scan, and reports each failure as a MediaError carrying a Notice.
 */
#include "platform/media/animationFile.h"
#include "platform/media/mediaError.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace glimora {
namespace {

// Follows links: a link to a picture is fine, a directory, FIFO or device is not.
bool IsRegularFile(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

QString ResolveAnimationFile(const QString& folder, const QString& name) {
    if (name.isEmpty()) throw MediaError(Notice(NoticeId::AnimationNameEmpty));
    // Refusing separators and ".." keeps the joined path inside folder.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        throw MediaError(Notice(NoticeId::AnimationNameRefused, {name}));

    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (IsRegularFile(exact)) return exact;

    // found separates a name that exists only as a directory, device or broken link from one that
    // is absent, so the two get different notices.
    bool found = false;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
        found = true;
        const QString path = dir.filePath(entry);
        if (IsRegularFile(path)) return path;
    }
    if (found) throw MediaError(Notice(NoticeId::AnimationNotRegular, {QDir::toNativeSeparators(exact)}));
    throw MediaError(Notice(NoticeId::AnimationNotFound, {name, QDir::toNativeSeparators(dir.path())}));
}

}  // namespace glimora
