// The main window's playback clock after its first tick: the play-list thumbnails, the big
// preview and the preview window, and the handlers that open the previews and the schedule
// dialogs.

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>

#include "controls/Tranbtn.h"
#include "controls/dispCrossimage.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/bigPreview.h"
#include "editor/clockDisplays.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "editor/playListPanel.h"
#include "editor/projectDocument.h"
#include "editor/scheduleDialog.h"
#include "editor/textPanel.h"
#include "imaging/crossPictures.h"
#include "imaging/textFonts.h"
#include "platform/codePage.h"
#include "platform/ui/prompts.h"
#include "project/projectRecords.h"
#include "ui_mainUnit.h"

namespace glimora {
namespace {

using panels::AtLeastOne;

constexpr int kTickInterval = 25;  // ms: 40 ticks a second
constexpr int kTicksPerSecond = 40;
constexpr int kCrossBlinkTicks = 40;  // the background crosses change every second

// Calls `handler` on a double click on the watched widget (a label has no such signal).
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            handler_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

// Shows a window without a message loop of its own: an operation on the signs that runs its
// waits in the main loop goes on while the window is open. Shown again, it comes to the front.
void ShowModeless(QDialog* dialog) {
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace

// What the clock does in each of the preview window's modes.
struct TmainForm::Playback {
    TmainForm& window;
    ProjectModel& project = window.document_->Project();
    Tgifinfo& cache = *window.frameCache_;
    const EditionTraits& edition = window.edition_;
    const FormPictures& pictures = *window.pictures_;

    const gfx::Bitmap& Black() const { return pictures.Black(); }

    // Frame `frame` of a cache slot onto a display; black when the slot holds no frame.
    void ShowFrame(TdispCrossimage& display, int slot, int frame) {
        panels::ShowFrame(cache, display, slot, frame, Black());
    }

    // The background of clock and text entries at tick t of the entry, as the upload sends it:
    // the filled crosses of colour 1 for a second, then the outline crosses of colour 2 for a
    // second, or black. It replaces the picture, so nothing of an earlier entry's frame stays.
    void DrawBackground(TdispCrossimage& display, int32_t t) {
        const bool filled = (t / kCrossBlinkTicks) % 2 == 0;
        display.BitMap = window.Backgrounds->Background(project.ShowCrosses(), project.CrossColours(), filled);
    }

    // ---- Mode 0: the thumbnails and the big preview

    // An animation (or the arrows) in a thumbnail: each frame for `speed` ticks, then again.
    void AnimateThumbnail(TdispCrossimage& thumbnail, int32_t& counter, int slot, int32_t speed) {
        thumbnail.Mode = 0;
        thumbnail.Txt.clear();
        int32_t frame = counter / AtLeastOne(speed);
        if (frame < 0 || frame >= cache.FrameCount(slot)) {
            counter = 0;
            frame = 0;
        }
        ShowFrame(thumbnail, slot, frame);
        thumbnail.Redraw();
        counter += 1;
    }

    void AnimateThumbnails() {
        const int count = project.PlayItems();
        const int position = window.playList_->Top();
        const int rows = edition.Panel.VisiblePlayRows;
        for (int r = 0; r < rows; ++r) {
            TdispCrossimage* thumbnail = window.playList_->Thumbnail(r);
            if (thumbnail == nullptr) continue;
            const int i = position + r;
            if (i < 0 || i >= count) {
                thumbnail->Mode = 0;
                thumbnail->Txt.clear();
                thumbnail->BitMap = Black();
                thumbnail->Redraw();
                continue;
            }
            const int32_t code = project.PlayCode(i);
            if (code == kHourCode || code == kDateCode) {
                const ClockItem item = code == kHourCode ? kClockHour : kClockDate;
                thumbnail->ColourCode = project.ClockColour(item);
                panels::UpdateClockReading(*thumbnail, item);
                thumbnail->Redraw();
            } else if (code >= kFirstAnimationCode && code <= kLastAnimationCode) {
                AnimateThumbnail(*thumbnail, project.PlayCounter(i), code, project.Animation(code).Speed);
            } else if (code == kParkingCode && edition.Window.ParkingArrows) {
                const ParkingFields parking = project.Parking();
                const int slot = parking.Direction == 0 ? kRightArrowSlot : kLeftArrowSlot;
                AnimateThumbnail(*thumbnail, project.PlayCounter(i), slot, parking.Record.Speed);
            }
            // The temperature and the texts stay as the panel drew them.
        }
    }

    // ---- Mode 1: the play list in the preview window. Each routine plays tick t of its entry
    // and says whether the entry has ended.

    bool PlayClockEntry(TdispCrossimage& display, int entry, int32_t code, int32_t t) {
        const auto item = ClockItem(code - kHourCode);
        const ClockItemSettings clock = project.PlayItemClock(entry);
        // The sign shows the clock modes' digits in green.
        display.ColourCode = 2;
        panels::ShowClockReading(edition, pictures, display, item, clock);
        if (t == 0) panels::SetClockFont(edition, display, project.ClockColour(item));
        DrawBackground(display, t);
        display.Redraw();
        // Reached or passed: an entry whose seconds were changed under it still ends.
        return int64_t(t) + 1 >= int64_t(AtLeastOne(clock.Seconds)) * kTicksPerSecond;
    }

    // A text entry scrolls through with the settings it plays with; a speed below 1 counts as 1
    // and stays as stored.
    bool PlayTextEntry(const TFormPreview& form, TdispCrossimage& display, int entry, int32_t t) {
        const TextRecord text = project.PlayItemText(entry);
        if (t == 0) {
            display.Mode = 0;
            display.Txt = DecodeText(text.Text.view(), CodePageOfLanguage(window.LanguageIndex));
            display.Txtoffpos = text.OffsetIndex;
            display.Font = TextRecordFont(text, edition.Fonts, {}, display.Font);
            panels::SetTextColour(edition, display, panels::ListIndex(text.ColourIndex, int(edition.Colours.size())));
            display.Txtpos = 0;
            display.BitMap = form.TextBackground();
            display.BitMap1 = Black();
            display.ShowIcon = 0;
        }
        const int32_t p = t / AtLeastOne(text.Speed);
        display.Txtpos = p;
        DrawBackground(display, t);
        // The length is measured for this text and font, whatever was painted before.
        const bool ended = p >= display.ScrollLength();
        display.Redraw();
        return ended;
    }

    // An animation or the arrows: its frames `loops` times at `speed` ticks per frame. An empty
    // slot shows black and lasts one tick.
    bool PlayAnimationEntry(TdispCrossimage& display, int slot, int32_t speed, int32_t loops, int32_t t) {
        speed = AtLeastOne(speed);
        const int32_t count = cache.FrameCount(slot);
        const int32_t frame = count > 0 ? (t / speed) % count : 0;
        ShowFrame(display, slot, frame);
        display.Redraw();
        return int64_t(t) + 1 >= int64_t(count) * speed * loops;
    }

    void PlayPlayList(TFormPreview& form) {
        // The thumbnails stand still meanwhile, and either go on where they stood afterwards or
        // start again from their first frame.
        if (!edition.Panel.ThumbnailsKeepCounters) {
            const int position = window.playList_->Top();
            for (int r = 0; r < edition.Panel.VisiblePlayRows; ++r)
                if (position + r >= 0 && position + r < kMaxPlayItems) project.PlayCounter(position + r) = 0;
        }

        const int count = project.PlayItems();
        if (count == 0) return;
        if (form.EntryIndex < 0 || form.EntryIndex >= count) {
            form.EntryIndex = 0;
            form.Ticks = 0;
        }
        TdispCrossimage& display = form.Display();
        const int32_t code = project.PlayCode(form.EntryIndex);
        const int32_t t = std::max<int32_t>(form.Ticks, 0);
        // A code no entry has, and the arrows of an edition without them, are passed over at once.
        bool ended = true;
        if (code >= kHourCode && code <= kTemperatureCode) {
            ended = PlayClockEntry(display, form.EntryIndex, code, t);
        } else if (code >= kFirstTextCode && code <= kLastTextCode) {
            ended = PlayTextEntry(form, display, form.EntryIndex, t);
        } else if (code == kParkingCode && edition.Window.ParkingArrows) {
            display.Mode = 0;
            display.Txt.clear();
            const ParkingFields parking = project.Parking();
            const int slot = parking.Direction == 0 ? kRightArrowSlot : kLeftArrowSlot;
            ended = PlayAnimationEntry(display, slot, parking.Record.Speed, parking.Record.Loop, t);
        } else if (code >= kFirstAnimationCode && code <= kLastAnimationCode) {
            display.Mode = 0;
            display.Txt.clear();
            display.BitMap1 = Black();
            display.ShowIcon = 0;
            display.Value = 0;
            const AnimationFields record = project.Animation(code);
            ended = PlayAnimationEntry(display, code, record.Speed, record.Loop, t);
        }
        if (!ended) {
            form.Ticks = t + 1;
            return;
        }
        form.Ticks = 0;
        form.EntryIndex = form.EntryIndex + 1 >= count ? 0 : form.EntryIndex + 1;
    }

    // ---- Mode 2: one text, again and again, at the speed the editor shows now.
    void PlayOneText(TFormPreview& form) {
        TdispCrossimage& display = form.Display();
        display.Mode = 0;
        if (form.Ticks < 0) form.Ticks = 0;
        int32_t p = form.Ticks / AtLeastOne(window.texts_->Editors().Speed);
        if (p >= display.ScrollLength()) {
            form.Ticks = 0;
            p = 0;
        }
        display.Txtpos = p;
        DrawBackground(display, form.Ticks);
        display.Value = 0;
        display.ShowIcon = 0;
        form.Ticks += 1;
        display.Redraw();
    }

    void Tick() {
        TFormPreview* form = window.dialogs_.Preview;
        switch (form != nullptr ? form->PreviewMode : 0) {
            case 0:
                AnimateThumbnails();
                window.bigPreview_->Animate(cache);
                break;
            case 1:
                PlayPlayList(*form);
                break;
            case 2:
                PlayOneText(*form);
                break;
            default:
                break;
        }
    }
};

int64_t TmainForm::TickNow() const {
    if (tickSource_) return tickSource_();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TmainForm::WakeClock() {
    if (Timer1 != nullptr && !Timer1->isActive()) Timer1->start(kTickInterval);
}

void TmainForm::PlaybackTick() {
    LastTick = TickNow();
    std::optional<Notice> failure;
    try {
        // An upload runs its own message loop in which ticks keep coming; they draw nothing.
        if (!Link().Uploading() && frameCache_ != nullptr) Playback{*this}.Tick();
        tickFailed_ = false;
    } catch (const std::exception& error) {
        if (!tickFailed_) failure = NoticeOf(error);
        tickFailed_ = true;
    } catch (...) {
        if (!tickFailed_) failure = Notice(NoticeId::UnknownError);
        tickFailed_ = true;
    }
    const int64_t elapsed = TickNow() - LastTick;
    Timer1->start(int(std::clamp<int64_t>(kTickInterval - elapsed, 1, kTickInterval)));
    // Re-armed first: the clock goes on while the message is shown.
    if (failure) ShowMessage(Prompts::Kind::Error, *failure);
}

void TmainForm::SetDisplayClock(const CrossDisplay::Clock& clock) {
    for (TdispCrossimage* display : findChildren<TdispCrossimage*>()) display->SetClock(clock);
    if (dialogs_.Preview != nullptr) dialogs_.Preview->Display().SetClock(clock);
}

// ---- The previews

void TmainForm::Preview4Click() {
    if (dialogs_.Preview == nullptr || document_->Project().PlayCount() <= 0) return;
    dialogs_.Preview->StartPlayList(pictures_->Black());
    ShowPreviewWindow();
}

void TmainForm::Preview1Click() {
    TFormPreview* preview = dialogs_.Preview;
    if (preview == nullptr) return;
    TdispCrossimage& display = preview->Display();
    const TextPanel::Shown edited = texts_->Editors();
    display.Txtoffpos = std::max(0, edited.OffsetIndex);
    display.Txt = edited.Text;
    display.Font = TextChoiceFont(edition_.Fonts, edited.FontIndex, edited.SizeIndex,
                                  (edited.Bold ? 1 : 0) | (edited.Italic ? 2 : 0), display.Font);
    panels::SetTextColour(edition_, display, std::max(0, edited.ColourIndex));
    preview->StartText();
    ShowPreviewWindow();
}

void TmainForm::ShowPreviewWindow() { ShowModeless(dialogs_.Preview); }

void TmainForm::FormPreviewClosed() {
    if (dialogs_.Preview != nullptr) dialogs_.Preview->FormClose();
    ui->Preview4->SetPushed(false);
    ui->Preview4->Redraw();
    texts_->PreviewClosed();
    WakeClock();
}

// ---- The schedule dialogs

void TmainForm::OpenScheduleDialog(ScheduleDialog& dialog) {
    // Opened again while it is shown, the dialog keeps what was typed in it.
    if (!dialog.isVisible()) {
        dialog.ApplyLanguage(LanguageIndex);
        dialog.LoadControls();
    }
    ShowModeless(&dialog);
    document_->SetModified(true);
}

void TmainForm::ToolButton5Click() {
    if (dialogs_.Bright != nullptr) OpenScheduleDialog(*dialogs_.Bright);
}

void TmainForm::ToolButton7Click() {
    if (dialogs_.OpenClose != nullptr) OpenScheduleDialog(*dialogs_.OpenClose);
}

void TmainForm::CloseModelessWindows() {
    for (QDialog* dialog : {static_cast<QDialog*>(dialogs_.Bright), static_cast<QDialog*>(dialogs_.OpenClose),
                            static_cast<QDialog*>(dialogs_.Preview)})
        if (dialog != nullptr && dialog->isVisible()) dialog->close();
}

void TmainForm::BindPlaybackEvents() {
    connect(ui->Preview4, &TMTranBtn::OnClick, this, &TmainForm::Preview4Click);
    // A double click on the big preview or its hint stops it.
    connect(ui->dispCrossimage11, &TdispCrossimage::OnDblClick, bigPreview_, &BigPreview::Stop);
    ui->Label27->installEventFilter(new DoubleClickFilter(ui->Label27, [this] { bigPreview_->Stop(); }));
    BindCommand(*ui->SetBright1, &TmainForm::ToolButton5Click);
    BindCommand(*ui->OpenClose1, &TmainForm::ToolButton7Click);
    BindToolButton(*ui->ToolButton5, *ui->SetBright1);
    BindToolButton(*ui->ToolButton7, *ui->OpenClose1);
    BindEditLanguageEvents();
}

}  // namespace glimora
