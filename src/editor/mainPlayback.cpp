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

#include "controls/MyspinEdit.h"
#include "controls/Tranbtn.h"
#include "controls/dispCrossimage.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/clockDisplays.h"
#include "editor/imageControl.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "editor/playListPanel.h"
#include "editor/textPanel.h"
#include "imaging/textFonts.h"
#include "platform/codePage.h"
#include "platform/ui/prompts.h"
#include "project/projectRecords.h"
#include "ui_UnitPreview.h"
#include "ui_mainUnit.h"

namespace glimora {
namespace {

using panels::SetTextColour;

constexpr int kTickInterval = 25;  // ms: 40 ticks a second
constexpr int kTicksPerSecond = 40;
constexpr int kCrossBlinkTicks = 40;  // the background crosses change every second

// Speeds, seconds and the like from a record: anything below 1 counts as 1.
int32_t AtLeastOne(int32_t value) { return value > 0 ? value : 1; }

const gfx::Bitmap& BlackOf(const TmainForm& window) { return window.BlackPicture(); }

// Frame `frame` of a cache slot onto a display; black when the slot holds no frame.
void ShowFrame(const TmainForm& window, TdispCrossimage& display, int slot, int frame) {
    Tgifinfo& cache = *window.FrameCache;
    if (cache.FrameCount(slot) <= 0) {
        display.BitMap = BlackOf(window);
        return;
    }
    cache.SelectFrame(slot, frame);
    display.BitMap = cache.Current().Bitmap;
}

// The speed at which the big preview plays slot 102. PreviewAnimation - 1 is the slot the
// previewed file belongs to: 0..99 an animation record, whose speed it takes; 100 and 101 the
// arrow files, which take the parking record's.
int32_t BigPreviewSpeed(ProjectModel& project, int32_t previewAnimation) {
    const int record = previewAnimation - 1;
    if (record >= 0 && record < kMaxAnimations) return project.Animation(record).Speed;
    return project.Parking().Record.Speed;
}

// The background of clock and text entries at tick t of the entry, as the upload sends it: the
// filled crosses of colour 1 for a second, then the outline crosses of colour 2 for a second, or
// black. It replaces the picture, so nothing of an earlier entry's frame stays.
void DrawBackground(const TmainForm& window, TdispCrossimage& display, int32_t t) {
    ProjectModel& project = window.Project();
    const bool filled = (t / kCrossBlinkTicks) % 2 == 0;
    display.BitMap = window.Backgrounds->Background(project.ShowCrosses(), project.CrossColours(), filled);
}

// The font the text editor's choices give, by the rule of a text record's; the colour stays the
// display's.
gfx::Font TextFont(const TmainForm& window, int32_t fontIndex, int32_t sizeIndex, bool bold, bool italic,
                   const gfx::Font& base) {
    return TextChoiceFont(window.Edition().Fonts, fontIndex, sizeIndex, (bold ? 1 : 0) | (italic ? 2 : 0), base);
}

// ---- Mode 0: the thumbnails and the big preview

// An animation (or the arrows) in a thumbnail: each frame for `speed` ticks, then again.
void AnimateThumbnail(const TmainForm& window, TdispCrossimage& thumbnail, int32_t& counter, int slot, int32_t speed) {
    thumbnail.Mode = 0;
    thumbnail.Txt.clear();
    int32_t frame = counter / AtLeastOne(speed);
    if (frame < 0 || frame >= window.FrameCache->FrameCount(slot)) {
        counter = 0;
        frame = 0;
    }
    ShowFrame(window, thumbnail, slot, frame);
    thumbnail.Redraw();
    counter += 1;
}

void AnimateThumbnails(TmainForm& window) {
    ProjectModel& project = window.Project();
    const int count = project.PlayItems();
    const int position = window.PlayList().Top();
    const int rows = window.Edition().Panel.VisiblePlayRows;
    for (int r = 0; r < rows; ++r) {
        TdispCrossimage* thumbnail = window.Thumbnail(r);
        if (thumbnail == nullptr) continue;
        const int i = position + r;
        if (i < 0 || i >= count) {
            thumbnail->Mode = 0;
            thumbnail->Txt.clear();
            thumbnail->BitMap = BlackOf(window);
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
            AnimateThumbnail(window, *thumbnail, project.PlayCounter(i), code, project.Animation(code).Speed);
        } else if (code == kParkingCode && window.Edition().Window.ParkingArrows) {
            const ParkingFields parking = project.Parking();
            const int slot = parking.Direction == 0 ? kRightArrowSlot : kLeftArrowSlot;
            AnimateThumbnail(window, *thumbnail, project.PlayCounter(i), slot, parking.Record.Speed);
        }
        // The temperature and the texts stay as the panel drew them.
    }
}

// ---- Mode 1: the play list in the preview window. Each routine plays tick t of its entry and
// says whether the entry has ended.

bool PlayClockEntry(const TmainForm& window, TdispCrossimage& display, int entry, int32_t code, int32_t t) {
    ProjectModel& project = window.Project();
    const auto item = ClockItem(code - kHourCode);
    const ClockItemSettings clock = project.PlayItemClock(entry);
    // The sign shows the clock modes' digits in green.
    display.ColourCode = 2;
    panels::ShowClockReading(window, display, item, clock);
    if (t == 0) panels::SetClockFont(window, display, project.ClockColour(item));
    DrawBackground(window, display, t);
    display.Redraw();
    // Reached or passed: an entry whose seconds were changed under it still ends.
    return int64_t(t) + 1 >= int64_t(AtLeastOne(clock.Seconds)) * kTicksPerSecond;
}

// A text entry scrolls through with the settings it plays with; a speed below 1 counts as 1
// and stays as stored.
bool PlayTextEntry(const TmainForm& window, const TFormPreview& form, TdispCrossimage& display, int entry, int32_t t) {
    const TextRecord text = window.Project().PlayItemText(entry);
    if (t == 0) {
        display.Mode = 0;
        display.Txt = DecodeText(text.Text.view(), CodePageOfLanguage(window.LanguageIndex));
        display.Txtoffpos = text.OffsetIndex;
        display.Font = TextRecordFont(text, window.Edition().Fonts, {}, display.Font);
        SetTextColour(window, display, panels::ListIndex(text.ColourIndex, int(window.Edition().Colours.size())));
        display.Txtpos = 0;
        display.BitMap = form.ui->Image1->Picture();
        display.BitMap1 = BlackOf(window);
        display.ShowIcon = 0;
    }
    const int32_t p = t / AtLeastOne(text.Speed);
    display.Txtpos = p;
    DrawBackground(window, display, t);
    // The length is measured for this text and font, whatever was painted before.
    const bool ended = p >= display.ScrollLength();
    display.Redraw();
    return ended;
}

// An animation or the arrows: its frames `loops` times at `speed` ticks per frame. An empty
// slot shows black and lasts one tick.
bool PlayAnimationEntry(const TmainForm& window, TdispCrossimage& display, int slot, int32_t speed, int32_t loops,
                        int32_t t) {
    speed = AtLeastOne(speed);
    const int32_t count = window.FrameCache->FrameCount(slot);
    const int32_t frame = count > 0 ? (t / speed) % count : 0;
    ShowFrame(window, display, slot, frame);
    display.Redraw();
    return int64_t(t) + 1 >= int64_t(count) * speed * loops;
}

void PlayPlayList(TmainForm& window, TFormPreview& form) {
    ProjectModel& project = window.Project();
    // The thumbnails stand still meanwhile, and either go on where they stood afterwards or
    // start again from their first frame.
    if (!window.Edition().Panel.ThumbnailsKeepCounters) {
        const int position = window.PlayList().Top();
        for (int r = 0; r < window.Edition().Panel.VisiblePlayRows; ++r)
            if (position + r >= 0 && position + r < kMaxPlayItems) project.PlayCounter(position + r) = 0;
    }

    const int count = project.PlayItems();
    if (count == 0) return;
    if (form.EntryIndex < 0 || form.EntryIndex >= count) {
        form.EntryIndex = 0;
        form.Ticks = 0;
    }
    TdispCrossimage& display = *form.ui->dispCrossimage1;
    const int32_t code = project.PlayCode(form.EntryIndex);
    const int32_t t = std::max<int32_t>(form.Ticks, 0);
    // A code no entry has, and the arrows of an edition without them, are passed over at once.
    bool ended = true;
    if (code >= kHourCode && code <= kTemperatureCode) {
        ended = PlayClockEntry(window, display, form.EntryIndex, code, t);
    } else if (code >= kFirstTextCode && code <= kLastTextCode) {
        ended = PlayTextEntry(window, form, display, form.EntryIndex, t);
    } else if (code == kParkingCode && window.Edition().Window.ParkingArrows) {
        display.Mode = 0;
        display.Txt.clear();
        const ParkingFields parking = project.Parking();
        const int slot = parking.Direction == 0 ? kRightArrowSlot : kLeftArrowSlot;
        ended = PlayAnimationEntry(window, display, slot, parking.Record.Speed, parking.Record.Loop, t);
    } else if (code >= kFirstAnimationCode && code <= kLastAnimationCode) {
        display.Mode = 0;
        display.Txt.clear();
        display.BitMap1 = BlackOf(window);
        display.ShowIcon = 0;
        display.Value = 0;
        const AnimationFields record = project.Animation(code);
        ended = PlayAnimationEntry(window, display, code, record.Speed, record.Loop, t);
    }
    if (!ended) {
        form.Ticks = t + 1;
        return;
    }
    form.Ticks = 0;
    form.EntryIndex = form.EntryIndex + 1 >= count ? 0 : form.EntryIndex + 1;
}

// ---- Mode 2: one text, again and again, at the speed the editor shows now.
void PlayOneText(TmainForm& window, TFormPreview& form) {
    TdispCrossimage& display = *form.ui->dispCrossimage1;
    display.Mode = 0;
    if (form.Ticks < 0) form.Ticks = 0;
    int32_t p = form.Ticks / AtLeastOne(window.Texts().Editors().Speed);
    if (p >= display.ScrollLength()) {
        form.Ticks = 0;
        p = 0;
    }
    display.Txtpos = p;
    DrawBackground(window, display, form.Ticks);
    display.Value = 0;
    display.ShowIcon = 0;
    form.Ticks += 1;
    display.Redraw();
}

void PlayTick(TmainForm& window) {
    if (window.FrameCache == nullptr) return;
    switch (FormPreview != nullptr ? FormPreview->PreviewMode : 0) {
        case 0:
            AnimateThumbnails(window);
            window.AnimateBigPreview();
            break;
        case 1:
            PlayPlayList(window, *FormPreview);
            break;
        case 2:
            PlayOneText(window, *FormPreview);
            break;
        default:
            break;
    }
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

void TmainForm::AnimateBigPreview() {
    if (PreviewAnimation <= 0) return;
    TdispCrossimage& preview = *ui->dispCrossimage11;
    int32_t frame = PreviewCounter / AtLeastOne(BigPreviewSpeed(Project(), PreviewAnimation));
    if (frame < 0 || frame >= FrameCache->FrameCount(kPreviewSlot)) {
        PreviewCounter = 0;
        frame = 0;
    }
    preview.Txt.clear();
    ShowFrame(*this, preview, kPreviewSlot, frame);
    preview.Redraw();
    PreviewCounter += 1;
}

int64_t TmainForm::TickNow() const {
    if (TickSource) return TickSource();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TmainForm::PlaybackTick() {
    LastTick = TickNow();
    std::optional<Notice> failure;
    try {
        // An upload runs its own message loop in which ticks keep coming; they draw nothing.
        if (!Link().Uploading()) PlayTick(*this);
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
    if (FormPreview != nullptr) FormPreview->ui->dispCrossimage1->SetClock(clock);
}

// ---- The previews

void TmainForm::Preview4Click() {
    if (FormPreview == nullptr || Project().PlayCount() <= 0) return;
    FormPreview->Ticks = 0;
    FormPreview->EntryIndex = 0;
    FormPreview->PreviewMode = 1;
    TdispCrossimage& display = *FormPreview->ui->dispCrossimage1;
    display.Txt.clear();
    display.BitMap = BlackOf(*this);
    display.Redraw();
    ShowPreviewWindow();
}

void TmainForm::Preview1Click() {
    if (FormPreview == nullptr) return;
    TdispCrossimage& display = *FormPreview->ui->dispCrossimage1;
    display.Mode = 0;
    display.Txtpos = 0;
    const TextPanel::Shown edited = texts_->Editors();
    display.Txtoffpos = std::max(0, edited.OffsetIndex);
    display.Txt = edited.Text;
    display.Font = TextFont(*this, edited.FontIndex, edited.SizeIndex, edited.Bold, edited.Italic, display.Font);
    SetTextColour(*this, display, std::max(0, edited.ColourIndex));
    display.BitMap = FormPreview->ui->Image1->Picture();
    display.Redraw();
    FormPreview->Ticks = 0;
    FormPreview->PreviewMode = 2;
    ShowPreviewWindow();
}

void TmainForm::ShowPreviewWindow() {
    connect(FormPreview, &QDialog::finished, this, &TmainForm::FormPreviewClosed, Qt::UniqueConnection);
    ShowModeless(FormPreview);
}

void TmainForm::FormPreviewClosed() {
    if (FormPreview != nullptr) FormPreview->FormClose();
    ui->Preview4->SetPushed(false);
    ui->Preview4->Redraw();
    texts_->PreviewClosed();
    if (!Timer1->isActive()) Timer1->start(kTickInterval);
}

void TmainForm::PlayBigPreview(int32_t animation) {
    PreviewAnimation = animation;
    PreviewCounter = 0;
    ui->Label27->show();
}

void TmainForm::dispCrossimage11DblClick() {
    PreviewAnimation = 0;
    PreviewCounter = 0;
    ui->dispCrossimage11->Txt.clear();
    ui->dispCrossimage11->BitMap = BlackOf(*this);
    ui->dispCrossimage11->Redraw();
    ui->Label27->hide();
}

void TmainForm::ShowStillPreview(const gfx::Bitmap& still) {
    ui->dispCrossimage11->Txt.clear();
    ui->dispCrossimage11->BitMap = still;
    ui->dispCrossimage11->Redraw();
    PreviewAnimation = 0;
    PreviewCounter = 0;
    ui->Label27->show();
}

void TmainForm::Label27DblClick() { dispCrossimage11DblClick(); }

// ---- The schedule dialogs

void TmainForm::ToolButton5Click() {
    if (Formbright == nullptr) return;
    // Opened again while it is shown, the dialog keeps what was typed in it.
    if (!Formbright->isVisible()) {
        Formbright->ApplyLanguage();
        Formbright->LoadControls();
    }
    ShowModeless(Formbright);
    Modified = 1;
}

void TmainForm::ToolButton7Click() {
    if (Formopenclosetime == nullptr) return;
    if (!Formopenclosetime->isVisible()) {
        Formopenclosetime->ApplyLanguage();
        Formopenclosetime->LoadControls();
    }
    ShowModeless(Formopenclosetime);
    Modified = 1;
}

void TmainForm::CloseModelessWindows() {
    for (QDialog* dialog : {static_cast<QDialog*>(Formbright), static_cast<QDialog*>(Formopenclosetime),
                            static_cast<QDialog*>(FormPreview)})
        if (dialog != nullptr && dialog->isVisible()) dialog->close();
}

void TmainForm::BindPlaybackEvents() {
    connect(ui->Preview4, &TMTranBtn::OnClick, this, &TmainForm::Preview4Click);
    connect(ui->dispCrossimage11, &TdispCrossimage::OnDblClick, this, &TmainForm::dispCrossimage11DblClick);
    ui->Label27->installEventFilter(new DoubleClickFilter(ui->Label27, [this] { Label27DblClick(); }));
    connect(ui->ToolButton5, &QToolButton::clicked, this, &TmainForm::ToolButton5Click);
    connect(ui->SetBright1, &QAction::triggered, this, &TmainForm::ToolButton5Click);
    connect(ui->ToolButton7, &QToolButton::clicked, this, &TmainForm::ToolButton7Click);
    connect(ui->OpenClose1, &QAction::triggered, this, &TmainForm::ToolButton7Click);
    BindEditLanguageEvents();
}

}  // namespace glimora
