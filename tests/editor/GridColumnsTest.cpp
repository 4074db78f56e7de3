// A grid's columns made wide enough for their words, on a small grid of three columns planned
// 40, 200 and 40 pixels wide, the middle one giving the room.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <numeric>
#include <vector>

#include "editor/gridColumns.h"

namespace glimora {
namespace {

std::vector<int> Widths(const QTableWidget& grid) {
    std::vector<int> widths;
    for (int c = 0; c < grid.columnCount(); ++c) widths.push_back(grid.columnWidth(c));
    return widths;
}

TEST(GridColumns, AColumnTooNarrowForItsWordsTakesRoomFromTheGiver) {
    struct Case {
        const char* words;
        QString heading;    // of the last column
        QStringList cells;  // of the last column
        bool changes;
    };
    const Case cases[] = {
        {"fit", QStringLiteral("Id"), {QStringLiteral("12")}, false},
        {"a long heading", QStringLiteral("Desplazamiento"), {}, true},
        {"a long cell", QStringLiteral("Id"), {QStringLiteral("AMARILLO AMARILLO")}, true},
        // More than the giver may give: it keeps half its planned width.
        {"a heading longer than the grid", QString(60, QLatin1Char('W')), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        QTableWidget grid(2, 3);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        grid.setFont(font);
        grid.horizontalHeader()->setFont(font);
        // Planned without the grid lines, and sized so, as the form does.
        grid.setProperty("ColWidths", QStringLiteral("39,199,39"));
        for (int column = 0; column < 3; ++column) grid.setColumnWidth(column, column == 1 ? 200 : 40);
        grid.setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Text"), c.heading});
        const std::vector<QStringList> cells = {{}, {}, c.cells};

        EXPECT_EQ(FitColumns(&grid, 1, cells), c.changes);
        const std::vector<int> widths = Widths(grid);
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), 280) << "the grid keeps its width";
        EXPECT_EQ(widths[0], 40) << "a column that fits keeps its width";
        EXPECT_GE(widths[1], 100) << "the giver keeps half its width";
        const int words = std::max(QFontMetrics(font).horizontalAdvance(c.heading),
                                   c.cells.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(c.cells[0]));
        if (!c.changes) {
            EXPECT_EQ(widths, (std::vector<int>{40, 200, 40}));
            EXPECT_EQ(ColumnShift(&grid, 2), 0);
        } else if (widths[1] > 100) {
            EXPECT_GT(widths[2], words) << "widened to show its words whole";
            EXPECT_LT(widths[2], words + 20) << "and no wider";
        } else {
            EXPECT_EQ(widths[2], 140) << "all the giver could give";
            // It starts 100 pixels further left and ends where it did.
            EXPECT_EQ(ColumnShift(&grid, 2), -50);
        }
        EXPECT_EQ(ColumnShift(&grid, 0), 0);
        // Fitted again, nothing changes.
        EXPECT_FALSE(FitColumns(&grid, 1, cells));
    }
}

}  // namespace
}  // namespace glimora
