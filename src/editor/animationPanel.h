#pragma once
// The main window's animation list: the grid of animation records, its Loop and Speed editors
// placed on the cursor's cell, the select boxes that put records into the play list, the grey
// boxes where the edition's grid has a grey column, Add and Delete. The panel owns these
// widgets; the window reaches them only through it. A double click plays the record in the big
// preview, which the parking arrows and the playback clock share.

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "platform/notice.h"

class QComboBox;
class QSpinBox;
class QTableWidget;

namespace glimora {

class BigPreview;
class PanelHost;
class ProjectModel;
class TMTranBtn;
class Tmycheckbox;
struct EditionTraits;

class AnimationPanel : public QObject {
public:
    // The lines the form's grid shows, each with its select box; an edition may show up to
    // kMaxLines, whose boxes the panel makes.
    static constexpr int kFormLines = 10;
    static constexpr int kMaxLines = 15;
    struct Widgets {
        QTableWidget* Grid;  // grid row k shows record k − 1
        QSpinBox* Loops;
        QComboBox* Speed;
        TMTranBtn* Add;
        TMTranBtn* Delete;
        std::array<Tmycheckbox*, kFormLines> SelectBoxes;  // from the top line down
    };
    // Edits `project`'s animation records in `edition`'s grid; the project, the edition, the
    // host and the preview outlive the panel.
    AnimationPanel(const Widgets& widgets, ProjectModel& project, const EditionTraits& edition, PanelHost& host,
                   BigPreview& preview);

    // The edition's grid columns and lines, with the boxes of the lines the form lacks and the
    // grey boxes; before the form is completed.
    void ApplyShape();
    // The cursor on line 1's name, where the window starts.
    void Start();
    // New and Open: the select boxes unticked.
    void UntickSelectBoxes();
    // The grid's headings column by column, Add's and Delete's captions, the grid's hint.
    void ShowTexts(const QStringList& headings, const QString& add, const QString& remove, const QString& hint);
    // Add waits while an operation on the signs runs: `running` true disables it, false gives
    // it back.
    void WaitForSignOperation(bool running);

    // Fills the grid and the boxes from the records.
    void Refresh();
    // Moves the Loop and Speed editors over the cursor's cell and loads that record into them;
    // no edit is stored while they load.
    void PlaceEditors();
    // Where entries carry their settings: the play-list entries of the animation under the
    // cursor, when it is in the play list, take its settings again and the project is modified.
    void SyncItems();
    // Adds the chosen files as records (names only); duplicates and files past the 100th are
    // skipped silently, names the language cannot hold are refused, and a file no decoder reads
    // is added and named with that reason. Nothing while an operation on the signs runs.
    void Add();

    // The grid cursor: its column and its line (1..100).
    int Column() const { return column_; }
    int Row() const { return row_; }

private:
    void SelectCell(int column, int row);
    void TopLeftChanged();
    void LoopsChanged();
    void SpeedChosen();
    // Stores an editor's value into the record under the cursor and shows it.
    void StoreSetting(int32_t& field, int32_t value);
    // Deletes the record of the current row, unless it is in the play list (a warning then);
    // its frames, and those still to come, move up with the records after it.
    void Delete();
    // The select box of `line` (1..): puts the record on its line into the play list or takes
    // it out.
    void SelectClicked(Tmycheckbox* box, int line);
    // The grey box of `line` (1..): the grey flag of the record on the box's own line.
    void GrayClicked(Tmycheckbox* box, int line);
    // Decodes the current row's animation into the preview slot and starts the big preview.
    void Previewed();
    // The file `name` with the reason no decoder reads it, or an empty notice when one does.
    static Notice Undecodable(const QString& name);
    // Why the headers of the bitmap `name` already refuse it (it is cut short, or no bitmap),
    // naming it; an empty notice for any other file, or one they do not refuse.
    Notice RefusedByItsHeaders(const QString& name) const;

    Widgets widgets_;
    ProjectModel& project_;
    const EditionTraits& edition_;
    PanelHost& host_;
    BigPreview& preview_;
    std::array<Tmycheckbox*, kMaxLines> select_{};  // by line − 1; nullptr past the edition's lines
    std::array<Tmycheckbox*, kMaxLines> gray_{};    // nullptr without a grey column
    int32_t column_ = 1;
    int32_t row_ = 1;
    // The row whose file is being decoded for the big preview; 0 when none.
    int32_t previewRow_ = 0;
    // The editors store their values only while set: not while a record loads into them.
    bool editsEnabled_ = false;
};

}  // namespace glimora
