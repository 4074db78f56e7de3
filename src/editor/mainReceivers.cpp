// The main window's receiver list: StringGrid2 with one row per receiver, the 15 boxes over the
// visible rows that show and set the receivers' Send flags, the results column, and the port
// choice.

#include <QComboBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>

#include "controls/mycheckbox.h"
#include "editor/mainUnit.h"
#include "project/projectRecords.h"
#include "ui_mainUnit.h"

namespace glimora {
namespace {

constexpr int kReceiverBoxes = 15;
constexpr int kFirstReceiverBoxTag = 21;
constexpr int kSendColumn = 1;
constexpr int kResultColumn = 2;

// The receiver beside box `k` (1..15): grid row r (from 0) is receiver r + 1. The grid scrolls
// by whole rows, so the scroll position is its top row; at the very bottom the view shows a
// sliver of the row above it, which has no box.
int ReceiverBeside(const TmainForm& window, int k) {
    return std::max(0, window.ui->StringGrid2->verticalScrollBar()->value()) + k;
}

}  // namespace

void TmainForm::RefreshReceiverChecks() {
    for (int k = 1; k <= kReceiverBoxes; ++k) {
        Tmycheckbox* box = Tagged<Tmycheckbox>(kFirstReceiverBoxTag - 1 + k);
        if (box == nullptr) continue;
        const int receiver = ReceiverBeside(*this, k);
        const bool known = receiver < kReceiverRecords;
        box->SetChecked(known && Project().Receivers().Receivers[receiver].Send != 0);
        box->setEnabled(known);
    }
}

void TmainForm::StringGrid2SelectCell() { RefreshReceiverChecks(); }

void TmainForm::StringGrid2TopLeftChanged() { RefreshReceiverChecks(); }

void TmainForm::mycheckbox19Click(Tmycheckbox* sender) {
    const int k = sender->property("Tag").toInt() - (kFirstReceiverBoxTag - 1);
    if (k < 1 || k > kReceiverBoxes) return;
    const int receiver = ReceiverBeside(*this, k);
    if (receiver >= kReceiverRecords) return;
    // A running operation took its selection when it started; this one counts from the next.
    Project().Receivers().Receivers[receiver].Send = sender->Checked() ? 1 : 0;
    Modified = 1;
}

void TmainForm::ComboBox9Change() { ComIndex = ui->ComboBox9->currentIndex(); }

void TmainForm::ShowReceiverResult(int id, const QString& text) {
    QTableWidget* grid = ui->StringGrid2;
    const int row = id - 1;
    if (row < 0 || row >= grid->rowCount()) return;
    QTableWidgetItem* item = grid->item(row, kResultColumn);
    if (item == nullptr) {
        if (text.isEmpty()) return;
        item = new QTableWidgetItem;
        grid->setItem(row, kResultColumn, item);
    }
    item->setText(text);
}

void TmainForm::BindReceiverEvents() {
    QTableWidget* grid = ui->StringGrid2;
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &TmainForm::StringGrid2TopLeftChanged);
    connect(grid, &QTableWidget::currentCellChanged, this, &TmainForm::StringGrid2SelectCell);
    // Text typed under the boxes is not kept.
    connect(grid, &QTableWidget::itemChanged, this, [grid](QTableWidgetItem* item) {
        if (item->column() != kSendColumn || item->text().isEmpty()) return;
        const QSignalBlocker blocker(grid);
        item->setText(QString());
    });
    for (Tmycheckbox* box : {ui->mycheckbox19, ui->mycheckbox20, ui->mycheckbox21, ui->mycheckbox22, ui->mycheckbox23,
                             ui->mycheckbox24, ui->mycheckbox25, ui->mycheckbox26, ui->mycheckbox27, ui->mycheckbox28,
                             ui->mycheckbox29, ui->mycheckbox30, ui->mycheckbox36, ui->mycheckbox37, ui->mycheckbox38})
        connect(box, &Tmycheckbox::OnClick, this, [this, box] { mycheckbox19Click(box); });
    connect(ui->ComboBox9, &QComboBox::activated, this, &TmainForm::ComboBox9Change);
    BindSignEvents();
}

}  // namespace glimora
