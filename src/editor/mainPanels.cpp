// What the main window's panels share. The panels themselves are in animationPanel.cpp,
// playListPanel.cpp, clockPanel.cpp, textPanel.cpp and receiverPanel.cpp.

#include "editor/mainPanels.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <utility>

#include "controls/dispCrossimage.h"
#include "editor/editionTraits.h"
#include "editor/panelHost.h"
#include "imaging/listUnit.h"
#include "platform/ui/prompts.h"
#include "project/projectModel.h"

namespace glimora {
namespace panels {

int ListIndex(int value, int count) { return value >= 0 && value < count ? value : 0; }

QString RecordText(const PanelHost& host, std::string_view bytes) { return DecodeText(bytes, host.RecordPage()); }

std::string RecordBytes(const PanelHost& host, const QString& text) { return EncodeText(text, host.RecordPage()); }

int TopRow(const QTableWidget* grid) {
    int first = grid->rowAt(0);
    if (first < 0) return 1;
    // Scrolled to the end, the grid aligns its last row with the bottom, and the row above the
    // first whole one peeks out at the top.
    if (grid->rowViewportPosition(first) < 0 && first + 1 < grid->rowCount()) first += 1;
    return first + 1;
}

int CurrentRow(const QTableWidget* grid) { return grid->currentRow() + 1; }

void SetCurrentRow(QTableWidget* grid, int row) {
    if (row < 1 || row > grid->rowCount()) return;
    grid->setCurrentCell(row - 1, std::max(0, grid->currentColumn()));
}

// The grid's columns and rows carry one pixel of grid line each.
int ColumnWidth(const QTableWidget* grid, int column) { return grid->columnWidth(column) - 1; }

// The cell's place from the grid's own measures, which hold also before the window is shown.
QRect CellRect(const QTableWidget* grid, int column, int row) {
    const int frame = grid->frameWidth();
    const int rowSize = grid->verticalHeader()->defaultSectionSize();
    // Rows are all alike, so a row past the last one still has its place.
    const int top = TopRow(grid);
    const int topAt = grid->rowCount() >= top ? grid->rowViewportPosition(top - 1) : 0;
    const int y = frame + grid->horizontalHeader()->height() + topAt + (row - top) * rowSize;
    const int x = frame + grid->columnViewportPosition(column);
    return {grid->x() + x, grid->y() + y, ColumnWidth(grid, column), rowSize - 1};
}

bool CellShown(const QTableWidget* grid, int column, int row) {
    const QRect cell = CellRect(grid, column, row).translated(-grid->pos());
    // The vertical scroll bar may cover the grid's right edge.
    constexpr int kScrollBarRoom = 14;
    return cell.top() >= grid->frameWidth() + grid->horizontalHeader()->height() &&
           cell.bottom() < grid->height() - grid->frameWidth() && cell.right() + 1 < grid->width() - kScrollBarRoom;
}

void SetCross(TdispCrossimage& display, int size, int scale, int grid) {
    display.SetCol(size);
    display.SetTrow(size);
    display.SetScale(scale);
    display.SetGrid(grid);
}

void SetHeader(QTableWidget* grid, int column, const QString& text) {
    QTableWidgetItem* item = grid->horizontalHeaderItem(column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        grid->setHorizontalHeaderItem(column, item);
    }
    item->setText(text);
}

void SetCell(QTableWidget* grid, int column, int row, const QString& text) {
    QTableWidgetItem* item = grid->item(row - 1, column);
    if (item == nullptr) {
        item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row - 1, column, item);
    } else if (item->text() != text) {
        item->setText(text);
    }
}

QString CellText(const QTableWidget* grid, int column, int row) {
    const QTableWidgetItem* item = grid->item(row - 1, column);
    return item != nullptr ? item->text() : QString();
}

std::vector<Notice> AnimationsWithoutFrames(ProjectModel& project, const Tgifinfo& cache, CodePage page,
                                            bool parkingArrows) {
    QStringList names;
    std::vector<Notice> lines;
    const auto add = [&](const FixedString<250>& name, int slot) {
        const QString text = DecodeText(name.view(), page);
        if (names.contains(text)) return;
        names << text;
        // A file of a kind no decoder takes was never decoded, so it left no message of its own.
        Notice reason = cache.Failure(slot);
        if (reason.IsEmpty())
            reason = Notice(AnimationKindOf(text) == AnimationKind::None ? NoticeId::AnimationNoDecoder
                                                                         : NoticeId::AnimationNoFrames);
        lines.push_back(Notice(NoticeId::AnimationWithoutFrames, {Notice(text), reason}));
    };
    const int count = project.PlayItems();
    for (int i = 0; i < count; ++i) {
        const int32_t code = project.PlayCode(i);
        if (code >= kFirstAnimationCode && code <= kLastAnimationCode) {
            if (cache.FrameCount(code) == 0) add(project.Animation(code).FileName, code);
        } else if (code == kParkingCode && parkingArrows) {
            // The arrows go up as two animations, one of each file.
            const ParkingFields parking = project.Parking();
            if (cache.FrameCount(kRightArrowSlot) == 0) add(parking.Record.FileName, kRightArrowSlot);
            if (cache.FrameCount(kLeftArrowSlot) == 0) add(parking.LeftArrowName, kLeftArrowSlot);
        }
    }
    return lines;
}

AnimationSources DecoderSources(const PanelHost& host, ProjectModel& project, const EditionTraits& edition,
                                Tgifinfo& cache) {
    return AnimationSources{host.AnimationsFolder(), project, host.RecordPage(), cache, edition.Cross.Size,
                            edition.Upload.MaxFrames};
}

void ShowFrame(Tgifinfo& cache, CrossDisplay& display, int slot, int frame, const gfx::Bitmap& black) {
    if (cache.FrameCount(slot) <= 0) {
        display.BitMap = black;
        return;
    }
    cache.SelectFrame(slot, frame);
    // The cache's picture itself: the clock shows a frame every tick, and a copy would be made
    // and compared each time.
    display.BitMap = cache.Current().Picture();
}

void ReportError(PanelHost& host, const std::exception& error) {
    host.ShowMessage(Prompts::Kind::Error, NoticeOf(error));
}

}  // namespace panels
}  // namespace glimora
