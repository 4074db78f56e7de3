/*
 * Binds the play-list widgets (a frame of row buttons, one thumbnail per row, a scroll bar and
 * Up/Down) to the project's play list. Event filters turn the frame's focus and clicks into
 * selection changes, and scroll-bar moves call Refresh. Refresh draws the entry at bar value plus
 * row into each row. selectedRow_ is a row on screen, not an entry, so MoveSelected adds the bar
 * value to find the entry. Shape sets rows_, which every row loop uses as its bound.
 */
#include "editor/playListPanel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "controls/Disptranbtn.h"
#include "controls/Tranbtn.h"
#include "controls/dispCrossimage.h"
#include "editor/clockDisplays.h"
#include "editor/editionTraits.h"
#include "editor/imageControl.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/panelHost.h"
#include "imaging/animationDecoder.h"
#include "imaging/textFonts.h"
#include "project/filedata.h"

namespace glimora {

using namespace panels;

namespace {

// The frame's and the thumbnails' focus and clicks, for which they have no signal.
class RowEvents : public QObject {
public:
    // The panel is the parent, so each filter lives exactly as long as the panel.
    RowEvents(QObject* parent, std::function<void(QEvent*)> handle) : QObject(parent), handle_(std::move(handle)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        handle_(event);
        // Returning false lets the widget still handle the event itself, so the buttons' own
        // clicks keep working.
        return false;
    }

private:
    std::function<void(QEvent*)> handle_;
};

// Valid only for mouse events; every caller checks the event type first.
bool LeftButton(QEvent* event) { return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton; }

}  // namespace

PlayListPanel::PlayListPanel(const Widgets& widgets, ProjectModel& project, const EditionTraits& edition,
                             PanelHost& host, const FormPictures& pictures)
    : QObject(widgets.Rows),
      widgets_(widgets),
      project_(project),
      edition_(edition),
      host_(host),
      pictures_(pictures),
      rows_(kFormRows) {
    widgets_.Rows->installEventFilter(new RowEvents(this, [this](QEvent* event) {
        switch (event->type()) {
            case QEvent::FocusIn:
                Entered();
                break;
            case QEvent::FocusOut:
                Left();
                break;
            case QEvent::MouseButtonPress:
                // Beside a caption, the click is on that caption's row all the same.
                if (LeftButton(event)) PressRowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
                break;
            case QEvent::MouseButtonRelease:
                Clicked();
                break;
            default:
                break;
        }
    }));
    // A thumbnail belongs to the row beside it.
    for (size_t r = 0; r < widgets_.Thumbnails.size(); ++r) {
        // A left release on a thumbnail whose row shows an entry makes that row's button current
        // and is then handled like a click on the button.
        widgets_.Thumbnails[r]->installEventFilter(new RowEvents(this, [this, r](QEvent* event) {
            if (event->type() != QEvent::MouseButtonRelease || !LeftButton(event)) return;
            TDisptranbtn* button = widgets_.Buttons[r];
            if (!button->isVisible()) return;
            button->MakeCurrent();
            Clicked();
        }));
    }
    // Refresh sets the bar's value only with its signals blocked, so this connection cannot loop
    // back into itself.
    connect(widgets_.Bar, &QScrollBar::valueChanged, this, [this] { Refresh(); });
    for (TDisptranbtn* row : widgets_.Rows->findChildren<TDisptranbtn*>())
        connect(row, &TDisptranbtn::OnClick, this, [this] { Clicked(); });
    // A step of -1 moves the entry one place toward the top of the list, and +1 moves it toward
    // the bottom.
    connect(widgets_.Up, &TMTranBtn::OnClick, this, [this] { MoveSelected(-1); });
    connect(widgets_.Down, &TMTranBtn::OnClick, this, [this] { MoveSelected(1); });
}

QSize PlayListPanel::Shape(const PanelShape& shape, int crossSize) {
    const QRect rows = widgets_.Rows->geometry();
    // Read before the loop below can delete the last thumbnail, so the form's original extent is
    // still available for the result.
    const QRect formLast = widgets_.Thumbnails.back()->geometry();
    // The edition's row count is checked against 1..kFormRows before it becomes the bound for
    // every later row loop.
    CheckEditionValue("Panel.VisiblePlayRows", shape.VisiblePlayRows, 1, kFormRows, "the rows the form holds");
    rows_ = shape.VisiblePlayRows;
    // Thumbnails past the edition's rows do not exist, so their table entries stay free.
    for (size_t r = size_t(rows_); r < widgets_.Thumbnails.size(); ++r) {
        delete widgets_.Thumbnails[r];
        widgets_.Thumbnails[r] = nullptr;
    }
    int bottom = 0;
    int width = 0;
    for (int r = 0; r < rows_; ++r) {
        TdispCrossimage* thumb = widgets_.Thumbnails[size_t(r)];
        SetCross(*thumb, crossSize, shape.ThumbnailScale, 0);
        thumb->move(thumb->x(), shape.ThumbnailTops[size_t(r)]);
        // Each row button stands beside its thumbnail.
        TDisptranbtn* button = widgets_.Buttons[size_t(r)];
        // The thumbnail's y is in the frame's parent coordinates, but the button lives inside the
        // frame. With a thumbnail top of 120 and a frame top of 100, the button goes to 20.
        button->setGeometry(button->x(), thumb->y() - rows.y(), button->width(), thumb->height());
        bottom = std::max(bottom, thumb->geometry().bottom());
        width = std::max(width, thumb->width());
    }
    // The panel keeps the form's margin below its last row.
    return {width - formLast.width(), bottom - formLast.bottom()};
}

// The bar sits to the frame's right, so the area spans both of them.
QRect PlayListPanel::Area() const {
    const QRect rows = widgets_.Rows->geometry();
    return {rows.topLeft(), QPoint(widgets_.Bar->geometry().right(), rows.bottom())};
}

// Only x shifts; both widgets keep their tops and grow downward.
void PlayListPanel::Grow(int dx, int dy) {
    const QRect rows = widgets_.Rows->geometry();
    widgets_.Rows->setGeometry(rows.x() + dx, rows.y(), rows.width(), rows.height() + dy);
    const QRect bar = widgets_.Bar->geometry();
    widgets_.Bar->setGeometry(bar.x() + dx, bar.y(), bar.width(), bar.height() + dy);
}

TdispCrossimage* PlayListPanel::Thumbnail(int row) const {
    // Returns nullptr at and past rows_, which also covers the thumbnails Shape deleted.
    return row >= 0 && row < rows_ ? widgets_.Thumbnails[size_t(row)] : nullptr;
}

int PlayListPanel::Top() const { return widgets_.Bar->value(); }

void PlayListPanel::ShowTexts(const QString& up, const QString& down) {
    widgets_.Up->SetCaption(up);
    widgets_.Down->SetCaption(down);
}

// With 14 entries and 10 rows, the bar's maximum becomes 4, and at value 4 the rows show entries 4
// to 13.
void PlayListPanel::Refresh() {
    const int rows = rows_;
    ProjectModel& project = project_;
    const int count = project.PlayItems();
    QScrollBar* bar = widgets_.Bar;
    {
        // The rows are rebuilt below from the bar's final position.
        const QSignalBlocker blocker(bar);
        if (count <= rows) {
            bar->setValue(0);
            bar->hide();
        } else {
            bar->show();
            bar->setMaximum(count - rows);
        }
    }

    const ParkingFields parking = project.Parking();
    for (int r = 0; r < rows; ++r) {
        TDisptranbtn* button = widgets_.Buttons[size_t(r)];
        TdispCrossimage* thumb = widgets_.Thumbnails[size_t(r)];
        const int i = bar->value() + r;
        // Rows past the end get -1, which falls outside every code range and blanks the row.
        const int32_t code = i < count ? project.PlayCode(i) : -1;
        if (code < kFirstAnimationCode || code > kLastTextCode) {
            button->hide();
            // Nothing of an entry that was there stays, also while the clock draws no thumbnail.
            thumb->Mode = 0;
            thumb->Txt.clear();
            thumb->BitMap = pictures_.Black();
            thumb->Redraw();
            continue;
        }

        QString caption;
        // Codes up to kLastAnimationCode are animations. The special codes are tested one by one,
        // and any other code in range is a text entry.
        if (code <= kLastAnimationCode) {
            caption = RecordText(host_, project.Animation(code).FileName.view());
            thumb->Mode = 0;
            thumb->Txt.clear();
        } else if (code == kParkingCode) {
            // Direction 0 shows the parking record's own file name; any other direction shows the
            // left-arrow name.
            const auto& name = parking.Direction == 0 ? parking.Record.FileName : parking.LeftArrowName;
            caption = RecordText(host_, name.view());
            thumb->Mode = 0;
            thumb->Txt.clear();
        } else if (code == kHourCode) {
            caption = host_.Text(PromptText::HourItem);
            SetUpClock(*thumb, i, kClockHour);
        } else if (code == kDateCode) {
            caption = host_.Text(PromptText::DateItem);
            SetUpClock(*thumb, i, kClockDate);
        } else if (code == kTemperatureCode) {
            caption = host_.Text(PromptText::TemperatureItem);
            SetUpClock(*thumb, i, kClockTemperature);
        } else {
            // Text entries are numbered from 1: a code of kFirstTextCode + 2 gets the suffix 3.
            caption = host_.Text(PromptText::TextItem) + QString::number(code - kFirstTextCode + 1);
            SetUpText(*thumb, project.PlayItemText(i));
        }
        button->SetCaption(caption);
        button->SetBitMap(pictures_.PlayItemIcon(code));
        button->Redraw();
        button->show();

        if (code <= kLastAnimationCode || code == kParkingCode) {
            // The entry's own frames as far as they are decoded, black before: the row may have
            // shown another entry, or another project's, and the clock draws no thumbnail while
            // the preview window plays.
            thumb->BitMap1 = pictures_.Black();
            thumb->ShowIcon = 0;
            thumb->Value = 0;
            ShowEntryFrame(*thumb, i, code);
            thumb->Redraw();
        }
    }
}

// With 14 entries and 10 rows, the value becomes 4, so the last row shows entry 13. The bar's
// signals are not blocked here, so a changed value refreshes the rows through valueChanged.
void PlayListPanel::ShowLastEntries() {
    const int rows = rows_;
    const int count = project_.PlayItems();
    QScrollBar* bar = widgets_.Bar;
    if (count > rows) {
        bar->setMaximum(count - rows);
        bar->setValue(bar->maximum());
        bar->show();
    } else {
        bar->setValue(0);
        bar->hide();
    }
}

// While the frame has focus, every row button shows the selected look; Left removes it again.
void PlayListPanel::Entered() {
    for (TDisptranbtn* button : widgets_.Rows->findChildren<TDisptranbtn*>()) button->SetSelect(true);
}

void PlayListPanel::Left() {
    for (TDisptranbtn* button : widgets_.Rows->findChildren<TDisptranbtn*>()) button->SetSelect(false);
}

// Buttons of empty rows are hidden and skipped, so a press below the last entry changes nothing.
void PlayListPanel::PressRowAt(int y) {
    for (int r = 0; r < rows_; ++r) {
        TDisptranbtn* button = widgets_.Buttons[size_t(r)];
        if (button->isVisible() && y >= button->y() && y < button->y() + button->height()) {
            button->MakeCurrent();
            return;
        }
    }
}

void PlayListPanel::Clicked() {
    for (TDisptranbtn* button : widgets_.Rows->findChildren<TDisptranbtn*>()) {
        button->SetSelect(true);
        // The button with a border gives the selected row, with Tag counted from 1. When no button
        // has a border, selectedRow_ keeps its value.
        if (button->Border()) selectedRow_ = button->Tag() - 1;
    }
    // Taking focus also runs Entered through the frame's filter.
    widgets_.Rows->setFocus();
}

void PlayListPanel::MoveSelected(int step) {
    QScrollBar* bar = widgets_.Bar;
    ProjectModel& project = project_;
    const int i = bar->value() + selectedRow_;
    // Up on entry 0 or Down on the last entry is refused, as is a negative entry index.
    if (i + std::min(step, 0) < 0 || i < 0 || i + std::max(step, 0) >= project.PlayItems()) return;
    project.SwapPlayItems(i, i + step);
    Refresh();
    auto button = [this](int row) { return row >= 0 && row < rows_ ? widgets_.Buttons[size_t(row)] : nullptr; };
    // The border is cleared before selectedRow_ moves, so only the new row ends up with it.
    if (TDisptranbtn* b = button(selectedRow_)) b->SetBorder(false);
    // The selection stays on screen: at the top or bottom row the list scrolls instead.
    if (step < 0 ? selectedRow_ > 0 : selectedRow_ < rows_ - 1)
        selectedRow_ += step;
    else
        bar->setValue(bar->value() + step);
    if (TDisptranbtn* b = button(selectedRow_)) b->SetBorder(true);
    // Tells the host the project was changed.
    host_.Edited();
}

const gfx::Bitmap& PlayListPanel::Background() const {
    return pictures_.Backgrounds().Background(project_.ShowCrosses(), project_.CrossColours(), true);
}

// `entry` is the play-list index, not the row, because the clock reading belongs to the entry.
void PlayListPanel::SetUpClock(TdispCrossimage& thumb, int entry, ClockItem item) {
    SetClockFont(edition_, thumb, project_.ClockColour(item));
    thumb.ColourCode = project_.ClockColour(item);
    thumb.BitMap = Background();
    ShowClockReading(edition_, pictures_, thumb, item, project_.PlayItemClock(entry));
    thumb.Redraw();
}

void PlayListPanel::SetUpText(TdispCrossimage& thumb, const TextRecord& text) {
    thumb.Mode = 0;
    thumb.Txt = RecordText(host_, text.Text.view());
    // The text starts at the cross's left edge.
    thumb.Txtpos = thumb.Col();
    thumb.Txtoffpos = text.OffsetIndex;
    thumb.Font = TextRecordFont(text, edition_.Fonts, {}, thumb.Font);
    SetTextColour(edition_, thumb, ListIndex(text.ColourIndex, int(edition_.Colours.size())));
    thumb.BitMap = Background();
    thumb.BitMap1 = pictures_.Black();
    thumb.ShowIcon = 0;
    thumb.Value = 0;
    thumb.Redraw();
}

// Parking uses the right or left arrow slot according to its direction; animations use their code
// as the slot.
void PlayListPanel::ShowEntryFrame(TdispCrossimage& thumb, int entry, int32_t code) {
    const ParkingFields parking = project_.Parking();
    const bool arrows = code == kParkingCode;
    const int slot = arrows ? (parking.Direction == 0 ? kRightArrowSlot : kLeftArrowSlot) : code;
    const int32_t speed = AtLeastOne(arrows ? parking.Record.Speed : project_.Animation(code).Speed);
    Tgifinfo* cache = host_.FrameCache();
    if (cache == nullptr) {
        thumb.BitMap = pictures_.Black();
        return;
    }
    // Frame index = counter / speed, with a negative counter taken as 0. A counter of 7 at speed 2
    // shows frame 3. The speed goes through AtLeastOne before the division.
    ShowFrame(*cache, thumb, slot, std::max(0, project_.PlayCounter(entry)) / speed, pictures_.Black());
}

}  // namespace glimora
