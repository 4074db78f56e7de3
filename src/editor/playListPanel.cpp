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
    thumb.BitMap1 = window.BlackPicture();
    thumb.ShowIcon = 0;
    thumb.Value = 0;
    thumb.Redraw();
}

// A still picture shows at once; animations get their frames from the playback clock.
void SetUpStill(const TmainForm& window, TdispCrossimage& thumb, const QString& name) {
    const AnimationKind kind = AnimationKindOf(name);
    if (kind != AnimationKind::Bitmap && kind != AnimationKind::Jpeg) return;
    thumb.Txt.clear();
    try {
        const QString path = ResolveAnimationFile(window.AnimationsFolder, name);
        thumb.BitMap = gfx::Bitmap::fromImage(kind == AnimationKind::Bitmap ? ReadBmpFile(path) : ReadJpegFile(path));
    } catch (const std::exception&) {
        // The file's error was reported when it was decoded into its slot; the row stays black
        // and the other rows are still set up.
        thumb.BitMap = window.BlackPicture();
    }
    thumb.Redraw();
}

// The frame's and the thumbnails' focus and clicks, for which they have no signal.
class RowEvents : public QObject {
public:
    RowEvents(QObject* parent, std::function<void(QEvent*)> handle) : QObject(parent), handle_(std::move(handle)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        handle_(event);
        return false;
    }

private:
    std::function<void(QEvent*)> handle_;
};

bool LeftButton(QEvent* event) { return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton; }

}  // namespace

PlayListPanel::PlayListPanel(const Widgets& widgets, TmainForm& window)
    : QObject(widgets.Rows), widgets_(widgets), window_(window), rows_(kFormRows) {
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
        widgets_.Thumbnails[r]->installEventFilter(new RowEvents(this, [this, r](QEvent* event) {
            if (event->type() != QEvent::MouseButtonRelease || !LeftButton(event)) return;
            TDisptranbtn* button = widgets_.Buttons[r];
            if (!button->isVisible()) return;
            button->MakeCurrent();
            Clicked();
        }));
    }
    connect(widgets_.Bar, &QScrollBar::valueChanged, this, [this] { Refresh(); });
    for (TDisptranbtn* row : widgets_.Rows->findChildren<TDisptranbtn*>())
        connect(row, &TDisptranbtn::OnClick, this, [this] { Clicked(); });
    connect(widgets_.Up, &TMTranBtn::OnClick, this, [this] { MoveSelected(-1); });
    connect(widgets_.Down, &TMTranBtn::OnClick, this, [this] { MoveSelected(1); });
}

QSize PlayListPanel::Shape(const PanelShape& shape, int crossSize) {
    const QRect rows = widgets_.Rows->geometry();
    const QRect formLast = widgets_.Thumbnails.back()->geometry();
    rows_ = std::clamp(shape.VisiblePlayRows, 1, kFormRows);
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
        button->setGeometry(button->x(), thumb->y() - rows.y(), button->width(), thumb->height());
        bottom = std::max(bottom, thumb->geometry().bottom());
        width = std::max(width, thumb->width());
    }
    // The panel keeps the form's margin below its last row.
    return {width - formLast.width(), bottom - formLast.bottom()};
}

QRect PlayListPanel::Area() const {
    const QRect rows = widgets_.Rows->geometry();
    return {rows.topLeft(), QPoint(widgets_.Bar->geometry().right(), rows.bottom())};
}

void PlayListPanel::Grow(int dx, int dy) {
    const QRect rows = widgets_.Rows->geometry();
    widgets_.Rows->setGeometry(rows.x() + dx, rows.y(), rows.width(), rows.height() + dy);
    const QRect bar = widgets_.Bar->geometry();
    widgets_.Bar->setGeometry(bar.x() + dx, bar.y(), bar.width(), bar.height() + dy);
}

TdispCrossimage* PlayListPanel::Thumbnail(int row) const {
    return row >= 0 && row < rows_ ? widgets_.Thumbnails[size_t(row)] : nullptr;
}

int PlayListPanel::Top() const { return widgets_.Bar->value(); }

void PlayListPanel::ShowTexts(const QString& up, const QString& down) {
    widgets_.Up->SetCaption(up);
    widgets_.Down->SetCaption(down);
}

void PlayListPanel::Refresh() {
    const int rows = rows_;
    TmainForm& window = window_;
    ProjectModel& project = window.Project();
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
        const int32_t code = i < count ? project.PlayCode(i) : -1;
        if (code < kFirstAnimationCode || code > kLastTextCode) {
            button->hide();
            continue;
        }

        QString caption;
        if (code <= kLastAnimationCode) {
            caption = RecordText(window, project.Animation(code).FileName.view());
            thumb->Mode = 0;
            thumb->Txt.clear();
        } else if (code == kParkingCode) {
            const auto& name = parking.Direction == 0 ? parking.Record.FileName : parking.LeftArrowName;
            caption = RecordText(window, name.view());
            thumb->Mode = 0;
            thumb->Txt.clear();
        } else if (code == kHourCode) {
            caption = window.Text(PromptText::HourItem);
            SetUpClock(window, *thumb, i, kClockHour);
        } else if (code == kDateCode) {
            caption = window.Text(PromptText::DateItem);
            SetUpClock(window, *thumb, i, kClockDate);
        } else if (code == kTemperatureCode) {
            caption = window.Text(PromptText::TemperatureItem);
            SetUpClock(window, *thumb, i, kClockTemperature);
        } else {
            caption = window.Text(PromptText::TextItem) + QString::number(code - kFirstTextCode + 1);
            SetUpText(window, *thumb, project.PlayItemText(i));
        }
        button->SetCaption(caption);
        button->SetBitMap(window.PlayItemIcon(code));
        button->Redraw();
        button->show();

        if (code <= kLastAnimationCode) {
            thumb->BitMap1 = window.BlackPicture();
            thumb->ShowIcon = 0;
            thumb->Value = 0;
            SetUpStill(window, *thumb, caption);
        }
    }
}

void PlayListPanel::ShowLastEntries() {
    const int rows = rows_;
    const int count = window_.Project().PlayItems();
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

void PlayListPanel::Entered() {
    for (TDisptranbtn* button : widgets_.Rows->findChildren<TDisptranbtn*>()) button->SetSelect(true);
}

void PlayListPanel::Left() {
    for (TDisptranbtn* button : widgets_.Rows->findChildren<TDisptranbtn*>()) button->SetSelect(false);
}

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
        if (button->Border()) selectedRow_ = button->Tag() - 1;
    }
    widgets_.Rows->setFocus();
}

void PlayListPanel::MoveSelected(int step) {
    QScrollBar* bar = widgets_.Bar;
    ProjectModel& project = window_.Project();
    const int i = bar->value() + selectedRow_;
    if (i + std::min(step, 0) < 0 || i < 0 || i + std::max(step, 0) >= project.PlayItems()) return;
    project.SwapPlayItems(i, i + step);
    Refresh();
    auto button = [this](int row) { return row >= 0 && row < rows_ ? widgets_.Buttons[size_t(row)] : nullptr; };
    if (TDisptranbtn* b = button(selectedRow_)) b->SetBorder(false);
    // The selection stays on screen: at the top or bottom row the list scrolls instead.
    if (step < 0 ? selectedRow_ > 0 : selectedRow_ < rows_ - 1)
        selectedRow_ += step;
    else
        bar->setValue(bar->value() + step);
    if (TDisptranbtn* b = button(selectedRow_)) b->SetBorder(true);
    window_.Modified = 1;
}

}  // namespace glimora
