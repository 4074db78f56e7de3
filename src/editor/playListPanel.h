#pragma once
// The main window's play-list panel: a row button and a thumbnail per visible entry, the scroll
// bar that pages through longer lists, and Up and Down. The panel owns these widgets; the
// window reaches them only through it.

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>

#include "project/projectRecords.h"

class QScrollBar;
class QWidget;

namespace glimora {

class FormPictures;
class PanelHost;
class ProjectModel;
class TDisptranbtn;
class TMTranBtn;
class TdispCrossimage;
struct EditionTraits;
struct PanelShape;
namespace gfx {
class Bitmap;
}

class PlayListPanel : public QObject {
public:
    // The most rows a form holds.
    static constexpr int kFormRows = 10;
    struct Widgets {
        QWidget* Rows;  // the frame that holds the row buttons
        QScrollBar* Bar;
        std::array<TDisptranbtn*, kFormRows> Buttons;  // by row
        std::array<TdispCrossimage*, kFormRows> Thumbnails;
        TMTranBtn* Up;
        TMTranBtn* Down;
    };
    // Shows `project`'s play list in `edition`'s rows, drawn with `pictures`; the project, the
    // edition, the host and the pictures outlive the panel.
    PlayListPanel(const Widgets& widgets, ProjectModel& project, const EditionTraits& edition, PanelHost& host,
                  const FormPictures& pictures);

    // Gives the rows the edition's shape: its number of rows, the thumbnails' scale and tops,
    // each row button beside its thumbnail; the thumbnails past the rows are deleted. Gives
    // what the panel needs beyond the form's, by which the window moves the rest over and down.
    QSize Shape(const PanelShape& shape, int crossSize);
    // From the frame's left and top to the bar's right and the frame's bottom.
    QRect Area() const;
    // Moves the panel right by `dx` and makes its frame and bar `dy` taller.
    void Grow(int dx, int dy);

    // Rebuilds the rows and the scroll bar's range from the project.
    void Refresh();
    // After an entry was added or removed: with more entries than rows the bar shows the last
    // ones; otherwise it goes back to 0 and hides.
    void ShowLastEntries();
    // The entry shown in the top row.
    int Top() const;
    // The thumbnail of row `row` on screen, or nullptr past the edition's rows.
    TdispCrossimage* Thumbnail(int row) const;
    // The selected row on screen, and the selection set back to the top row.
    int SelectedRow() const { return selectedRow_; }
    void ClearSelection() { selectedRow_ = 0; }
    void ShowTexts(const QString& up, const QString& down);

private:
    void Entered();
    void Left();
    // A press on the frame at height `y`: the row there, when it shows an entry, becomes the
    // current one.
    void PressRowAt(int y);
    void Clicked();
    // Up and Down: the selected entry moves one place, and the selection with it.
    void MoveSelected(int step);
    // Clock and text thumbnails stand on the filled crosses of cross colour 1, or on black.
    const gfx::Bitmap& Background() const;
    void SetUpClock(TdispCrossimage& thumb, int entry, ClockItem item);
    // A text entry as it plays: with its own settings where entries carry them.
    void SetUpText(TdispCrossimage& thumb, const TextRecord& text);
    // Entry `entry`, an animation or the arrows of `code`: the frame its counter stands at, or
    // black while its slot holds none.
    void ShowEntryFrame(TdispCrossimage& thumb, int entry, int32_t code);

    Widgets widgets_;
    ProjectModel& project_;
    const EditionTraits& edition_;
    PanelHost& host_;
    const FormPictures& pictures_;
    int rows_ = 0;
    int selectedRow_ = 0;
};

}  // namespace glimora
