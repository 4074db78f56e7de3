#pragma once
// What the main window's panel files share: list indexes that never leave their list, grid geometry in the window's
// terms (row 0 is the header), and the texts of the records in the current language's code page.

#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

#include "imaging/animationDecoder.h"
#include "platform/codePage.h"
#include "project/projectRecords.h"

class QTableWidget;

namespace glimora {

class TdispCrossimage;
class TmainForm;

namespace panels {

// `value` when it lies in 0..count − 1, else 0: the first entry of a list stands in for a value
// the list does not have.
int ListIndex(int value, int count);

// The code page of the records' texts and names in the window's language.
CodePage RecordPage(const TmainForm& window);
QString RecordText(const TmainForm& window, std::string_view bytes);
std::string RecordBytes(const TmainForm& window, const QString& text);

// Grid geometry in the window's terms: row 0 is the header, so grid row k is the table's row
// k − 1. Widths and heights are those of the cells without their grid line.
// The first row below the header that is shown (1 for a grid scrolled to the top).
int TopRow(const QTableWidget* grid);
// The grid's current row (0 when no row is current).
int CurrentRow(const QTableWidget* grid);
// Makes row `row` (≥ 1) current, keeping the current column.
void SetCurrentRow(QTableWidget* grid, int row);
int ColumnWidth(const QTableWidget* grid, int column);
// Where cell (column, row) lies in the grid's parent.
QRect CellRect(const QTableWidget* grid, int column, int row);
// True when the whole cell can be seen inside the grid.
bool CellShown(const QTableWidget* grid, int column, int row);
// Sets column `column`'s heading.
void SetHeader(QTableWidget* grid, int column, const QString& text);
// Sets a cell's text, creating the cell when needed.
void SetCell(QTableWidget* grid, int column, int row, const QString& text);
QString CellText(const QTableWidget* grid, int column, int row);

// Gives a display a square cross of `size` LEDs, drawn at `scale` with `grid`.
void SetCross(TdispCrossimage& display, int size, int scale, int grid);

// What the decoders need of the window.
AnimationSources DecoderSources(TmainForm& window);

// The file names of the play list's animations (the parking arrows included) whose frame-cache
// slots hold no frame, each once, in play-list order.
QStringList AnimationsWithoutFrames(TmainForm& window);

// Shows an error as the window shows its messages (ShowMessage), and carries on.
void ReportError(TmainForm& window, const std::exception& error);

}  // namespace panels
}  // namespace glimora
