// The main window's project commands: opening a project and the recent-projects list.

#include "editor/languageTable.h"
#include "editor/mainUnit.h"
#include "platform/ui/prompts.h"
#include "project/filedata.h"

#include "ui_mainUnit.h"

#include <QAction>
#include <QFile>

#include <array>
#include <string>

namespace glimora {

void TmainForm::OpenProject() {
    SetCaption();
    AddToRecentFiles = 1;
    UpdateRecentFiles();
    AddToRecentFiles = 1;

    const LoadResult result = LoadProject(ProjectFile);
    if (result.Outcome == LoadOutcome::Refused)
        CurrentPrompts().Message(this, Prompts::Kind::Error, LanguageText(kTextProgramName), result.ErrorString);

    RefreshReceiverChecks();
    PlaceAnimationEditors();
    PlaceTextEditors();
    ShowClockSettings();
    UpdatePlayListScrollBar();
    RefreshPlayListPanel();
    ShowParkingSettings();

    if (CheckArrowFiles() && Project.AnimationList.Parking.Select != 0) {
        // The direction boxes show the parking item's direction.
        const bool toPlate = Project.AnimationList.ParkingDirection == 0;
        ui->mycheckbox9->SetChecked(toPlate);
        ui->mycheckbox10->SetChecked(!toPlate);
    }
}

void TmainForm::UpdateRecentFiles() {
    auto& entries = RecentFiles.Entries;
    const QByteArray path = QFile::encodeName(ProjectFile);
    // A path the file cannot hold whole would come back as another file, so it stays out.
    if (AddToRecentFiles != 0 && !path.isEmpty() && size_t(path.size()) <= entries[0].Capacity) {
        const std::string_view name(path.constData(), size_t(path.size()));
        int found = -1;
        for (int i = 0; i < kRecentFiles; ++i)
            if (entries[size_t(i)].view() == name) found = i;
        for (int i = (found >= 0 ? found : kRecentFiles - 1); i > 0; --i) entries[size_t(i)] = entries[size_t(i - 1)];
        entries[0].assign(name);
    }

    const std::array<QAction*, kRecentFiles> items = {ui->filename0, ui->filename1, ui->filename2, ui->filename3,
                                                      ui->filename4, ui->filename5, ui->filename6, ui->filename7,
                                                      ui->filename8, ui->filename9};
    for (QAction* item : items) item->setVisible(false);
    for (int i = 0; i < kRecentFiles && !entries[size_t(i)].empty(); ++i) {
        const auto view = entries[size_t(i)].view();
        QString text = QFile::decodeName(QByteArray(view.data(), qsizetype(view.size())));
        // A menu takes "&" as the mark of a shortcut key.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        items[size_t(i)]->setText(QString::number(i + 1) + QLatin1Char('.') + text);
        items[size_t(i)]->setVisible(true);
    }

    if (!RecentFilesPath.isEmpty()) SaveRecentFiles(RecentFilesPath);
}

void TmainForm::BindProjectEvents() {}

}  // namespace glimora
