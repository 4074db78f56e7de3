// The text items editor: the grid of the 20 text records, the editors placed on the selected
// line, and the five boxes that put the visible lines' texts into the play list.

#include <QTableWidget>
#include <QValidator>
#include <algorithm>
#include <span>

#include "controls/MyspinEdit.h"
#include "controls/Tranbtn.h"
#include "controls/mycheckbox.h"
#include "editor/formPictures.h"
#include "editor/mainPanels.h"
#include "editor/mainUnit.h"
#include "imaging/textFonts.h"
#include "platform/scopedFlag.h"
#include "project/filedata.h"
#include "ui_mainUnit.h"

namespace glimora {

using namespace panels;

namespace {

constexpr int kOffsets = 33;  // "-16".."16"
constexpr int kNoOffset = 16;
constexpr int kTextBoxes = 5;  // Tags 41..45, one per visible line
constexpr int kFirstTextBoxTag = 41;

// The record a grid row (1-based) shows.
TextRecord& RecordOfRow(const TmainForm& w, int row) {
    return w.Project().Texts()[size_t(std::clamp(row - 1, 0, kTextItems - 1))];
}

const TextFonts& Fonts(const TmainForm& w) { return w.Edition().Fonts; }

// The editor shows a choice in the font the sign draws it with.
QString FontName(const TmainForm& w, int fontIndex) { return TextChoiceFont(Fonts(w), fontIndex, 0, 0, {}).name; }

int FontSize(const TmainForm& w, int sizeIndex) { return TextFontSize(Fonts(w), sizeIndex); }

// The edition's colours by colour index; one out of the list shows the first.
int ColourCount(const TmainForm& w) { return int(w.Edition().Colours.size()); }

// The text editor shows a text in the colour its sign shows it in.
void SetEditColour(const TmainForm& w, QLineEdit* edit, int colourIndex) {
    const CrossDisplayStyle& style = w.Edition().Display;
    const gfx::Color colour = style.TextColour == TextColourRule::Fixed
                                  ? style.FixedTextColour
                                  : w.Edition().Colours[size_t(ListIndex(colourIndex, ColourCount(w)))];
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour.toQColor());
    edit->setPalette(palette);
}

std::span<const TextGridColumnShape> Columns(const TmainForm& w) { return w.Edition().Panel.TextGrid; }

// The grid column that shows `kind`, or −1 when the edition's grid has none.
int ColumnOf(const TmainForm& w, TextGridColumn kind) {
    const auto columns = Columns(w);
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].Kind == kind) return int(c);
    return -1;
}

void SetBold(QWidget* w, bool bold) {
    QFont font = w->font();
    font.setBold(bold);
    w->setFont(font);
}

void SetItalic(QWidget* w, bool italic) {
    QFont font = w->font();
    font.setItalic(italic);
    w->setFont(font);
}

// A font index past the font list is set to the first font in the record itself, as the
// colour edition's defaults (the last screen font) need.
void RepairFontIndex(int fonts, TextRecord& text) {
    if (text.FontIndex >= fonts) text.FontIndex = 0;
}

// A style button's own caption follows its state.
void SetButtonStyle(TMTranBtn* button, gfx::FontStyle style, bool on) {
    gfx::Font font = button->Font();
    font.style = on ? (font.style | style) : (font.style & ~unsigned(style));
    button->SetFont(font);
}

// Characters that the language's code page cannot hold show at once as the "?" they are stored
// as: the editor never shows more than the record keeps.
class RecordTextValidator final : public QValidator {
public:
    RecordTextValidator(const TmainForm& window, QObject* parent) : QValidator(parent), window_(window) {}

    State validate(QString& input, int& position) const override {
        const QString stored = RecordText(window_, RecordBytes(window_, input));
        if (stored != input) {
            // A character of two UTF-16 units becomes one "?": the cursor stays behind it.
            position = std::clamp(position - int(input.size() - stored.size()), 0, int(stored.size()));
            input = stored;
        }
        return Acceptable;
    }

private:
    const TmainForm& window_;
};

}  // namespace

namespace panels {

QValidator* NewRecordTextValidator(const TmainForm& window, QObject* parent) {
    return new RecordTextValidator(window, parent);
}

}  // namespace panels

void TmainForm::ShowRecordTexts() {
    // setText is not an edit: nothing is stored.
    ui->Edit1->setText(RecordText(*this, RecordOfRow(*this, TextRow).Text.view()));
    const ParkingFields parking = Project().Parking();
    ui->Edit2->setText(RecordText(*this, parking.Record.FileName.view()));
    ui->Edit3->setText(RecordText(*this, parking.LeftArrowName.view()));
    RefreshAnimationList();
    RefreshTextGrid();
}

void TmainForm::RefreshTextGrid() {
    QTableWidget* grid = ui->StringGrid3;
    const auto texts = Project().Texts();
    const auto columns = Columns(*this);
    for (int k = 0; k < kTextItems; ++k) {
        TextRecord& text = texts[k];
        RepairFontIndex(ui->ComboBox1->count(), text);
        for (size_t c = 0; c < columns.size(); ++c) {
            QString cell;
            switch (columns[c].Kind) {
                case TextGridColumn::Text:
                    cell = RecordText(*this, text.Text.view());
                    break;
                case TextGridColumn::Font:
                    cell = FontName(*this, text.FontIndex);
                    break;
                case TextGridColumn::Size:
                    cell = QString::number(FontSize(*this, text.SizeIndex));
                    break;
                case TextGridColumn::Colour:
                    cell = edition_.Texts.ColourName(ListIndex(text.ColourIndex, ColourCount(*this)), LanguageIndex);
                    break;
                case TextGridColumn::Offset:
                    cell = QString::number(ListIndex(text.OffsetIndex, kOffsets) - kNoOffset);
                    break;
                case TextGridColumn::Speed:
                    cell = QString::number(text.Speed);
                    break;
                case TextGridColumn::Select:
                case TextGridColumn::Preview:
                    continue;
            }
            SetCell(grid, int(c), k + 1, cell);
        }
    }
    const int top = TopRow(grid);
    for (int k = 0; k < kTextBoxes; ++k)
        if (auto* box = Tagged<Tmycheckbox>(kFirstTextBoxTag + k))
            box->SetChecked(texts[size_t(std::min(k + top - 1, kTextItems - 1))].Select != 0);
}

void TmainForm::PlaceTextEditors() {
    QTableWidget* grid = ui->StringGrid3;
    const int top = TopRow(grid);
    TextRow = std::clamp(TextRow, top, top + 11);
    TextRow = std::clamp(TextRow, 1, kTextItems);
    const int column = std::clamp(TextCol, 0, grid->columnCount() - 1);

    QLineEdit* edit = ui->Edit1;
    // The box that edits each kind of column; the edition's grid says which of them exist.
    const std::array<std::pair<TextGridColumn, QWidget*>, 5> boxes = {{{TextGridColumn::Font, ui->ComboBox1},
                                                                       {TextGridColumn::Size, ui->ComboBox2},
                                                                       {TextGridColumn::Colour, ui->ComboBox14},
                                                                       {TextGridColumn::Offset, ui->ComboBox3},
                                                                       {TextGridColumn::Speed, ui->MyspinEdit1}}};
    edit->show();
    for (const auto& [kind, box] : boxes) box->hide();

    const QRect cell = CellRect(grid, column, TextRow);
    const int y = cell.y();
    // The text editor and its style buttons fill the text column, the preview button stands in its own.
    const int textColumn = std::max(0, ColumnOf(*this, TextGridColumn::Text));
    edit->setGeometry(edit->x(), y, ColumnWidth(grid, textColumn) - ui->MTranBtn1->width() - ui->MTranBtn2->width(),
                      edit->height());
    ui->MTranBtn1->move(edit->x() + edit->width(), y);
    ui->MTranBtn2->move(ui->MTranBtn1->x() + ui->MTranBtn1->width(), y);
    const int previewColumn = ColumnOf(*this, TextGridColumn::Preview);
    // The button stands one pixel inside the cell, clear of the grid line on its left.
    if (previewColumn >= 0) {
        const QRect previewCell = CellRect(grid, previewColumn, TextRow);
        ui->Preview1->setGeometry(previewCell.x() + 1, y, previewCell.width(), ui->Preview1->height());
    } else {
        ui->Preview1->move(ui->Preview1->x(), y);
    }
    for (const auto& [kind, box] : boxes) box->setGeometry(cell.x(), y, cell.width(), box->height());
    ui->ComboBox1->resize(cell.width() + 20, ui->ComboBox1->height());

    // Nothing stands on a line that cannot be seen.
    const bool lineShown = CellShown(grid, textColumn, TextRow);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(ui->MTranBtn1),
                       static_cast<QWidget*>(ui->MTranBtn2), static_cast<QWidget*>(ui->Preview1)})
        w->setVisible(lineShown);
    const auto columns = Columns(*this);
    if (CellShown(grid, column, TextRow) && size_t(column) < columns.size())
        for (const auto& [kind, box] : boxes)
            if (kind == columns[size_t(column)].Kind) box->show();

    TextRecord& text = RecordOfRow(*this, TextRow);
    RepairFontIndex(ui->ComboBox1->count(), text);
    {
        // Showing the record's values is no edit of them.
        const ScopedFlag<uint8_t> showing(EditsEnabled, 0, 1);
        edit->setText(RecordText(*this, text.Text.view()));
        ui->ComboBox1->setCurrentIndex(ListIndex(text.FontIndex, ui->ComboBox1->count()));
        // A size past the list shows as the largest; nothing is stored until the user picks one.
        ui->ComboBox2->setCurrentIndex(std::clamp(text.SizeIndex, 0, ui->ComboBox2->count() - 1));
        ui->ComboBox14->setCurrentIndex(ListIndex(text.ColourIndex, ui->ComboBox14->count()));
        ui->ComboBox3->setCurrentIndex(ListIndex(text.OffsetIndex, ui->ComboBox3->count()));
        ui->MyspinEdit1->SetValue(text.Speed);

        QFont font = edit->font();
        font.setFamily(FontName(*this, text.FontIndex));
        font.setPixelSize(FontSize(*this, text.SizeIndex));
        font.setBold(false);
        font.setItalic(false);
        edit->setFont(font);
        SetEditColour(*this, edit, text.ColourIndex);

        const bool bold = (text.StyleBits & 1) != 0;
        const bool italic = (text.StyleBits & 2) != 0;
        ui->MTranBtn1->SetPushed(bold);
        SetBold(edit, bold);
        SetButtonStyle(ui->MTranBtn1, gfx::fsBold, bold);
        ui->MTranBtn2->SetPushed(italic);
        SetItalic(edit, italic);
        SetButtonStyle(ui->MTranBtn2, gfx::fsItalic, italic);
        ui->MTranBtn1->Redraw();
        ui->MTranBtn2->Redraw();
    }
    RefreshTextGrid();
}

void TmainForm::StringGrid3SelectCell(int column, int row) {
    TextCol = column;
    TextRow = row;
    PlaceTextEditors();
}

void TmainForm::StringGrid3TopLeftChanged() {
    TextRow = CurrentRow(ui->StringGrid3);
    PlaceTextEditors();
}

void TmainForm::InvalidateTextItem() {
    const int entry = Project().FindPlayItem(kFirstTextCode + std::clamp(TextRow - 1, 0, kTextItems - 1));
    if (entry < 0) return;
    Project().RestartPlayItem(entry);
    RefreshPlayListPanel();
    Modified = 1;
}

void TmainForm::Edit1Change() {
    if (EditsEnabled == 0) return;
    // Stored in the language's code page; FixedString cuts it to its 200 bytes.
    RecordOfRow(*this, TextRow).Text.assign(RecordBytes(*this, ui->Edit1->text()));
    RefreshTextGrid();
    InvalidateTextItem();
}

void TmainForm::ComboBox1Change() {
    if (EditsEnabled == 0) return;
    const int index = ui->ComboBox1->currentIndex();
    QFont font = ui->Edit1->font();
    font.setFamily(FontName(*this, index));
    ui->Edit1->setFont(font);
    RecordOfRow(*this, TextRow).FontIndex = index;
    RefreshTextGrid();
    InvalidateTextItem();
}

void TmainForm::ComboBox2Change() {
    if (EditsEnabled == 0) return;
    const int index = ui->ComboBox2->currentIndex();
    QFont font = ui->Edit1->font();
    font.setPixelSize(FontSize(*this, index));
    ui->Edit1->setFont(font);
    RecordOfRow(*this, TextRow).SizeIndex = index;
    RefreshTextGrid();
    InvalidateTextItem();
}

void TmainForm::ComboBox14Change() {
    if (EditsEnabled == 0) return;
    const int index = ui->ComboBox14->currentIndex();
    SetEditColour(*this, ui->Edit1, index);
    RecordOfRow(*this, TextRow).ColourIndex = index;
    RefreshTextGrid();
    InvalidateTextItem();
}

void TmainForm::ComboBox3Change() {
    if (EditsEnabled == 0) return;
    RecordOfRow(*this, TextRow).OffsetIndex = ui->ComboBox3->currentIndex();
    RefreshTextGrid();
    InvalidateTextItem();
}

void TmainForm::MyspinEdit1Change() {
    if (EditsEnabled == 0) return;
    RecordOfRow(*this, TextRow).Speed = ui->MyspinEdit1->GetValue();
    RefreshTextGrid();
    InvalidateTextItem();
}

void TmainForm::MTranBtn1Click() {
    if (EditsEnabled == 0) return;
    TextRecord& text = RecordOfRow(*this, TextRow);
    const bool bold = ui->MTranBtn1->Pushed();
    SetBold(ui->Edit1, bold);
    // Releasing keeps only the italic bit.
    text.StyleBits = bold ? (text.StyleBits | 1) : (text.StyleBits & 2);
    SetButtonStyle(ui->MTranBtn1, gfx::fsBold, bold);
    InvalidateTextItem();
}

void TmainForm::MTranBtn2Click() {
    if (EditsEnabled == 0) return;
    TextRecord& text = RecordOfRow(*this, TextRow);
    const bool italic = ui->MTranBtn2->Pushed();
    SetItalic(ui->Edit1, italic);
    text.StyleBits = italic ? (text.StyleBits | 2) : (text.StyleBits & 1);
    SetButtonStyle(ui->MTranBtn2, gfx::fsItalic, italic);
    InvalidateTextItem();
}

void TmainForm::mycheckbox13Click(Tmycheckbox* sender) {
    const int k = TopRow(ui->StringGrid3) + sender->Tag() - 42;
    if (k < 0 || k >= kTextItems) return;
    ProjectModel& project = Project();
    TextRecord& text = project.Texts()[size_t(k)];
    const int32_t code = kFirstTextCode + k;

    if (sender->Checked()) {
        if (project.PlayListFull()) {
            sender->SetChecked(false);
            Modified = 1;
            return;
        }
        text.Select = 1;
        if (project.FindPlayItem(code) >= 0) return;
        project.AppendPlayItem(code);
    } else {
        text.Select = 0;
        const int entry = project.FindPlayItem(code);
        if (entry < 0) return;
        project.DeletePlayItem(entry);
    }
    UpdatePlayListScrollBar();
    RefreshPlayListPanel();
    Modified = 1;
}

}  // namespace glimora
