#pragma once
// The main window's text items: the grid of the 20 text records, the editors placed on the
// selected line (text, font, size, colour, offset, speed, bold, italic, preview), and the five
// boxes that put the visible lines' texts into the play list. The panel owns these widgets;
// the window reaches them only through it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QComboBox;
class QIcon;
class QLineEdit;
class QTableWidget;

namespace glimora {

class PanelHost;
class ProjectModel;
class RecordTextValidator;
class TMTranBtn;
class TMyspinEdit;
class Tmycheckbox;
struct EditionTraits;

class TextPanel : public QObject {
    Q_OBJECT

public:
    static constexpr int kBoxes = 5;
    struct Widgets {
        QTableWidget* Grid;  // grid row k + 1 shows text record k
        QLineEdit* Text;
        QComboBox* Font;
        QComboBox* Size;
        QComboBox* Colour;
        QComboBox* Offset;
        TMyspinEdit* Speed;
        TMTranBtn* Bold;
        TMTranBtn* Italic;
        TMTranBtn* Preview;
        std::array<Tmycheckbox*, kBoxes> Boxes;  // from the top visible line down
    };
    // What the editors show now, which the preview of the edited text plays.
    struct Shown {
        QString Text;
        int FontIndex;
        int SizeIndex;
        int ColourIndex;
        int OffsetIndex;
        int Speed;
        bool Bold;
        bool Italic;
    };
    // Edits `project`'s text records in `edition`'s grid; the project, the edition and the host
    // outlive the panel.
    TextPanel(const Widgets& widgets, ProjectModel& project, const EditionTraits& edition, PanelHost& host);

    // The edition's grid columns and only the editors it has, the size list; before the form
    // is completed.
    void ApplyShape();
    // The speed editor's arrow glyphs.
    void SetSpeedGlyphs(const QIcon& up, const QIcon& down);
    // The cursor on line 1's text, where the window starts.
    void Start();
    // New and Open: the editors back to their first choices, the boxes unticked.
    void Reset();
    // The font editor on the last font.
    void ChooseLastFont();
    // The grid's headings, column by column, and the names of the edition's colours; a column
    // that would cut its heading or a colour name widens into the text column.
    void ShowTexts(const QStringList& headings, const QStringList& colourNames);

    // Fills the grid and the five boxes.
    void Refresh();
    // Places the editors on the cursor's line and loads that record; no edit is stored while
    // they load.
    void PlaceEditors();
    // The records' texts decoded anew in the language's code page (a language switch), and
    // typed in it from now on; the records keep their bytes.
    void ShowRecordTexts();
    // The preview window closed: the preview button comes up.
    void PreviewClosed();

    Shown Editors() const;
    // The grid cursor: its column and its line (1..20).
    int Column() const { return column_; }
    int Row() const { return row_; }

signals:
    // The preview button was clicked: the text as the editors show it is to be previewed.
    void PreviewRequested();

private:
    void SelectCell(int column, int row);
    // The colour box on a cell `cellWidth` pixels wide.
    void SizeColourBox(int cellWidth);
    // The editor of the selected cell's column takes the focus, when it is shown.
    void FocusEditor();
    void TopLeftChanged();
    // When the edited text is in the play list: its entry restarts and the project is modified;
    // true then.
    bool InvalidateItem();
    // After an editor stored its value: the entry restarts, and a change modifies the project.
    void Stored(bool changed);
    // Stores an editor's value into `field` and shows it in the grid; true when it changed.
    bool StoreIndex(int32_t& field, int32_t value);
    void TextEdited();
    void FontChosen();
    void SizeChosen();
    void ColourChosen();
    void OffsetChosen();
    void SpeedChanged();
    void BoldClicked();
    void ItalicClicked();
    // Box `k` (0..4) puts its line's text into the play list or takes it out.
    void BoxClicked(int k);

    Widgets widgets_;
    ProjectModel& project_;
    const EditionTraits& edition_;
    PanelHost& host_;
    RecordTextValidator* validator_ = nullptr;  // a child of the text editor
    int32_t column_ = 1;
    int32_t row_ = 1;
    // The editors store their values only while set: not while a record loads into them.
    bool editsEnabled_ = false;
};

}  // namespace glimora
