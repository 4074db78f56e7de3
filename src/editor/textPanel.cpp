#include "editor/textPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "controls/MyspinEdit.h"
#include "controls/Tranbtn.h"
#include "controls/colourComboBox.h"
#include "controls/mycheckbox.h"
#include "editor/editionTraits.h"
#include "editor/formPictures.h"
#include "editor/gridColumns.h"
#include "editor/mainPanels.h"
#include "editor/panelHost.h"
#include "editor/rowLayout.h"
#include "imaging/textFonts.h"
#include "platform/scopedFlag.h"
#include "project/filedata.h"

namespace glimora {

using namespace panels;

namespace {

constexpr int kOffsets = 33;  // "-16".."16"
constexpr int kNoOffset = 16;

// The record a grid row (1-based) shows.
TextRecord& RecordOfRow(ProjectModel& project, int row) {
    return project.Texts()[size_t(std::clamp(row - 1, 0, kTextItems - 1))];
}

const TextFonts& Fonts(const EditionTraits& w) { return w.Fonts; }

// The editor shows a choice in the font the sign draws it with.
QString FontName(const EditionTraits& w, int fontIndex) { return TextChoiceFont(Fonts(w), fontIndex, 0, 0, {}).name; }

int FontSize(const EditionTraits& w, int sizeIndex) { return TextFontSize(Fonts(w), sizeIndex); }

// The edition's colours by colour index; one out of the list shows the first.
int ColourCount(const EditionTraits& w) { return int(w.Colours.size()); }

// The text editor shows a text in the colour its sign shows it in.
void SetEditColour(const EditionTraits& w, QLineEdit* edit, int colourIndex) {
    const CrossDisplayStyle& style = w.Display;
    const gfx::Color colour = style.TextColour == TextColourRule::Fixed
                                  ? style.FixedTextColour
                                  : w.Colours[size_t(ListIndex(colourIndex, ColourCount(w)))];
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour.toQColor());
    edit->setPalette(palette);
}

std::span<const TextGridColumnShape> Columns(const EditionTraits& w) { return w.Panel.TextGrid; }

// The grid column that shows `kind`, or −1 when the edition's grid has none.
int ColumnOf(const EditionTraits& w, TextGridColumn kind) {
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

// Calls `released` after a left click on the watched widget has been handled.
class ReleaseFilter final : public QObject {
public:
    ReleaseFilter(QObject* parent, std::function<void()> released) : QObject(parent), released_(std::move(released)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            released_();
        return false;
    }

private:
    std::function<void()> released_;
};

}  // namespace

// Characters that the language's code page cannot hold show at once as the "?" they are stored
// as: the editor never shows more than the record keeps. It keeps the code page it was last
// given, so that it asks nobody while its editor loses the focus on the way out.
class RecordTextValidator final : public QValidator {
public:
    using QValidator::QValidator;

    void SetPage(CodePage page) { page_ = page; }

    State validate(QString& input, int& position) const override {
        const QString stored = DecodeText(EncodeText(input, page_), page_);
        if (stored != input) {
            // A character of two UTF-16 units becomes one "?": the cursor stays behind it.
            position = std::clamp(position - int(input.size() - stored.size()), 0, int(stored.size()));
            input = stored;
        }
        return Acceptable;
    }

private:
    CodePage page_ = CodePage::Western;
};

TextPanel::TextPanel(const Widgets& widgets, ProjectModel& project, const EditionTraits& edition, PanelHost& host)
    : QObject(widgets.Grid), widgets_(widgets), project_(project), edition_(edition), host_(host) {
    QTableWidget* grid = widgets_.Grid;
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (row >= 0) SelectCell(column, row + 1);
    });
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { TopLeftChanged(); });
    // The press placed the cell's editor over it; the keys that follow are for that editor.
    grid->viewport()->installEventFilter(new ReleaseFilter(this, [this] { FocusEditor(); }));
    validator_ = new RecordTextValidator(widgets_.Text);
    validator_->SetPage(host_.RecordPage());
    widgets_.Text->setValidator(validator_);
    connect(widgets_.Text, &QLineEdit::textEdited, this, [this] { TextEdited(); });
    connect(widgets_.Font, &QComboBox::activated, this, [this] { FontChosen(); });
    connect(widgets_.Size, &QComboBox::activated, this, [this] { SizeChosen(); });
    connect(widgets_.Colour, &QComboBox::activated, this, [this] { ColourChosen(); });
    connect(widgets_.Offset, &QComboBox::activated, this, [this] { OffsetChosen(); });
    connect(widgets_.Speed, &TMyspinEdit::onChange, this, [this] { SpeedChanged(); });
    connect(widgets_.Bold, &TMTranBtn::OnClick, this, [this] { BoldClicked(); });
    connect(widgets_.Italic, &TMTranBtn::OnClick, this, [this] { ItalicClicked(); });
    connect(widgets_.Preview, &TMTranBtn::OnClick, this, &TextPanel::PreviewRequested);
    for (int k = 0; k < kBoxes; ++k)
        connect(widgets_.Boxes[size_t(k)], &Tmycheckbox::OnClick, this, [this, k] { BoxClicked(k); });
    widgets_.Preview->SetBitMap(PreviewGlyph());
}

void TextPanel::ApplyShape() {
    const EditionTraits& edition = edition_;
    const auto columns = edition.Panel.TextGrid;
    // The grid's columns, which the completed form sizes.
    QStringList widths;
    for (const TextGridColumnShape& column : columns) widths << QString::number(column.Width);
    QTableWidget* grid = widgets_.Grid;
    grid->setColumnCount(int(columns.size()));
    grid->setProperty("ColWidths", widths.join(QLatin1Char(',')));
    const bool colourColumn = std::any_of(columns.begin(), columns.end(),
                                          [](const auto& column) { return column.Kind == TextGridColumn::Colour; });
    if (!colourColumn) widgets_.Colour->hide();
    if (edition.Panel.PaintedColourItems) PaintItemsInTheirColours(*widgets_.Colour, edition.Colours);
    if (edition.Panel.TextEditorOnBlack)
        widgets_.Text->setStyleSheet(QStringLiteral("QLineEdit#Edit1 { background-color: black; }"));
    const QSignalBlocker blocker(widgets_.Size);
    widgets_.Size->clear();
    for (int i = 0; i < edition.Fonts.SizeCount; ++i)
        widgets_.Size->addItem(QString::number(edition.Fonts.FirstSize + i));
}

void TextPanel::SetSpeedGlyphs(const QIcon& up, const QIcon& down) {
    widgets_.Speed->Button1()->setIcon(up);
    widgets_.Speed->Button2()->setIcon(down);
}

void TextPanel::Start() {
    column_ = 1;
    row_ = 1;
    widgets_.Grid->setCurrentCell(row_ - 1, column_);
}

void TextPanel::ChooseLastFont() { widgets_.Font->setCurrentIndex(widgets_.Font->count() - 1); }

void TextPanel::Reset() {
    ChooseLastFont();
    widgets_.Size->setCurrentIndex(0);
    widgets_.Offset->setCurrentIndex(kNoOffset);
    const int colour = edition_.Reset.TextColourItem;
    if (colour >= 0) widgets_.Colour->setCurrentIndex(colour);
    for (TMTranBtn* button : {widgets_.Bold, widgets_.Italic}) button->SetPushed(false);
    for (Tmycheckbox* box : widgets_.Boxes) box->SetChecked(false);
    for (TMTranBtn* button : {widgets_.Bold, widgets_.Italic}) button->Redraw();
}

void TextPanel::ShowTexts(const QStringList& headings, const QStringList& colourNames) {
    QTableWidget* grid = widgets_.Grid;
    for (int c = 0; c < headings.size() && c < grid->columnCount(); ++c) SetHeader(grid, c, headings[c]);
    // A heading or a colour name the form's column would cut widens its column into the text
    // column; the editors on the cursor's line and the boxes in the select column follow.
    std::vector<QStringList> cells(size_t(grid->columnCount()));
    if (const int colour = ColumnOf(edition_, TextGridColumn::Colour); colour >= 0) cells[size_t(colour)] = colourNames;
    if (FitColumns(grid, std::max(0, ColumnOf(edition_, TextGridColumn::Text)), cells)) {
        if (const int select = ColumnOf(edition_, TextGridColumn::Select); select >= 0)
            for (Tmycheckbox* box : widgets_.Boxes)
                box->move(FormPlace(box).topLeft() + QPoint(ColumnShift(grid, select), 0));
        PlaceEditors();
    }
    // New items clear the selection.
    QComboBox* colours = widgets_.Colour;
    const int chosen = colours->currentIndex();
    colours->clear();
    colours->addItems(colourNames);
    colours->setCurrentIndex(chosen);
    SizeColourBox(CellRect(grid, std::clamp(column_, 0, grid->columnCount() - 1), row_).width());
}

void TextPanel::SizeColourBox(int cellWidth) {
    // Like the font box, the colour box may stand out of its cell: as wide as its longest name
    // needs.
    QComboBox* box = widgets_.Colour;
    box->resize(std::max(cellWidth, WidthForItems(*box)), box->height());
}

void TextPanel::ShowRecordTexts() {
    validator_->SetPage(host_.RecordPage());
    // setText is not an edit: nothing is stored.
    widgets_.Text->setText(RecordText(host_, RecordOfRow(project_, row_).Text.view()));
    Refresh();
}

void TextPanel::PreviewClosed() {
    widgets_.Preview->SetPushed(false);
    widgets_.Preview->Redraw();
}

TextPanel::Shown TextPanel::Editors() const {
    return {widgets_.Text->text(),           widgets_.Font->currentIndex(),   widgets_.Size->currentIndex(),
            widgets_.Colour->currentIndex(), widgets_.Offset->currentIndex(), widgets_.Speed->GetValue(),
            widgets_.Bold->Pushed(),         widgets_.Italic->Pushed()};
}

void TextPanel::Refresh() {
    QTableWidget* grid = widgets_.Grid;
    const EditionTraits& w = edition_;
    const auto texts = project_.Texts();
    const auto columns = Columns(w);
    for (int k = 0; k < kTextItems; ++k) {
        TextRecord& text = texts[k];
        RepairFontIndex(widgets_.Font->count(), text);
        for (size_t c = 0; c < columns.size(); ++c) {
            QString cell;
            switch (columns[c].Kind) {
                case TextGridColumn::Text:
                    cell = RecordText(host_, text.Text.view());
                    break;
                case TextGridColumn::Font:
                    cell = FontName(w, text.FontIndex);
                    break;
                case TextGridColumn::Size:
                    cell = QString::number(FontSize(w, text.SizeIndex));
                    break;
                case TextGridColumn::Colour:
                    cell = w.Texts.ColourName(ListIndex(text.ColourIndex, ColourCount(w)), host_.Language());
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
    for (int k = 0; k < kBoxes; ++k)
        widgets_.Boxes[size_t(k)]->SetChecked(texts[size_t(std::min(k + top - 1, kTextItems - 1))].Select != 0);
}

void TextPanel::PlaceEditors() {
    const EditionTraits& w = edition_;
    QTableWidget* grid = widgets_.Grid;
    const int top = TopRow(grid);
    row_ = std::clamp(row_, top, top + 11);
    row_ = std::clamp(row_, 1, kTextItems);
    const int column = std::clamp(column_, 0, grid->columnCount() - 1);

    QLineEdit* edit = widgets_.Text;
    TMTranBtn* boldButton = widgets_.Bold;
    TMTranBtn* italicButton = widgets_.Italic;
    TMTranBtn* preview = widgets_.Preview;
    // The box that edits each kind of column; the edition's grid says which of them exist.
    const std::array<std::pair<TextGridColumn, QWidget*>, 5> boxes = {{{TextGridColumn::Font, widgets_.Font},
                                                                       {TextGridColumn::Size, widgets_.Size},
                                                                       {TextGridColumn::Colour, widgets_.Colour},
                                                                       {TextGridColumn::Offset, widgets_.Offset},
                                                                       {TextGridColumn::Speed, widgets_.Speed}}};
    edit->show();
    for (const auto& [kind, box] : boxes) box->hide();

    const QRect cell = CellRect(grid, column, row_);
    const int y = cell.y();
    // The text editor and its style buttons fill the text column from one pixel inside it, the
    // preview button stands in its own.
    const int textColumn = std::max(0, ColumnOf(w, TextGridColumn::Text));
    edit->setGeometry(CellRect(grid, textColumn, row_).x() + 1, y,
                      ColumnWidth(grid, textColumn) - boldButton->width() - italicButton->width(), edit->height());
    boldButton->move(edit->x() + edit->width(), y);
    italicButton->move(boldButton->x() + boldButton->width(), y);
    const int previewColumn = ColumnOf(w, TextGridColumn::Preview);
    // The button stands one pixel inside the cell, clear of the grid line on its left.
    if (previewColumn >= 0) {
        const QRect previewCell = CellRect(grid, previewColumn, row_);
        preview->setGeometry(previewCell.x() + 1, y, previewCell.width(), preview->height());
    } else {
        preview->move(preview->x(), y);
    }
    for (const auto& [kind, box] : boxes) box->setGeometry(cell.x(), y, cell.width(), box->height());
    widgets_.Font->resize(cell.width() + 20, widgets_.Font->height());
    SizeColourBox(cell.width());

    // Nothing stands on a line that cannot be seen.
    const bool lineShown = CellShown(grid, textColumn, row_);
    for (QWidget* shown : {static_cast<QWidget*>(edit), static_cast<QWidget*>(boldButton),
                           static_cast<QWidget*>(italicButton), static_cast<QWidget*>(preview)})
        shown->setVisible(lineShown);
    const auto columns = Columns(w);
    if (CellShown(grid, column, row_) && size_t(column) < columns.size())
        for (const auto& [kind, box] : boxes)
            if (kind == columns[size_t(column)].Kind) box->show();

    TextRecord& text = RecordOfRow(project_, row_);
    RepairFontIndex(widgets_.Font->count(), text);
    {
        // Showing the record's values is no edit of them.
        const ScopedFlag<bool> showing(editsEnabled_, false, true);
        edit->setText(RecordText(host_, text.Text.view()));
        widgets_.Font->setCurrentIndex(ListIndex(text.FontIndex, widgets_.Font->count()));
        // A size past the list shows as the largest; nothing is stored until the user picks one.
        widgets_.Size->setCurrentIndex(std::clamp(text.SizeIndex, 0, widgets_.Size->count() - 1));
        widgets_.Colour->setCurrentIndex(ListIndex(text.ColourIndex, widgets_.Colour->count()));
        widgets_.Offset->setCurrentIndex(ListIndex(text.OffsetIndex, widgets_.Offset->count()));
        widgets_.Speed->SetValue(text.Speed);

        QFont font = edit->font();
        font.setFamily(FontName(w, text.FontIndex));
        font.setPixelSize(FontSize(w, text.SizeIndex));
        font.setBold(false);
        font.setItalic(false);
        edit->setFont(font);
        SetEditColour(w, edit, text.ColourIndex);

        const bool bold = (text.StyleBits & 1) != 0;
        const bool italic = (text.StyleBits & 2) != 0;
        boldButton->SetPushed(bold);
        SetBold(edit, bold);
        SetButtonStyle(boldButton, gfx::fsBold, bold);
        italicButton->SetPushed(italic);
        SetItalic(edit, italic);
        SetButtonStyle(italicButton, gfx::fsItalic, italic);
        boldButton->Redraw();
        italicButton->Redraw();
    }
    Refresh();
}

void TextPanel::FocusEditor() {
    const auto columns = Columns(edition_);
    if (column_ < 0 || size_t(column_) >= columns.size()) return;
    QWidget* editor = nullptr;
    switch (columns[size_t(column_)].Kind) {
        case TextGridColumn::Text:
            editor = widgets_.Text;
            break;
        case TextGridColumn::Font:
            editor = widgets_.Font;
            break;
        case TextGridColumn::Size:
            editor = widgets_.Size;
            break;
        case TextGridColumn::Colour:
            editor = widgets_.Colour;
            break;
        case TextGridColumn::Offset:
            editor = widgets_.Offset;
            break;
        case TextGridColumn::Speed:
            editor = widgets_.Speed;
            break;
        case TextGridColumn::Select:
        case TextGridColumn::Preview:
            return;
    }
    if (editor->isVisible()) editor->setFocus(Qt::MouseFocusReason);
}

void TextPanel::SelectCell(int column, int row) {
    column_ = column;
    row_ = row;
    PlaceEditors();
}

void TextPanel::TopLeftChanged() {
    row_ = CurrentRow(widgets_.Grid);
    PlaceEditors();
}

bool TextPanel::InvalidateItem() {
    ProjectModel& project = project_;
    const int entry = project.FindPlayItem(kFirstTextCode + std::clamp(row_ - 1, 0, kTextItems - 1));
    if (entry < 0) return false;
    project.RestartPlayItem(entry);
    host_.PlayListChanged(false);
    host_.Edited();
    return true;
}

void TextPanel::Stored(bool changed) {
    // The texts are saved with the project, whether or not they are in the play list.
    if (!InvalidateItem() && changed) host_.Edited();
}

void TextPanel::TextEdited() {
    if (!editsEnabled_) return;
    // Stored in the language's code page; FixedString cuts it to its 200 bytes.
    FixedString<200>& stored = RecordOfRow(project_, row_).Text;
    const std::string before(stored.view());
    stored.assign(RecordBytes(host_, widgets_.Text->text()));
    Refresh();
    Stored(stored.view() != before);
}

void TextPanel::FontChosen() {
    if (!editsEnabled_) return;
    const int index = widgets_.Font->currentIndex();
    QFont font = widgets_.Text->font();
    font.setFamily(FontName(edition_, index));
    widgets_.Text->setFont(font);
    Stored(StoreIndex(RecordOfRow(project_, row_).FontIndex, index));
}

void TextPanel::SizeChosen() {
    if (!editsEnabled_) return;
    const int index = widgets_.Size->currentIndex();
    QFont font = widgets_.Text->font();
    font.setPixelSize(FontSize(edition_, index));
    widgets_.Text->setFont(font);
    Stored(StoreIndex(RecordOfRow(project_, row_).SizeIndex, index));
}

void TextPanel::ColourChosen() {
    if (!editsEnabled_) return;
    const int index = widgets_.Colour->currentIndex();
    SetEditColour(edition_, widgets_.Text, index);
    Stored(StoreIndex(RecordOfRow(project_, row_).ColourIndex, index));
}

void TextPanel::OffsetChosen() {
    if (!editsEnabled_) return;
    Stored(StoreIndex(RecordOfRow(project_, row_).OffsetIndex, widgets_.Offset->currentIndex()));
}

void TextPanel::SpeedChanged() {
    if (!editsEnabled_) return;
    Stored(StoreIndex(RecordOfRow(project_, row_).Speed, widgets_.Speed->GetValue()));
}

bool TextPanel::StoreIndex(int32_t& field, int32_t value) {
    const bool changed = field != value;
    field = value;
    Refresh();
    return changed;
}

void TextPanel::BoldClicked() {
    if (!editsEnabled_) return;
    TextRecord& text = RecordOfRow(project_, row_);
    const bool bold = widgets_.Bold->Pushed();
    SetBold(widgets_.Text, bold);
    const int32_t before = text.StyleBits;
    // Releasing keeps only the italic bit.
    text.StyleBits = bold ? (text.StyleBits | 1) : (text.StyleBits & 2);
    SetButtonStyle(widgets_.Bold, gfx::fsBold, bold);
    Stored(text.StyleBits != before);
}

void TextPanel::ItalicClicked() {
    if (!editsEnabled_) return;
    TextRecord& text = RecordOfRow(project_, row_);
    const bool italic = widgets_.Italic->Pushed();
    SetItalic(widgets_.Text, italic);
    const int32_t before = text.StyleBits;
    text.StyleBits = italic ? (text.StyleBits | 2) : (text.StyleBits & 1);
    SetButtonStyle(widgets_.Italic, gfx::fsItalic, italic);
    Stored(text.StyleBits != before);
}

void TextPanel::BoxClicked(int box) {
    Tmycheckbox* sender = widgets_.Boxes[size_t(box)];
    const int k = TopRow(widgets_.Grid) + box - 1;
    if (k < 0 || k >= kTextItems) return;
    ProjectModel& project = project_;
    TextRecord& text = project.Texts()[size_t(k)];
    const int32_t code = kFirstTextCode + k;

    if (sender->Checked()) {
        if (project.PlayListFull()) {
            sender->SetChecked(false);
            host_.Edited();
            return;
        }
        const bool flagged = text.Select != 1;
        text.Select = 1;
        if (project.FindPlayItem(code) >= 0) {
            // The flag is saved with the record, also where the play list already holds the entry.
            if (flagged) host_.Edited();
            return;
        }
        project.AppendPlayItem(code);
    } else {
        const bool flagged = text.Select != 0;
        text.Select = 0;
        const int entry = project.FindPlayItem(code);
        if (entry < 0) {
            if (flagged) host_.Edited();
            return;
        }
        project.DeletePlayItem(entry);
    }
    host_.PlayListChanged(true);
    host_.Edited();
}

}  // namespace glimora
