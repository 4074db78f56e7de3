#pragma once
// What the main window's panel files share: list indexes that never leave their list, grid
// geometry in the window's terms (row 0 is the header), the texts of the records in the current
// language's code page, and what the decoders and displays need of a panel.

#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/animationDecoder.h"
#include "platform/codePage.h"
#include "platform/notice.h"
#include "project/projectRecords.h"

class QTableWidget;

namespace glimora {

class CrossDisplay;
class PanelHost;
class TdispCrossimage;
class Tgifinfo;
struct EditionTraits;
namespace gfx {
class Bitmap;
}

namespace panels {

// `value` when it lies in 0..count − 1, else 0: the first entry of a list stands in for a value
// the list does not have.
int ListIndex(int value, int count);

// Speeds, seconds and the like from a record: anything below 1 counts as 1.
inline int32_t AtLeastOne(int32_t value) { return value > 0 ? value : 1; }

// The records' texts and names as the host's language's code page shows and stores them.
QString RecordText(const PanelHost& host, std::string_view bytes);
std::string RecordBytes(const PanelHost& host, const QString& text);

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

// What the decoders need: the host's animation folder and code page, the project, the
// edition's cross size and upload frame limit, and `cache`.
AnimationSources DecoderSources(const PanelHost& host, ProjectModel& project, const EditionTraits& edition,
                                Tgifinfo& cache);

// The play list's animations (the parking arrows included, where the edition has them) whose
// frame-cache slots hold no frame, each file once, in play-list order: its name with the reason,
// the message its decoding gave (or that no decoder takes its extension).
std::vector<Notice> AnimationsWithoutFrames(ProjectModel& project, const Tgifinfo& cache, CodePage page,
                                            bool parkingArrows);

// Frame `frame` of a cache slot as the display's picture; `black` when the slot holds no frame.
void ShowFrame(Tgifinfo& cache, CrossDisplay& display, int slot, int frame, const gfx::Bitmap& black);

// Shows an error as the host shows its messages, and carries on.
void ReportError(PanelHost& host, const std::exception& error);

}  // namespace panels
}  // namespace glimora
