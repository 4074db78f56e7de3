#pragma once
// The document the main window edits: the project's records, the file they belong to, whether
// they differ from it, and the list of recent projects. The window owns one; the panels mark it
// edited through the window, and the window's recent-file menu follows its signals.

#include <QObject>
#include <QString>

#include <memory>

#include "project/projectModel.h"
#include "project/projectRecords.h"

namespace glimora {

class ProjectDocument : public QObject {
    Q_OBJECT

public:
    // Edits `project`, which has no file yet, is unmodified and has an empty recent list.
    explicit ProjectDocument(std::unique_ptr<ProjectModel> project, QObject* parent = nullptr);
    ~ProjectDocument() override;

    // The records. An opened project replaces their contents, never the object.
    ProjectModel& Project() const { return *project_; }

    // The project's file: empty until the project is named.
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& path) { fileName_ = path; }

    // True while the records differ from their file. Setting it to what it already is says
    // nothing; a change is announced by ModifiedChanged.
    bool IsModified() const { return modified_; }
    void SetModified(bool modified);

    // Says that the records were changed other than through the window's editors (a program
    // that fills them itself): RecordsChanged asks every view to show them again.
    void NotifyRecordsChanged() { emit RecordsChanged(); }

    // ---- The recent projects: entry 0 the most recent; the list ends at its first empty entry.
    // Entry `entry` (0..9) as a path; empty where the entry is empty or outside 0..9.
    QString RecentFile(int entry) const;
    // Reads the list from `path`, which later updates write; a missing or broken file gives an
    // empty list. It is announced with the next update.
    void LoadRecentFiles(const QString& path);
    // With `moveToFront`, FileName() goes to the head of the list. The list is written to its
    // file (nothing before LoadRecentFiles named one) and RecentFilesChanged is announced.
    void UpdateRecentFiles(bool moveToFront);

signals:
    void ModifiedChanged(bool modified);
    void RecordsChanged();
    void RecentFilesChanged();

private:
    std::unique_ptr<ProjectModel> project_;
    QString fileName_;
    bool modified_ = false;
    QString recentPath_;
    RecentFilesRecord recent_{};
};

}  // namespace glimora
