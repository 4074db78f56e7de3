// The play-list panel: a row button and a thumbnail per visible entry, the scroll bar that pages
// through longer lists, and Up and Down.

#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "controls/Disptranbtn.h"
#include "controls/dispCrossimage.h"
#include "editor/clockDisplays.h"
#include "editor/imageControl.h"
#include "editor/languageTable.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "imaging/animationDecoder.h"
#include "imaging/textFonts.h"
#include "platform/media/animationFile.h"
#include "platform/media/pictureFile.h"
#include "project/filedata.h"
#include "ui_mainUnit.h"

namespace glimora {

using namespace panels;

namespace {

// Clock and text thumbnails stand on the filled crosses of cross colour 1, or on black.
const gfx::Bitmap& Background(const TmainForm& window) {
    ProjectModel& project = window.Project();
    return window.Backgrounds->Background(project.ShowCrosses(), project.CrossColours(), true);
}

// Sets up the thumbnail for the clock entry at play-list index `entry`. The font and ColourCode
// both follow the item's clock colour, and the reading shown uses that entry's own clock settings.
void SetUpClock(const TmainForm& window, TdispCrossimage& thumb, int entry, ClockItem item) {
    ProjectModel& project = window.Project();
    SetClockFont(window, thumb, project.ClockColour(item));
    thumb.ColourCode = project.ClockColour(item);
    thumb.BitMap = Background(window);
    ShowClockReading(window, thumb, item, project.PlayItemClock(entry));
    thumb.Redraw();
}

// A text entry as it plays: with its own settings where entries carry them.
void SetUpText(const TmainForm& window, TdispCrossimage& thumb, const TextRecord& text) {
    thumb.Mode = 0;
    thumb.Txt = RecordText(window, text.Text.view());
    // The text starts at the cross's left edge.
    thumb.Txtpos = thumb.Col();
    thumb.Txtoffpos = text.OffsetIndex;
    thumb.Font = TextRecordFont(text, window.Edition().Fonts, {}, thumb.Font);
    SetTextColour(window, thumb, ListIndex(text.ColourIndex, int(window.Edition().Colours.size())));
    thumb.BitMap = Background(window);
    thumb.BitMap1 = window.ui->Image8->Picture();
    thumb.ShowIcon = 0;
    thumb.Value = 0;
    thumb.Redraw();
}

// A still picture shows at once; animations get their frames from the playback clock.
void SetUpStill(const TmainForm& window, TdispCrossimage& thumb, const QString& name) {
    // Only bitmap and JPEG files are read here. Any other kind returns at once, and the thumbnail
    // keeps what the caller set on it.
    const AnimationKind kind = AnimationKindOf(name);
    if (kind != AnimationKind::Bitmap && kind != AnimationKind::Jpeg) return;
    thumb.Txt.clear();
    try {
        const QString path = ResolveAnimationFile(window.AnimationsFolder, name);
        thumb.BitMap = gfx::Bitmap::fromImage(kind == AnimationKind::Bitmap ? ReadBmpFile(path) : ReadJpegFile(path));
    } catch (const std::exception&) {
        // The file's error was reported when it was decoded into its slot; the row stays black
        // and the other rows are still set up.
        thumb.BitMap = window.ui->Image8->Picture();
    }
    thumb.Redraw();
}

}  // namespace

// Rebuilds every visible row from the scroll bar's position. Row r shows entry bar value + r, and
// its button is the one tagged r + 1.
void TmainForm::RefreshPlayListPanel() {
    const int rows = edition_.Panel.VisiblePlayRows;
    ProjectModel& project = Project();
    const int count = project.PlayItems();
    QScrollBar* bar = ui->ScrollBar1;
    {
        // The rows are rebuilt below from the bar's final position.
        const QSignalBlocker blocker(bar);
        if (count <= rows) {
            bar->setValue(0);
            bar->hide();
        } else {
            bar->show();
            // Raising the maximum keeps the current value, and lowering it below the value clamps
            // the value down. For example, 12 entries in 5 rows give a maximum of 7, so the last
            // page shows entries 7 to 11.
            bar->setMaximum(count - rows);
        }
    }

    const ParkingFields parking = project.Parking();
    for (int r = 0; r < rows; ++r) {
        auto* button = Tagged<TDisptranbtn>(r + 1);
        TdispCrossimage* thumb = Thumbnail(r);
        if (button == nullptr || thumb == nullptr) continue;
        const int i = bar->value() + r;
        // A row past the end of the list gets code -1. That code fails the range test below, so
        // the row's button is hidden.
        const int32_t code = i < count ? project.PlayCode(i) : -1;
        // A hidden row's thumbnail is left untouched, so it may still show an earlier entry.
        if (code < kFirstAnimationCode || code > kLastTextCode) {
            button->hide();
            continue;
        }

        QString caption;
        const TImage* icon = ui->Image1;
        if (code <= kLastAnimationCode) {
            caption = RecordText(*this, project.Animation(code).FileName.view());
            thumb->Mode = 0;
            thumb->Txt.clear();
        } else if (code == kParkingCode) {
            // The caption names the right-arrow file when Direction is 0 and the left-arrow file
            // otherwise.
            const auto& name = parking.Direction == 0 ? parking.Record.FileName : parking.LeftArrowName;
            caption = RecordText(*this, name.view());
            thumb->Mode = 0;
            thumb->Txt.clear();
        } else if (code == kHourCode) {
            caption = Text(PromptText::HourItem);
            icon = ui->Image2;
            SetUpClock(*this, *thumb, i, kClockHour);
        } else if (code == kDateCode) {
            caption = Text(PromptText::DateItem);
            icon = ui->Image3;
            SetUpClock(*this, *thumb, i, kClockDate);
        } else if (code == kTemperatureCode) {
            caption = Text(PromptText::TemperatureItem);
            icon = ui->Image4;
            SetUpClock(*this, *thumb, i, kClockTemperature);
        } else {
            // Texts are numbered from 1. The code kFirstTextCode gives the caption ending in "1".
            caption = Text(PromptText::TextItem) + QString::number(code - kFirstTextCode + 1);
            icon = ui->Image5;
            SetUpText(*this, *thumb, project.PlayItemText(i));
        }
        button->SetCaption(caption);
        button->SetBitMap(icon->Picture());
        button->Redraw();
        button->show();

        // Animation rows start on the black picture. SetUpStill then replaces it with the file
        // named by the caption, but only for a still picture.
        if (code <= kLastAnimationCode) {
            thumb->BitMap1 = ui->Image8->Picture();
            thumb->ShowIcon = 0;
            thumb->Value = 0;
            SetUpStill(*this, *thumb, caption);
        }
    }
}

// When the list is longer than the panel, the bar jumps to its end so that the last entry shows.
// For example, 12 entries in 5 rows set the value to 7. Unlike the refresh, this method does not
// block the bar's signals.
void TmainForm::UpdatePlayListScrollBar() {
    const int rows = edition_.Panel.VisiblePlayRows;
    const int count = Project().PlayItems();
    QScrollBar* bar = ui->ScrollBar1;
    if (count > rows) {
        bar->setMaximum(count - rows);
        bar->setValue(bar->maximum());
        bar->show();
    } else {
        bar->setValue(0);
        bar->hide();
    }
}

void TmainForm::ScrollBar1Change() { RefreshPlayListPanel(); }

// Entering the panel marks every row button as selected, and leaving it clears them all.
void TmainForm::Panel4Enter() {
    for (TDisptranbtn* button : ui->Panel4->findChildren<TDisptranbtn*>()) button->SetSelect(true);
}

void TmainForm::Panel4Exit() {
    for (TDisptranbtn* button : ui->Panel4->findChildren<TDisptranbtn*>()) button->SetSelect(false);
}

void TmainForm::Panel4Click() {
    for (TDisptranbtn* button : ui->Panel4->findChildren<TDisptranbtn*>()) {
        button->SetSelect(true);
        // The row with a border becomes the current row, converted from its 1-based tag. If no
        // button has a border, PlayListRow keeps its old value.
        if (button->Border()) PlayListRow = button->Tag() - 1;
    }
    ui->Panel4->setFocus();
}

void TmainForm::MTranBtn9Click() {
    QScrollBar* bar = ui->ScrollBar1;
    // i is the list index of the current row. The first entry cannot move up, and an index past
    // the list is ignored.
    const int i = bar->value() + PlayListRow;
    if (i <= 0 || i >= Project().PlayItems()) return;
    Project().SwapPlayItems(i, i - 1);
    // The rows are redrawn before the border moves. The moved entry is now one place higher.
    RefreshPlayListPanel();
    if (auto* button = Tagged<TDisptranbtn>(PlayListRow + 1)) button->SetBorder(false);
    // The border follows the entry up one row. On the top row the bar scrolls back one step
    // instead, so the entry stays on row 0 (bar 3, row 0: entries 3 and 2 swap, then the bar goes
    // to 2).
    if (PlayListRow > 0)
        PlayListRow -= 1;
    else
        bar->setValue(bar->value() - 1);
    if (auto* button = Tagged<TDisptranbtn>(PlayListRow + 1)) button->SetBorder(true);
    Modified = 1;
}

void TmainForm::MTranBtn10Click() {
    QScrollBar* bar = ui->ScrollBar1;
    const int rows = edition_.Panel.VisiblePlayRows;
    const int i = bar->value() + PlayListRow;
    // The last entry cannot move down.
    if (i < 0 || i >= Project().PlayItems() - 1) return;
    Project().SwapPlayItems(i, i + 1);
    RefreshPlayListPanel();
    if (auto* button = Tagged<TDisptranbtn>(PlayListRow + 1)) button->SetBorder(false);
    // On the bottom row, rows - 1, the bar scrolls forward one step instead of moving the border.
    if (PlayListRow < rows - 1)
        PlayListRow += 1;
    else
        bar->setValue(bar->value() + 1);
    if (auto* button = Tagged<TDisptranbtn>(PlayListRow + 1)) button->SetBorder(true);
    Modified = 1;
}

}  // namespace glimora
