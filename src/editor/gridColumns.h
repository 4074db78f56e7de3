#pragma once
// The columns of the window's grids made wide enough for the words of the current language: a
// heading or a cell text that its planned column would cut takes room from a column that can
// spare it, so the grid keeps its width, its heading row and the lines beside its boxes.

#include <QStringList>

#include <span>

class QTableWidget;

namespace glimora {

// Gives `grid` the column widths it plans (its "ColWidths" property, each without its grid
// line), except that a column whose heading, or one of the texts `cells[c]` it may show, would
// be cut widens to show it whole. Column `giver` gives the pixels, down to what its own
// heading and cells need and never below half its planned width; when that is not enough, the
// columns further right get what is left. The columns together keep their planned width, and a
// grid whose texts fit keeps exactly its planned widths. True when a width changed.
bool FitColumns(QTableWidget* grid, int giver, std::span<const QStringList> cells = {});

// How far the middle of `column` now lies right of where the planned widths put it.
int ColumnShift(const QTableWidget* grid, int column);

}  // namespace glimora
