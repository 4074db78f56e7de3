/*
 * Finds the program's folder in order: a folder set by SetProgramFolder, else the application
 * object's folder, else the folder of the executable that /proc/self/exe links to.
 */
#include "platform/programFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace glimora {
namespace {

QString& OverrideFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QString ProgramFolder() {
    if (!OverrideFolder().isEmpty()) return OverrideFolder();
    if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
    // Before the application object exists, ask the kernel.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString ProgramFile(const QString& name) { return ProgramFolder() + QLatin1Char('/') + name; }

void SetProgramFolder(const QString& folder) {
    // An empty folder clears the override; any other is stored absolute, resolved against the
    // working directory at this call.
    OverrideFolder() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

}  // namespace glimora
