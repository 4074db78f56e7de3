/*
 * Widens grid columns whose heading or cell texts would be cut, taking the pixels from one giver
 * column so the grid keeps its planned total width. The plan comes from the grid's "ColWidths"
 * property. Needed widths are measured with the header's style and the grid's font. ColumnShift
 * reports how far a column's middle moved from its planned place, so widgets placed against it can
 * follow.
 */
#include "editor/gridColumns.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>

#include <algorithm>
#include <vector>

namespace glimora {
namespace {

// The planned widths, grid lines included.
std::vector<int> PlannedWidths(const QTableWidget* grid) {
    // The property holds comma-separated widths without grid lines. A missing or short list leaves
    // the remaining columns at their current width.
    const QStringList widths = grid->property("ColWidths").toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::vector<int> planned;
    for (int c = 0; c < grid->columnCount(); ++c)
        planned.push_back(c < widths.size() ? widths[c].toInt() + 1 : grid->columnWidth(c));
    return planned;
}

// A heading is drawn in its section less the margins the style keeps on either side.
int HeadingNeeds(const QTableWidget* grid, int column) {
    const QTableWidgetItem* item = grid->horizontalHeaderItem(column);
    if (item == nullptr || item->text().isEmpty()) return 0;
    const QHeaderView* header = grid->horizontalHeader();
    // The label rectangle is asked for a wide probe section, so the probe width less the label
    // width is the style's total margin, whatever the real section width.
    constexpr int kProbe = 1000;
    QStyleOptionHeader option;
    option.initFrom(header);
    option.rect = QRect(0, 0, kProbe, header->height());
    option.section = column;
    option.text = item->text();
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    return QFontMetrics(header->font()).horizontalAdvance(item->text()) + kProbe - label.width();
}

// A cell's text is drawn in the cell less its grid line and the style's margin on either side;
// past that it is elided.
int CellNeeds(const QTableWidget* grid, const QString& text) {
    // The margin on each side is the focus frame's horizontal margin plus one pixel. The grid line
    // adds one more pixel when it is shown.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return grid->fontMetrics().horizontalAdvance(text) + 2 * margin + (grid->showGrid() ? 1 : 0);
}

int Needs(const QTableWidget* grid, int column, std::span<const QStringList> cells) {
    // A column needs the larger of its heading and its widest cell text. A column with no cell
    // list goes by its heading alone.
    int needs = HeadingNeeds(grid, column);
    if (size_t(column) < cells.size())
        for (const QString& text : cells[size_t(column)]) needs = std::max(needs, CellNeeds(grid, text));
    return needs;
}

}  // namespace

bool FitColumns(QTableWidget* grid, int giver, std::span<const QStringList> cells) {
    const std::vector<int> planned = PlannedWidths(grid);
    if (giver < 0 || size_t(giver) >= planned.size()) return false;
    std::vector<int> widths = planned;
    // The giver keeps at least its own needs and half its plan. Worked: planned 120 with needs 40
    // keeps 60 and spares 60. With needs 90 it keeps 90 and spares 30.
    const int keeps = std::max(Needs(grid, giver, cells), planned[size_t(giver)] / 2);
    int spare = std::max(0, planned[size_t(giver)] - keeps);
    for (size_t c = 0; c < widths.size(); ++c) {
        if (int(c) == giver) continue;
        // Columns draw on the spare in order from the left, each taking only its shortfall, so
        // early columns can use it all up. The giver loses exactly what the others gain, so the
        // total stays the same.
        const int more = std::min(spare, std::max(0, Needs(grid, int(c), cells) - planned[c]));
        widths[c] += more;
        widths[size_t(giver)] -= more;
        spare -= more;
    }
    bool changed = false;
    for (size_t c = 0; c < widths.size(); ++c) {
        // Only widths that differ are set. When everything already fits, nothing is resized and
        // the result is false.
        if (grid->columnWidth(int(c)) == widths[c]) continue;
        grid->setColumnWidth(int(c), widths[c]);
        changed = true;
    }
    return changed;
}

int ColumnShift(const QTableWidget* grid, int column) {
    const std::vector<int> planned = PlannedWidths(grid);
    int plannedLeft = 0, left = 0;
    for (int c = 0; c < column && size_t(c) < planned.size(); ++c) {
        plannedLeft += planned[size_t(c)];
        left += grid->columnWidth(c);
    }
    if (size_t(column) >= planned.size()) return 0;
    // The shift of the column's left edge plus half the change in its own width. Worked: if the
    // columns before it grew by 10 and it grew by 6, its middle moved 13. A column past the
    // planned list gives 0.
    return left - plannedLeft + (grid->columnWidth(column) - planned[size_t(column)]) / 2;
}

}  // namespace glimora
