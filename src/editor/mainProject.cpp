// The main window's project commands: New, Open, the recent projects, Save, Save as and Exit,
// the editor reset, the save question and the recent-projects list.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <array>
#include <exception>
#include <memory>
#include <string>

#include "controls/Tranbtn.h"
#include "controls/mycheckbox.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/animationPanel.h"
#include "editor/bigPreview.h"
#include "editor/clockPanel.h"
#include "editor/imageControl.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "editor/projectDocument.h"
#include "editor/receiverPanel.h"
#include "editor/scheduleDialog.h"
#include "editor/textPanel.h"
#include "imaging/animationDecoder.h"
#include "platform/codePage.h"
#include "platform/programFolder.h"
#include "platform/ui/prompts.h"
#include "project/filedata.h"
#include "ui_mainUnit.h"

namespace glimora {
namespace {

const QString kProjectFilter = QStringLiteral("playlist file(*.plst)|*.plst");
const QString kProjectSuffix = QStringLiteral("plst");

// The save question, with its caption and text: Yes, No or Cancel.
Prompts::Answer AskToSave(QWidget* window, const QString& caption, const QString& question) {
    return CurrentPrompts().Ask(window, caption, question, true);
}

}  // namespace

QString TmainForm::DefaultProjectFile() const { return ProgramFile(QStringLiteral("NEW.PLST")); }

void TmainForm::LoadScheduleDialogs() {
    for (ScheduleDialog* dialog : ScheduleDialogs()) dialog->LoadControls();
}

// ---- New

void TmainForm::StoreScheduleDialogs() {
    // What is typed into a dialog, shown or closed, belongs to the project shown: a save would
    // store it, and it counts as a change (the dialog says Edited).
    for (ScheduleDialog* dialog : ScheduleDialogs()) dialog->StoreChangedControls();
}

void TmainForm::NewPlayPorject1Click() {
    StoreScheduleDialogs();
    if (document_->FileName().isEmpty()) {
        document_->SetFileName(DefaultProjectFile());
        SetCaption();
    }
    if (document_->IsModified()) {
        switch (AskToSave(this, Text(PromptText::ProgramName), Text(PromptText::SaveQuestion))) {
            case Prompts::Answer::Yes:
                if (!StoreAndSave(document_->FileName())) return;
                break;
            case Prompts::Answer::No:
                break;
            default:
                return;
        }
    }
    NewProject();
    document_->SetModified(false);
}

void TmainForm::NewProject() {
    document_->SetFileName(DefaultProjectFile());
    SetCaption();
    ResetEditor();
}

void TmainForm::ResetEditor() {
    // Nothing of the project shown is decoded any more, and none of its frames stays to be
    // shown as those of the next.
    ForgetProjectFrames();

    texts_->Reset();

    animations_->UntickSelectBoxes();

    clocks_->Reset();

    bigPreview_->Stop();

    ProjectModel& project = document_->Project();
    project.ClearPlayList();
    project.ClearAnimationSelection();
    project.ClearReceiverTable();

    animations_->PlaceEditors();
    UpdatePlayListScrollBar();
    RefreshPlayListPanel();
    // The receiver table was emptied: the boxes must not go on showing the old one.
    receivers_->ShowSendFlags();
    LoadScheduleDialogs();
}

// ---- The save question

bool TmainForm::ConfirmSaveChanges() {
    StoreScheduleDialogs();
    if (!document_->IsModified()) return true;
    if (document_->FileName().isEmpty()) {
        document_->SetFileName(DefaultProjectFile());
        SetCaption();
        UpdateRecentFiles(true);
    }
    switch (AskToSave(this, Text(PromptText::ProgramName), Text(PromptText::SaveQuestion))) {
        case Prompts::Answer::Yes:
            if (!StoreAndSave(document_->FileName())) return false;
            document_->SetModified(false);
            return true;
        case Prompts::Answer::No:
            // The changes stay until a project really replaces them.
            return true;
        default:
            return false;
    }
}

// ---- Open

void TmainForm::OpenPlayPorject1Click() {
    if (!ConfirmSaveChanges()) return;
    const QStringList chosen =
        CurrentPrompts().OpenFileNames(this, QString(), ProgramFolder() + QLatin1Char('/'), kProjectFilter);
    // The dialog allows several files; the first is taken.
    if (chosen.isEmpty() || chosen.first().isEmpty()) return;
    OpenProjectFile(chosen.first());
}

void TmainForm::filenameClick(int entry) {
    const QString name = document_->RecentFile(entry);
    if (name.isEmpty() || !ConfirmSaveChanges()) return;
    OpenProjectFile(name);
}

void TmainForm::RefreshProjectViews() {
    receivers_->ShowSendFlags();
    animations_->PlaceEditors();
    animations_->SyncItems();
    texts_->PlaceEditors();
    clocks_->ShowSettings();
    UpdatePlayListScrollBar();
    RefreshPlayListPanel();
    clocks_->ShowParkingSettings();
}

void TmainForm::ShowRecords() {
    receivers_->ShowSendFlags();
    animations_->Refresh();
    texts_->Refresh();
    clocks_->ShowParkingSettings();
    UpdatePlayListScrollBar();
    RefreshPlayListPanel();
}

void TmainForm::OpenProject() {
    if (OpenProjectFile(document_->FileName())) return;
    // Nothing was shown before the first tick's open: start as a first run does.
    document_->SetFileName(QString());
    document_->Project().SetAllDefaults();
    ResetEditor();  // shows the animation list, the play list, the receivers and the schedules
    texts_->PlaceEditors();
    clocks_->ShowSettings();
    clocks_->ShowParkingSettings();
    CheckArrowFiles();
    document_->SetModified(false);
}

bool TmainForm::OpenProjectFile(const QString& path) {
    // Read first, so that a file that is no project file leaves everything as it was. A path
    // that no longer exists gets the defaults on a copy of the records as they are: what the
    // defaults do not set stays.
    ProjectModel& project = document_->Project();
    const std::unique_ptr<ProjectModel> staged = project.Clone();
    const LoadResult result = staged->Load(path);
    if (result.Outcome == LoadOutcome::Refused) {
        CurrentPrompts().Message(this, Prompts::Kind::Error, Text(PromptText::ProgramName),
                                 result.Error.Text(LanguageIndex));
        return false;
    }

    document_->SetFileName(path);
    SetCaption();
    UpdateRecentFiles(true);

    bigPreview_->Stop();
    ResetEditor();
    clocks_->UntickItems();

    project.Assign(*staged);
    // The project now is its file.
    document_->SetModified(false);

    RefreshProjectViews();

    // The arrow names are fixed before the arrows are decoded, so that an older file's names
    // cannot point the decoder elsewhere.
    const bool arrowFiles = CheckArrowFiles();
    const ParkingFields parking = project.Parking();
    if (arrowFiles && parking.Record.Select != 0) {
        clocks_->ShowDirection(parking.Direction == 0);
    }
    LoadScheduleDialogs();
    // Kept as a project of defaults under its name, which the user should know of.
    if (result.Outcome == LoadOutcome::Defaults && !path.isEmpty())
        CurrentPrompts().Message(
            this, Prompts::Kind::Warning, Text(PromptText::ProgramName),
            Notice(NoticeId::MissingProject, {QDir::toNativeSeparators(path)}).Text(LanguageIndex));
    LoadProjectAnimations();
    return true;
}

void TmainForm::LoadProjectAnimations() {
    if (frameCache_ == nullptr) return;
    ProjectModel& project = document_->Project();
    const AnimationSources sources = panels::DecoderSources(*host_, project, edition_, *frameCache_);
    std::vector<SlotFile> files = PlayListFiles(sources);
    if (edition_.Window.ParkingArrows && project.Parking().Record.Select != 0) {
        files.push_back(ArrowFile(sources, kRightArrowSlot));
        files.push_back(ArrowFile(sources, kLeftArrowSlot));
    }
    // The project is open all the same; the failed slots stay empty and show black.
    DecodeAnimations(std::move(files), [this](const std::vector<Notice>& failures) {
        if (!failures.empty()) ShowMessage(Prompts::Kind::Error, Notice::Lines(failures));
    });
}

// ---- Save

void TmainForm::SavePlayPorject1Click() {
    const QString file = document_->FileName();
    if (file.isEmpty()) {
        SavePlayPorjectAs1Click();
        return;
    }
    if (!StoreAndSave(file)) return;
    document_->SetModified(false);
    if (file == DefaultProjectFile()) UpdateRecentFiles(true);
}

void TmainForm::SavePlayPorjectAs1Click() { SaveProjectAs(); }

bool TmainForm::StoreAndSave(const QString& path) {
    for (ScheduleDialog* dialog : ScheduleDialogs()) dialog->StoreControls();
    Notice error;
    if (document_->Project().Save(path, &error)) return true;
    CurrentPrompts().Message(this, Prompts::Kind::Error, Text(PromptText::ProgramName), error.Text(LanguageIndex));
    return false;
}

bool TmainForm::SaveProjectAs() {
    const QString chosen = CurrentPrompts().SaveFileName(
        this, Text(PromptText::SaveTitle), ProgramFolder() + QLatin1Char('/'), kProjectFilter, kProjectSuffix);
    if (chosen.isEmpty()) return false;
    // The project takes the new name only once it is in that file.
    if (!StoreAndSave(chosen)) return false;
    document_->SetFileName(chosen);
    SetCaption();
    document_->SetModified(false);
    UpdateRecentFiles(true);
    return true;
}

void TmainForm::Exit1Click() { close(); }

// ---- The recent list

void TmainForm::UpdateRecentFiles(bool moveToFront) { document_->UpdateRecentFiles(moveToFront); }

void TmainForm::ShowRecentFiles() {
    const std::array<QAction*, kRecentFiles> items = {ui->filename0, ui->filename1, ui->filename2, ui->filename3,
                                                      ui->filename4, ui->filename5, ui->filename6, ui->filename7,
                                                      ui->filename8, ui->filename9};
    for (QAction* item : items) item->setVisible(false);
    for (int i = 0; i < kRecentFiles; ++i) {
        QString text = document_->RecentFile(i);
        if (text.isEmpty()) break;
        // A menu takes "&" as the mark of a shortcut key.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        items[size_t(i)]->setText(QString::number(i + 1) + QLatin1Char('.') + text);
        items[size_t(i)]->setVisible(true);
    }
}

// ---- Bindings

void TmainForm::BindProjectEvents() {
    BindCommand(*ui->NewPlayPorject1, &TmainForm::NewPlayPorject1Click);
    BindCommand(*ui->OpenPlayPorject1, &TmainForm::OpenPlayPorject1Click);
    BindCommand(*ui->SavePlayPorject1, &TmainForm::SavePlayPorject1Click);
    BindCommand(*ui->SavePlayPorjectAs1, &TmainForm::SavePlayPorjectAs1Click);
    BindCommand(*ui->Exit1, &TmainForm::Exit1Click);
    BindToolButton(*ui->ToolButton1, *ui->NewPlayPorject1);
    BindToolButton(*ui->ToolButton2, *ui->OpenPlayPorject1);
    BindToolButton(*ui->ToolButton3, *ui->SavePlayPorject1);
    const std::array<QAction*, kRecentFiles> items = {ui->filename0, ui->filename1, ui->filename2, ui->filename3,
                                                      ui->filename4, ui->filename5, ui->filename6, ui->filename7,
                                                      ui->filename8, ui->filename9};
    for (int i = 0; i < kRecentFiles; ++i) BindCommand(*items[size_t(i)], [this, i] { filenameClick(i); });
}

}  // namespace glimora
