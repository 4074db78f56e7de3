#include "editor/LanguageUnit.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

#include "controls/DsFancyButton.h"
#include "editor/languageTable.h"
#include "ui_LanguageUnit.h"

namespace glimora {

namespace {

constexpr int kCellCharacters = 100;

int TextsInUse() { return std::clamp<int32_t>(LanguageTable.Count, 0, kLanguageTexts); }

// The cell of grid row `row` (the texts' row r is row r - 1; the heading is the header).
QTableWidgetItem* Cell(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    return item;
}

void SetHeading(QTableWidget* grid, int column, const QString& text) {
    QTableWidgetItem* item = grid->horizontalHeaderItem(column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        grid->setHorizontalHeaderItem(column, item);
    }
    item->setText(text);
}

}  // namespace

TLanguageForm::TLanguageForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TLanguageForm>()) {
    // The font first, which the controls then take as they are made: the grid's heading row is
    // sized for it.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    setFont(font);
    ui->setupUi(this);
    setObjectName(QStringLiteral("LanguageForm"));
    setFixedSize(954, 594);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QTableWidget* grid = ui->StringGrid1;
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(24);
    // The edited language's column takes what the view leaves it: every column shows whole,
    // so moving through the cells never scrolls the row numbers out of view.
    const int widths[] = {64, 391};
    for (int c = 0; c < 2; ++c) grid->setColumnWidth(c, widths[c]);
    grid->horizontalHeader()->setStretchLastSection(true);
    FormCreate();
}

TLanguageForm::~TLanguageForm() = default;

void TLanguageForm::FormCreate() {
    QTableWidget* grid = ui->StringGrid1;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QTableWidgetItem* number = Cell(grid, row, 0);
        number->setText(QString::number(row + 1));
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
    }
    SetHeading(grid, 0, QString());
    SetHeading(grid, 1, QStringLiteral("English"));
}

void TLanguageForm::SetLanguageName(const QString& name) { SetHeading(ui->StringGrid1, 2, name); }

void TLanguageForm::LoadLanguage(int language) {
    QTableWidget* grid = ui->StringGrid1;
    const int count = TextsInUse();
    grid->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        QTableWidgetItem* number = Cell(grid, r, 0);
        number->setText(QString::number(r + 1));
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        Cell(grid, r, 1)->setText(LanguageString(0, r));
        Cell(grid, r, 2)->setText(LanguageString(language, r));
    }
    if (count > 0) grid->setCurrentCell(0, 2);
    grid->scrollToTop();
}

void TLanguageForm::StoreLanguage(int language) {
    if (language <= 0 || language >= kLanguages) return;
    QTableWidget* grid = ui->StringGrid1;
    // An open cell editor still holds what was typed last; leaving the cell commits it.
    grid->setCurrentIndex(QModelIndex());
    const int count = std::min(TextsInUse(), grid->rowCount());
    for (int r = 0; r < count; ++r) {
        const QTableWidgetItem* item = grid->item(r, 2);
        const QString text = item != nullptr ? item->text() : QString();
        SetLanguageString(language, r, text.isEmpty() ? LanguageString(0, r) : text.left(kCellCharacters));
    }
}

}  // namespace glimora
