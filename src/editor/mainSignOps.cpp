// The main window's operations on the signs: the clock command, the schedules the dialogs send,
// and the play-list upload, on the sign link with the window as its host.

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <utility>

#include "controls/Tranbtn.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/animationPanel.h"
#include "editor/imageControl.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "editor/playListPanel.h"
#include "editor/receiverPanel.h"
#include "link/signLink.h"
#include "link/upload.h"
#include "platform/codePage.h"
#include "platform/ui/errorHandler.h"
#include "platform/ui/prompts.h"
#include "project/projectRecords.h"
#include "ui_mainUnit.h"

namespace glimora {

namespace {

// The upload's refusal, a fixed text.
constexpr const char* kPlayListTooBig = "Play List too big";
// Their caption while the program has set none (MessageCaption).
constexpr const char* kErrorCaption = "error";

}  // namespace

// The window's side of the link and of the upload.
struct TmainForm::SignOperations final : SignLinkHost, UploadHost {
    explicit SignOperations(TmainForm& w) : window(w), link(*this, w.Edition().Link) {}

    // The upload works on the window's frame cache, which lives from FormCreate to FormClose.
    SignUpload& Upload() {
        if (upload == nullptr || uploadCache != window.FrameCache.get()) {
            const EditionTraits& edition = window.Edition();
            upload.reset();
            content = edition.Hooks.MakeUpload(
                UploadSources{window.Project(), *window.FrameCache, *window.readCrossimage1, *window.Backgrounds},
                edition);
            upload = std::make_unique<SignUpload>(link, *this, edition.Upload, *content);
            uploadCache = window.FrameCache.get();
        }
        return *upload;
    }

    // ---- SignLinkHost
    ReceiverSet SelectedReceivers() override { return SelectedInTable(window.Project().Receivers()); }
    void ShowReceiverResult(int id, const QString& text) override { window.Receivers().ShowResult(id, text); }
    int ComIndex() override { return window.ComIndex; }

    // ---- UploadHost
    CodePage TextCodePage() override { return CodePageOfLanguage(window.LanguageIndex); }
    int PlayListTop() override { return window.PlayList().Top(); }
    void ShowProgress(int position, int maximum, bool visible) override {
        QProgressBar* bar = window.ui->ProgressBar1;
        // A maximum of 0 would turn the bar into a busy indicator.
        bar->setMaximum(std::max(1, maximum));
        bar->setValue(std::clamp(position, 0, bar->maximum()));
        bar->setVisible(visible);
    }
    void EnableSendControls(bool enabled) override {
        // The upload gives them back once the sending is over, before its finished message; the
        // window has disabled them for the whole operation and gives back the rest at its end.
        if (enabled) window.EnableSendControls();
    }
    // Shown while the upload still holds the link, as the operation's last step.
    void UploadFinished(const UploadResult& result) override {
        const QString error = MessageCaption(QString::fromLatin1(kErrorCaption));
        switch (result.Outcome) {
            case LinkOutcome::TooBig:
                CurrentPrompts().Message(nullptr, Prompts::Kind::Error, error, QString::fromLatin1(kPlayListTooBig));
                break;
            case LinkOutcome::Sent:
                if (result.Succeeded > 0)
                    CurrentPrompts().Message(nullptr, Prompts::Kind::Information, MessageCaption(),
                                             window.Text(PromptText::UploadDone));
                else
                    CurrentPrompts().Message(nullptr, Prompts::Kind::Error, error,
                                             Notice(NoticeId::NoReceiverAnswered).Text(window.LanguageIndex));
                break;
            case LinkOutcome::NothingSelected:
            case LinkOutcome::Refused:
                break;
        }
    }

    TmainForm& window;
    SignLink link;
    std::unique_ptr<UploadContent> content;
    std::unique_ptr<SignUpload> upload;
    const Tgifinfo* uploadCache = nullptr;
};

namespace {

// The schedule dialogs' "Set".
QWidget* SetButton(QWidget* dialog) {
    return dialog == nullptr ? nullptr : dialog->findChild<QWidget*>(QStringLiteral("DsFancyButton1"));
}

}  // namespace

void TmainForm::EnableSignCommands(bool enabled) {
    Ui::TmainForm& ui = *this->ui;
    for (QAction* action :
         {ui.NewPlayPorject1, ui.OpenPlayPorject1, ui.SavePlayPorject1, ui.SavePlayPorjectAs1, ui.Exit1, ui.Send1,
          ui.SyncTime1, ui.filename0, ui.filename1, ui.filename2, ui.filename3, ui.filename4, ui.filename5,
          ui.filename6, ui.filename7, ui.filename8, ui.filename9, ui.Menu1Login, ui.Menu1->menuAction()})
        action->setEnabled(enabled);
    for (QToolButton* button : {ui.ToolButton1, ui.ToolButton2, ui.ToolButton3, ui.ToolButton4, ui.ToolButton6})
        button->setEnabled(enabled);
    animations_->EnableAdd(enabled);
    for (QWidget* set : {SetButton(Formbright), SetButton(Formopenclosetime)})
        if (set != nullptr) set->setEnabled(enabled);
}

namespace {

// The window's side of one operation: the disabled
// commands, given back however the operation ends.
class WindowOperation {
public:
    explicit WindowOperation(TmainForm& window) : window_(window), started_(!window.SignsBusy()) {
        if (started_) window_.EnableSignCommands(false);
    }
    ~WindowOperation() {
        if (!started_) return;
        window_.EnableSignCommands(true);
        if (failure_) {
            try {
                GlimoraApplication::ShowException(*failure_);
            } catch (...) {
            }
        }
        try {
            window_.ShowHeldMessages();
        } catch (...) {
        }
    }
    WindowOperation(const WindowOperation&) = delete;
    WindowOperation& operator=(const WindowOperation&) = delete;

    bool Started() const { return started_; }

    // Runs the operation when it started. A failure of the port ends it (every selected receiver
    // shows "ERROR"); it is shown as the application's handler shows errors, once the window
    // has its commands back, and does not unwind through the toolkit's event code.
    template <typename Operation>
    void Run(Operation&& operation) {
        if (!started_) return;
        try {
            operation();
        } catch (const EComPort& error) {
            failure_ = error;
        }
    }

private:
    TmainForm& window_;
    bool started_;
    std::optional<EComPort> failure_;
};

}  // namespace

TmainForm::SignOperations& TmainForm::SignOps() {
    if (signOps_ == nullptr) signOps_ = std::make_shared<SignOperations>(*this);
    return *signOps_;
}

SignLink& TmainForm::Link() { return SignOps().link; }

bool TmainForm::SignsBusy() { return Link().OperationRunning(); }

void TmainForm::SyncTime1Click() {
    WindowOperation operation(*this);
    operation.Run([this] { SignOps().link.SyncTime1Click(); });
}

void TmainForm::SendOpenCloseTimes(std::span<const uint8_t> payload) {
    WindowOperation operation(*this);
    operation.Run([this, payload] { SignOps().link.SendOpenCloseTimes(payload); });
}

void TmainForm::SendBrightness(std::span<const uint8_t> payload) {
    WindowOperation operation(*this);
    operation.Run([this, payload] { SignOps().link.SendBrightness(payload); });
}

void TmainForm::Send1Click() {
    if (FrameCache == nullptr) return;
    // An animation without frames would go up as an empty entry the signs call a success.
    if (!SignsBusy()) {
        const QStringList empty = panels::AnimationsWithoutFrames(*this);
        if (!empty.isEmpty()) {
            ShowMessage(Prompts::Kind::Error,
                        Notice(NoticeId::AnimationsWithoutFrames, {empty.join(QLatin1Char('\n'))}));
            return;
        }
    }
    WindowOperation operation(*this);
    operation.Run([this] { SignOps().Upload().Send1Click(); });
}

void TmainForm::EnableSendControls() {
    for (QWidget* set : {SetButton(Formbright), SetButton(Formopenclosetime)})
        if (set != nullptr) set->setEnabled(true);
    ui->ToolButton4->setEnabled(true);
    ui->ToolButton6->setEnabled(true);
}

void TmainForm::ShowMessage(Prompts::Kind kind, const Notice& message) {
    if (SignsBusy()) {
        heldMessages_.emplace_back(kind, message);
        return;
    }
    CurrentPrompts().Message(this, kind, Text(PromptText::ProgramName), message.Text(LanguageIndex));
}

void TmainForm::ShowHeldMessages() {
    // Taken out first: a message may come while another is shown.
    const auto held = std::exchange(heldMessages_, {});
    for (const auto& [kind, text] : held) ShowMessage(kind, text);
}

void TmainForm::BindSignEvents() {
    SignOps();
    connect(ui->Send1, &QAction::triggered, this, &TmainForm::Send1Click);
    connect(ui->ToolButton4, &QToolButton::clicked, this, &TmainForm::Send1Click);
    connect(ui->SyncTime1, &QAction::triggered, this, &TmainForm::SyncTime1Click);
    connect(ui->ToolButton6, &QToolButton::clicked, this, &TmainForm::SyncTime1Click);
}

}  // namespace glimora
