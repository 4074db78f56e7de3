/*
 * Holds the project records with their file name, a modified flag, and the recent-files list
 * stored at recentPath_. Changes are announced through signals.
 */
#include "editor/projectDocument.h"

#include <QFile>

#include "project/filedata.h"

namespace glimora {

ProjectDocument::ProjectDocument(std::unique_ptr<ProjectModel> project, QObject* parent)
    : QObject(parent), project_(std::move(project)) {}

ProjectDocument::~ProjectDocument() = default;

void ProjectDocument::SetModified(bool modified) {
    // An unchanged value emits nothing.
    if (modified_ == modified) return;
    modified_ = modified;
    emit ModifiedChanged(modified_);
}

QString ProjectDocument::RecentFile(int entry) const {
    if (entry < 0 || entry >= kRecentFiles) return {};
    const auto view = recent_.Entries[size_t(entry)].view();
    // Turns the stored bytes back into a path with Qt's file-name decoding.
    return QFile::decodeName(QByteArray(view.data(), qsizetype(view.size())));
}

void ProjectDocument::LoadRecentFiles(const QString& path) {
    recentPath_ = path;
    glimora::LoadRecentFiles(recentPath_, recent_);
}

void ProjectDocument::UpdateRecentFiles(bool moveToFront) {
    if (moveToFront) {
        const QByteArray path = QFile::encodeName(fileName_);
        MoveToFrontOfRecentFiles(recent_, std::string_view(path.constData(), size_t(path.size())));
    }
    // No file is written until LoadRecentFiles has named one, but the signal is still emitted.
    if (!recentPath_.isEmpty()) SaveRecentFiles(recentPath_, nullptr, recent_);
    emit RecentFilesChanged();
}

}  // namespace glimora
