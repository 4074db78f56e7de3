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
#include "controls/dispCrossimage.h"
#include "controls/mycheckbox.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/animationPanel.h"
#include "editor/clockPanel.h"
#include "editor/imageControl.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "editor/receiverPanel.h"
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

// Stores the schedule dialogs into their records, then writes the project to `path`. A failure
// is shown; the caller keeps the modified flag and the recent list as they were.
// The save question: Yes, No or Cancel.
Prompts::Answer AskToSave(TmainForm& window) {
    return CurrentPrompts().Ask(&window, window.Text(PromptText::ProgramName), window.Text(PromptText::SaveQuestion),
                                true);
}

}  // namespace

void TmainForm::StopBigPreview() {
    PreviewAnimation = 0;
    PreviewCounter = 0;
    TdispCrossimage* preview = ui->dispCrossimage11;
    preview->Txt.clear();
    preview->BitMap = ui->Image8->Picture();
    preview->Redraw();
    preview->setToolTip(QString());
    ui->Label27->hide();
}

QString TmainForm::DefaultProjectFile() const { return ProgramFile(QStringLiteral("NEW.PLST")); }

void TmainForm::LoadScheduleDialogs() {
    if (Formbright != nullptr) Formbright->LoadControls();
    if (Formopenclosetime != nullptr) Formopenclosetime->LoadControls();
}

// ---- New

void TmainForm::StoreOpenScheduleDialogs() {
    // What is typed into an open dialog belongs to the project shown, and counts as a change.
    if (Formbright != nullptr && Formbright->isVisible() && Formbright->StoreChangedControls()) Modified = 1;
    if (Formopenclosetime != nullptr && Formopenclosetime->isVisible() && Formopenclosetime->StoreChangedControls())
        Modified = 1;
}

void TmainForm::NewPlayPorject1Click() {
    if (SignsBusy()) return;
    StoreOpenScheduleDialogs();
    if (ProjectFile.isEmpty()) {
        ProjectFile = DefaultProjectFile();
        SetCaption();
        AddToRecentFiles = 1;
    }
    if (Modified != 0) {
        switch (AskToSave(*this)) {
            case Prompts::Answer::Yes:
                if (!StoreAndSave(ProjectFile)) return;
                break;
            case Prompts::Answer::No:
                break;
            default:
                return;
        }
    }
    NewProject();
    Modified = 0;
}

void TmainForm::NewProject() {
    ProjectFile = DefaultProjectFile();
    SetCaption();
    ResetEditor();
}

void TmainForm::ResetEditor() {
    texts_->Reset();

    animations_->UntickSelectBoxes();

    clocks_->Reset();

    StopBigPreview();

    Project().ClearPlayList();
    Project().ClearAnimationSelection();
    Project().ClearReceiverTable();

    animations_->PlaceEditors();
    UpdatePlayListScrollBar();
    RefreshPlayListPanel();
    // The receiver table was emptied: the boxes must not go on showing the old one.
    receivers_->ShowSendFlags();
    LoadScheduleDialogs();
}

// ---- The save question

bool TmainForm::ConfirmSaveChanges() {
    StoreOpenScheduleDialogs();
    if (Modified == 0) return true;
    if (ProjectFile.isEmpty()) {
        ProjectFile = DefaultProjectFile();
        SetCaption();
        AddToRecentFiles = 1;
        UpdateRecentFiles();
    }
    switch (AskToSave(*this)) {
        case Prompts::Answer::Yes:
            if (!StoreAndSave(ProjectFile)) return false;
            Modified = 0;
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
    if (SignsBusy() || !ConfirmSaveChanges()) return;
    const QStringList chosen =
        CurrentPrompts().OpenFileNames(this, QString(), ProgramFolder() + QLatin1Char('/'), kProjectFilter);
    // The dialog allows several files; the first is taken.
    if (chosen.isEmpty() || chosen.first().isEmpty()) return;
    OpenProjectFile(chosen.first());
}

void TmainForm::filenameClick(int entry) {
    if (SignsBusy() || entry < 0 || entry >= kRecentFiles) return;
    const auto& name = RecentFiles.Entries[size_t(entry)];
    if (name.empty() || !ConfirmSaveChanges()) return;
    OpenProjectFile(QFile::decodeName(QByteArray(name.view().data(), qsizetype(name.size()))));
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

void TmainForm::OpenProject() {
    if (OpenProjectFile(ProjectFile)) return;
    // Nothing was shown before the first tick's open: start as a first run does.
    ProjectFile.clear();
    Project().SetAllDefaults();
    ResetEditor();  // shows the animation list, the play list, the receivers and the schedules
    texts_->PlaceEditors();
    clocks_->ShowSettings();
    clocks_->ShowParkingSettings();
    CheckArrowFiles();
    Modified = 0;
}

bool TmainForm::OpenProjectFile(const QString& path) {
    // Read first, so that a file that is no project file leaves everything as it was. A path
    // that no longer exists gets the defaults on a copy of the records as they are: what the
    // defaults do not set stays.
    const std::unique_ptr<ProjectModel> staged = Project().Clone();
    const LoadResult result = staged->Load(path);
    if (result.Outcome == LoadOutcome::Refused) {
        CurrentPrompts().Message(this, Prompts::Kind::Error, Text(PromptText::ProgramName),
                                 result.Error.Text(LanguageIndex));
        return false;
    }

    ProjectFile = path;
    SetCaption();
    AddToRecentFiles = 1;
    UpdateRecentFiles();
    AddToRecentFiles = 1;

    StopBigPreview();
    ResetEditor();
    clocks_->UntickItems();

    Project().Assign(*staged);
    // The project now is its file.
    Modified = 0;

    RefreshProjectViews();

    // The arrow names are fixed before the arrows are decoded, so that an older file's names
    // cannot point the decoder elsewhere.
    const bool arrowFiles = CheckArrowFiles();
    const ParkingFields parking = Project().Parking();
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
    if (FrameCache == nullptr) return;
    const AnimationSources sources = panels::DecoderSources(*this);
    std::vector<Notice> failures;
    const auto attempt = [&failures](auto&& decode) {
        try {
            decode();
        } catch (const std::exception& e) {
            failures.push_back(NoticeOf(e));
        }
    };
    attempt([&] { glimora::LoadPlayListAnimations(sources); });
    if (edition_.Window.ParkingArrows && Project().Parking().Record.Select != 0) {
        attempt([this] { LoadArrowAnimation(kRightArrowSlot); });
        attempt([this] { LoadArrowAnimation(kLeftArrowSlot); });
    }
    // The project is open all the same; the failed slots stay empty and show black.
    if (!failures.empty())
        CurrentPrompts().Message(this, Prompts::Kind::Error, Text(PromptText::ProgramName),
                                 Notice::Lines(std::move(failures)).Text(LanguageIndex));
}

// ---- Save

void TmainForm::SavePlayPorject1Click() {
    if (SignsBusy()) return;
    if (ProjectFile.isEmpty()) {
        SavePlayPorjectAs1Click();
        return;
    }
    if (!StoreAndSave(ProjectFile)) return;
    Modified = 0;
    if (ProjectFile == DefaultProjectFile()) {
        AddToRecentFiles = 1;
        UpdateRecentFiles();
    }
}

void TmainForm::SavePlayPorjectAs1Click() {
    if (!SignsBusy()) SaveProjectAs();
}

bool TmainForm::StoreAndSave(const QString& path) {
    if (Formbright != nullptr) Formbright->StoreControls();
    if (Formopenclosetime != nullptr) Formopenclosetime->StoreControls();
    Notice error;
    if (Project().Save(path, &error)) return true;
    CurrentPrompts().Message(this, Prompts::Kind::Error, Text(PromptText::ProgramName), error.Text(LanguageIndex));
    return false;
}

bool TmainForm::SaveProjectAs() {
    const QString chosen = CurrentPrompts().SaveFileName(
        this, Text(PromptText::SaveTitle), ProgramFolder() + QLatin1Char('/'), kProjectFilter, kProjectSuffix);
    if (chosen.isEmpty()) return false;
    // The project takes the new name only once it is in that file.
    if (!StoreAndSave(chosen)) return false;
    ProjectFile = chosen;
    SetCaption();
    Modified = 0;
    AddToRecentFiles = 1;
    UpdateRecentFiles();
    return true;
}

void TmainForm::Exit1Click() {
    if (SignsBusy()) return;
    close();
}

// ---- The recent list

void TmainForm::UpdateRecentFiles() {
    auto& entries = RecentFiles.Entries;
    if (AddToRecentFiles != 0) {
        const QByteArray path = QFile::encodeName(ProjectFile);
        MoveToFrontOfRecentFiles(RecentFiles, std::string_view(path.constData(), size_t(path.size())));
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

    if (!RecentFilesPath.isEmpty()) SaveRecentFiles(RecentFilesPath, nullptr, RecentFiles);
}

// ---- Bindings

void TmainForm::BindProjectEvents() {
    connect(ui->NewPlayPorject1, &QAction::triggered, this, &TmainForm::NewPlayPorject1Click);
    connect(ui->ToolButton1, &QToolButton::clicked, this, &TmainForm::NewPlayPorject1Click);
    connect(ui->OpenPlayPorject1, &QAction::triggered, this, &TmainForm::OpenPlayPorject1Click);
    connect(ui->ToolButton2, &QToolButton::clicked, this, &TmainForm::OpenPlayPorject1Click);
    connect(ui->SavePlayPorject1, &QAction::triggered, this, &TmainForm::SavePlayPorject1Click);
    connect(ui->ToolButton3, &QToolButton::clicked, this, &TmainForm::SavePlayPorject1Click);
    connect(ui->SavePlayPorjectAs1, &QAction::triggered, this, &TmainForm::SavePlayPorjectAs1Click);
    connect(ui->Exit1, &QAction::triggered, this, &TmainForm::Exit1Click);
    const std::array<QAction*, kRecentFiles> items = {ui->filename0, ui->filename1, ui->filename2, ui->filename3,
                                                      ui->filename4, ui->filename5, ui->filename6, ui->filename7,
                                                      ui->filename8, ui->filename9};
    for (int i = 0; i < kRecentFiles; ++i)
        connect(items[size_t(i)], &QAction::triggered, this, [this, i] { filenameClick(i); });
}

}  // namespace glimora
