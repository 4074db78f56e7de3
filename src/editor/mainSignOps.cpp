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
#include "editor/clockPanel.h"
#include "editor/imageControl.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "editor/playListPanel.h"
#include "editor/projectDocument.h"
#include "editor/receiverPanel.h"
#include "editor/scheduleDialog.h"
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
    explicit SignOperations(TmainForm& w) : window(w), link(*this, w.edition_.Link) {}

    // The upload works on the window's frame cache, which lives from FormCreate to FormClose.
    SignUpload& Upload() {
        if (upload == nullptr || uploadCache != window.frameCache_.get()) {
            const EditionTraits& edition = window.edition_;
            upload.reset();
            content = edition.Hooks.MakeUpload(UploadSources{window.document_->Project(), *window.frameCache_,
                                                             *window.readCrossimage1, *window.Backgrounds},
                                               edition);
            upload = std::make_unique<SignUpload>(link, *this, edition.Upload, *content);
            uploadCache = window.frameCache_.get();
        }
        return *upload;
    }

    // ---- SignLinkHost
    ReceiverSet SelectedReceivers() override { return SelectedInTable(window.document_->Project().Receivers()); }
    void ShowReceiverResult(int id, const QString& text) override { window.receivers_->ShowResult(id, text); }
    QString ChosenPort() override { return window.ChosenPort(); }

    // ---- UploadHost
    CodePage TextCodePage() override { return CodePageOfLanguage(window.LanguageIndex); }
    int PlayListTop() override { return window.playList_->Top(); }
    void ShowProgress(int position, int maximum, bool visible) override {
        window.ShowProgress(position, maximum, visible);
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

bool TmainForm::RunsDuringSignOperation(const QAction& action) {
    // A language changes only texts; the schedule dialogs open without a loop of their own and
    // wait with their Set. Everything else would replace the project, use the line or hold the
    // operation in a dialog's loop.
    static const QStringList kRunning = {QStringLiteral("English1"),   QStringLiteral("French1"),
                                         QStringLiteral("Italian1"),   QStringLiteral("Spanish1"),
                                         QStringLiteral("Greece1"),    QStringLiteral("Russia1"),
                                         QStringLiteral("SetBright1"), QStringLiteral("OpenClose1")};
    return kRunning.contains(action.objectName());
}

bool TmainForm::WaitsForDecoding(const QAction& action) {
    // The open and the upload need every frame in the cache; a save waits with them, so that what
    // the user has is one whole project at a time.
    static const QStringList kWaiting = {QStringLiteral("NewPlayPorject1"),
                                         QStringLiteral("OpenPlayPorject1"),
                                         QStringLiteral("SavePlayPorject1"),
                                         QStringLiteral("SavePlayPorjectAs1"),
                                         QStringLiteral("Send1"),
                                         QStringLiteral("SyncTime1"),
                                         QStringLiteral("filename0"),
                                         QStringLiteral("filename1"),
                                         QStringLiteral("filename2"),
                                         QStringLiteral("filename3"),
                                         QStringLiteral("filename4"),
                                         QStringLiteral("filename5"),
                                         QStringLiteral("filename6"),
                                         QStringLiteral("filename7"),
                                         QStringLiteral("filename8"),
                                         QStringLiteral("filename9")};
    return kWaiting.contains(action.objectName());
}

bool TmainForm::Waits(const QAction& action) {
    return ((signOperation_ || SignsBusy()) && !RunsDuringSignOperation(action)) ||
           (Decoding() && WaitsForDecoding(action));
}

void TmainForm::ShowWaitingCommands() {
    for (QAction* action : findChildren<QAction*>()) {
        // A menu's own action stays: the menu opens and shows which of its items wait.
        if (action->menu() != nullptr || action->isSeparator()) continue;
        action->setEnabled(!Waits(*action));
    }
}

void TmainForm::ShowProgress(int position, int maximum, bool visible) {
    signProgress_ = {position, maximum, visible};
    UpdateProgressBar();
}

void TmainForm::UpdateProgressBar() {
    // Whichever ends first, the bar goes only once neither needs it.
    int position = signProgress_.Position;
    int maximum = signProgress_.Maximum;
    bool visible = signProgress_.Visible;
    if (!visible) {
        visible = DecodingProgress(position);
        maximum = 1000;
    }
    QProgressBar* bar = ui->ProgressBar1;
    // A maximum of 0 would turn the bar into a busy indicator.
    bar->setMaximum(std::max(1, maximum));
    bar->setValue(std::clamp(position, 0, bar->maximum()));
    bar->setVisible(visible);
}

void TmainForm::WaitForSignOperation(bool running) {
    // An operation's bar ends with it.
    if (!running) signProgress_.Visible = false;
    signOperation_ = running;
    ShowWaitingCommands();
    UpdateProgressBar();
    animations_->WaitForSignOperation(running);
    // The operation keeps the port it started with: the port box waits with the commands.
    receivers_->WaitForSignOperation(running);
    for (ScheduleDialog* dialog : ScheduleDialogs()) dialog->WaitForSignOperation(running);
    // The clock draws nothing during an upload, and everything again after it.
    WakeClock();
}

void TmainForm::BindCommand(QAction& action, std::function<void()> handler) {
    connect(&action, &QAction::triggered, this, [this, &action, handler = std::move(handler)] {
        if (Waits(action)) return;
        handler();
    });
}

void TmainForm::BindCommand(QAction& action, void (TmainForm::*handler)()) {
    BindCommand(action, [this, handler] { (this->*handler)(); });
}

void TmainForm::BindToolButton(QToolButton& button, QAction& action) {
    connect(&button, &QToolButton::clicked, &action, &QAction::trigger);
    connect(&action, &QAction::enabledChanged, &button, &QWidget::setEnabled);
    button.setEnabled(action.isEnabled());
}

// The window's side of one operation: the commands that wait, given back however the operation
// ends.
class TmainForm::WindowOperation {
public:
    explicit WindowOperation(TmainForm& window) : window_(window), started_(!window.SignsBusy()) {
        if (!started_) return;
        // An adapter plugged in again since the list was read is found again (wherever it now
        // stands) before its port is opened.
        const QString port = window_.ChosenPort();
        if (!port.isEmpty() && !window_.Link().Ports().contains(port)) window_.ListComPorts();
        window_.WaitForSignOperation(true);
    }
    ~WindowOperation() {
        if (!started_) return;
        window_.WaitForSignOperation(false);
        try {
            if (failure_) GlimoraApplication::ShowException(*failure_);
            if (!nothingSent_.IsEmpty()) window_.ShowMessage(Prompts::Kind::Warning, nothingSent_);
        } catch (...) {
        }
        try {
            window_.ShowHeldMessages();
        } catch (...) {
        }
        // Last, once the port is closed and everything the operation said has been seen.
        window_.CloseWhenAsked();
    }
    WindowOperation(const WindowOperation&) = delete;
    WindowOperation& operator=(const WindowOperation&) = delete;

    bool Started() const { return started_; }

    // Runs the operation, which tells how it ended, when it started. A failure of the port ends
    // it (every selected receiver shows "ERROR"); it is shown as the application's handler shows
    // errors, once the window has its commands back, and does not unwind through the toolkit's
    // event code. An operation that found no receiver ticked sent nothing, and says so then.
    template <typename Operation>
    void Run(Operation&& operation) {
        if (!started_) return;
        try {
            if (operation() == LinkOutcome::NothingSelected) nothingSent_ = Notice(NoticeId::NoReceiverTicked);
        } catch (const EComPort& error) {
            failure_ = error;
        }
    }

private:
    TmainForm& window_;
    bool started_;
    std::optional<EComPort> failure_;
    Notice nothingSent_;
};

TmainForm::SignOperations& TmainForm::SignOps() {
    if (signOps_ == nullptr) signOps_ = std::make_shared<SignOperations>(*this);
    return *signOps_;
}

SignLink& TmainForm::Link() { return SignOps().link; }

bool TmainForm::SignsBusy() { return Link().OperationRunning(); }

void TmainForm::SyncTime1Click() {
    WindowOperation operation(*this);
    operation.Run([this] { return SignOps().link.SyncTime1Click(); });
}

void TmainForm::SendOpenCloseTimes() {
    const std::vector<uint8_t> payload =
        edition_.Hooks.OpenClosePayload(document_->Project(), clocks_->TemperatureCorrection());
    WindowOperation operation(*this);
    operation.Run([this, &payload] { return SignOps().link.SendOpenCloseTimes(payload); });
}

void TmainForm::SendBrightness() {
    const std::vector<uint8_t> payload = edition_.Hooks.BrightnessPayload(document_->Project());
    WindowOperation operation(*this);
    operation.Run([this, &payload] { return SignOps().link.SendBrightness(payload); });
}

void TmainForm::Send1Click() {
    if (frameCache_ == nullptr) return;
    // An animation without frames would go up as an empty entry the signs call a success.
    if (!SignsBusy()) {
        std::vector<Notice> empty = panels::AnimationsWithoutFrames(
            document_->Project(), *frameCache_, CodePageOfLanguage(LanguageIndex), edition_.Window.ParkingArrows);
        if (!empty.empty()) {
            ShowMessage(Prompts::Kind::Error,
                        Notice(NoticeId::AnimationsWithoutFrames, {Notice::Lines(std::move(empty))}));
            return;
        }
    }
    WindowOperation operation(*this);
    operation.Run([this] { return SignOps().Upload().Send1Click().Outcome; });
}

void TmainForm::EnableSendControls() {
    // The tool buttons follow their actions.
    ui->Send1->setEnabled(!Decoding());
    ui->SyncTime1->setEnabled(!Decoding());
    for (ScheduleDialog* dialog : ScheduleDialogs()) dialog->WaitForSignOperation(false);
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
    BindCommand(*ui->Send1, &TmainForm::Send1Click);
    BindCommand(*ui->SyncTime1, &TmainForm::SyncTime1Click);
    BindToolButton(*ui->ToolButton4, *ui->Send1);
    BindToolButton(*ui->ToolButton6, *ui->SyncTime1);
}

}  // namespace glimora
