// The main window's playback clock after its first tick: the play-list thumbnails, the big
// preview and the preview window, and the handlers that open the previews and the schedule
// dialogs.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScrollBar>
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
// After it was woken the clock keeps its period this many ticks before it may sleep: a second,
// so that a burst of edits does not stop and start it at every one.
constexpr int kTicksBeforeSleep = 40;

// What one tick does to the counter of an animation of `frames` frames shown `speed` ticks each
// (speed at least 1): the frame it shows now; the counter goes back to 0 past the last frame,
// and counts the tick once the frame is shown.
int32_t FrameOfCounter(int32_t& counter, int32_t frames, int32_t speed) {
    const int32_t frame = counter / speed;
    if (frame >= 0 && frame < frames) return frame;
    counter = 0;
    return 0;
}

// The counter after `ticks` more ticks of the same animation, without drawing them.
int32_t CounterAfter(int32_t counter, int32_t frames, int32_t speed, int64_t ticks) {
    if (ticks <= 0) return counter;
    if (frames <= 0) return 1;
    // Within 1..frames × speed the counter runs round; from anywhere else a few ticks bring it
    // there.
    const int64_t period = int64_t(frames) * speed;
    while (ticks > 0 && (counter < 1 || counter > period)) {
        FrameOfCounter(counter, frames, speed);
        counter += 1;
        --ticks;
    }
    if (ticks == 0) return counter;
    return int32_t((int64_t(counter) - 1 + ticks) % period + 1);
}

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

    // The form's black picture, shared by every display that shows it.
    const std::shared_ptr<const gfx::Bitmap>& Black() const { return window.sharedBlack_; }

    // Frame `frame` of a cache slot onto a display; black when the slot holds no frame.
    void ShowFrame(TdispCrossimage& display, int slot, int frame) {
        if (cache.FrameCount(slot) <= 0)
            display.BitMap = Black();
        else
            panels::ShowFrame(cache, display, slot, frame, pictures.Black());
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
        const int32_t frame = FrameOfCounter(counter, cache.FrameCount(slot), AtLeastOne(speed));
        ShowFrame(thumbnail, slot, frame);
        thumbnail.Redraw();
        counter += 1;
    }

    // A play-list row on screen: its entry and the entry's code, or no entry past the list.
    struct Row {
        TdispCrossimage* thumbnail;
        int entry;
        bool listed;
        int32_t code;
    };
    // Calls `visit` with every play-list row on screen.
    template <typename Visit>
    void ForEachRow(Visit&& visit) {
        const int count = project.PlayItems();
        const int position = window.playList_->Top();
        for (int r = 0; r < edition.Panel.VisiblePlayRows; ++r) {
            TdispCrossimage* thumbnail = window.playList_->Thumbnail(r);
            if (thumbnail == nullptr) continue;
            const int i = position + r;
            const bool listed = i >= 0 && i < count;
            visit(Row{thumbnail, i, listed, listed ? project.PlayCode(i) : -1});
        }
    }
    // The frame-cache slot and speed of an animated row, or false for a row of another kind.
    bool Animated(int32_t code, int& slot, int32_t& speed) {
        if (code >= kFirstAnimationCode && code <= kLastAnimationCode) {
            slot = code;
            speed = project.Animation(code).Speed;
            return true;
        }
        if (code == kParkingCode && edition.Window.ParkingArrows) {
            const ParkingFields parking = project.Parking();
            slot = parking.Direction == 0 ? kRightArrowSlot : kLeftArrowSlot;
            speed = parking.Record.Speed;
            return true;
        }
        return false;
    }

    void AnimateThumbnails() {
        ForEachRow([this](const Row& row) {
            TdispCrossimage& thumbnail = *row.thumbnail;
            int slot = 0;
            int32_t speed = 0;
            if (!row.listed) {
                thumbnail.Mode = 0;
                thumbnail.Txt.clear();
                thumbnail.BitMap = Black();
                thumbnail.Redraw();
            } else if (row.code == kHourCode || row.code == kDateCode) {
                const ClockItem item = row.code == kHourCode ? kClockHour : kClockDate;
                thumbnail.ColourCode = project.ClockColour(item);
                panels::UpdateClockReading(thumbnail, item);
                thumbnail.Redraw();
            } else if (Animated(row.code, slot, speed)) {
                AnimateThumbnail(thumbnail, project.PlayCounter(row.entry), slot, speed);
            }
            // The temperature and the texts stay as the panel drew them.
        });
    }

    // True when no tick of mode 0 can show anything new until something changes: every row on
    // screen stands still (black past the list, a picture of at most one frame, a temperature
    // or a text) and the big preview plays nothing.
    bool ThumbnailsStandStill() {
        if (window.bigPreview_->Animation() > 0) return false;
        bool still = true;
        ForEachRow([&](const Row& row) {
            int slot = 0;
            int32_t speed = 0;
            if (row.code == kHourCode || row.code == kDateCode)
                still = false;
            else if (Animated(row.code, slot, speed) && cache.FrameCount(slot) > 1)
                still = false;
        });
        return still;
    }

    // The counters of the rows on screen after `ticks` ticks that would have shown nothing new.
    void SkipTicks(int64_t ticks) {
        ForEachRow([&](const Row& row) {
            int slot = 0;
            int32_t speed = 0;
            if (!Animated(row.code, slot, speed)) return;
            int32_t& counter = project.PlayCounter(row.entry);
            counter = CounterAfter(counter, cache.FrameCount(slot), AtLeastOne(speed), ticks);
        });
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

// Whatever the user does may change what is shown: an input event wakes the sleeping clock
// before it is handled, so that an edit finds the counters on screen as the 25 ms clock would
// have left them.
class TmainForm::ClockWatch : public QObject {
public:
    explicit ClockWatch(TmainForm& window) : window_(window) { qApp->installEventFilter(this); }
    ~ClockWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!window_.clockAsleep_) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
                window_.WakeClock();
                break;
            default:
                break;
        }
        return false;
    }

private:
    TmainForm& window_;
};

void TmainForm::WakeClock() {
    if (Timer1 == nullptr) return;
    ticksSinceWake_ = 0;
    if (clockAsleep_) {
        // The ticks it slept through are counted before whatever woke it changes anything.
        CatchUpClock(TickNow());
        clockAsleep_ = false;
    }
    if (!Timer1->isActive()) Timer1->start(kTickInterval);
}

void TmainForm::StopClock() {
    Timer1->stop();
    clockAsleep_ = false;
}

void TmainForm::CatchUpClock(int64_t now) {
    // The 25 ms clock would have ticked at sleptSince_ + 25, + 50, … and shown nothing new.
    const int64_t ticks = (now - sleptSince_) / kTickInterval;
    if (ticks <= 0) return;
    if (frameCache_ != nullptr && !Link().Uploading()) Playback{*this}.SkipTicks(ticks);
    sleptSince_ += ticks * kTickInterval;
}

void TmainForm::PlaybackTick() {
    LastTick = TickNow();
    std::optional<Notice> failure;
    bool canSleep = false;
    try {
        // A tick that runs ends a sleep; the ticks the sleep missed are counted when the clock
        // is woken.
        clockAsleep_ = false;
        // An upload runs its own message loop in which ticks keep coming; they draw nothing.
        if (!Link().Uploading() && frameCache_ != nullptr) {
            Playback playback{*this};
            playback.Tick();
            ticksSinceWake_ = std::min(ticksSinceWake_ + 1, kTicksBeforeSleep);
            canSleep = ticksSinceWake_ >= kTicksBeforeSleep &&
                       (dialogs_.Preview == nullptr || dialogs_.Preview->PreviewMode == 0) &&
                       playback.ThumbnailsStandStill();
        }
        tickFailed_ = false;
    } catch (const std::exception& error) {
        if (!tickFailed_) failure = NoticeOf(error);
        tickFailed_ = true;
    } catch (...) {
        if (!tickFailed_) failure = Notice(NoticeId::UnknownError);
        tickFailed_ = true;
    }
    if (canSleep) {
        // Nothing on screen can change until something wakes the clock: it sleeps, and the ticks
        // it misses are counted when it wakes.
        Timer1->stop();
        clockAsleep_ = true;
        sleptSince_ = LastTick;
        return;
    }
    const int64_t elapsed = TickNow() - LastTick;
    Timer1->start(int(std::clamp<int64_t>(kTickInterval - elapsed, 1, kTickInterval)));
    // Re-armed first: the clock goes on while the message is shown.
    if (failure) ShowMessage(Prompts::Kind::Error, *failure);
}

void TmainForm::SetDisplayClock(const CrossDisplay::Clock& clock) {
    for (TdispCrossimage* display : findChildren<TdispCrossimage*>()) display->SetClock(clock);
    if (dialogs_.Preview != nullptr) dialogs_.Preview->Display().SetClock(clock);
    WakeClock();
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

void TmainForm::ShowPreviewWindow() {
    ShowModeless(dialogs_.Preview);
    WakeClock();
}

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
    clockWatch_ = std::make_unique<ClockWatch>(*this);
    // The rows on screen change with the bar, however it moves.
    connect(ui->ScrollBar1, &QScrollBar::valueChanged, this, &TmainForm::WakeClock);
    connect(ui->Preview4, &TMTranBtn::OnClick, this, &TmainForm::Preview4Click);
    // A double click on the big preview or its hint stops it, and whatever was still being
    // decoded for it.
    const auto stopPreview = [this] {
        CancelDecoding(kPreviewSlot);
        bigPreview_->Stop();
    };
    connect(ui->dispCrossimage11, &TdispCrossimage::OnDblClick, this, stopPreview);
    ui->Label27->installEventFilter(new DoubleClickFilter(ui->Label27, stopPreview));
    BindCommand(*ui->SetBright1, &TmainForm::ToolButton5Click);
    BindCommand(*ui->OpenClose1, &TmainForm::ToolButton7Click);
    BindToolButton(*ui->ToolButton5, *ui->SetBright1);
    BindToolButton(*ui->ToolButton7, *ui->OpenClose1);
    BindEditLanguageEvents();
}

}  // namespace glimora
