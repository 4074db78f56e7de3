#include "editor/receiverPanel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>
#include <utility>

#include "controls/mycheckbox.h"
#include "editor/gridColumns.h"
#include "editor/mainPanels.h"
#include "editor/rowLayout.h"
#include "link/signLink.h"
#include "project/projectModel.h"
#include "project/projectRecords.h"

namespace glimora {
namespace {

constexpr int kSendColumn = 1;
constexpr int kResultColumn = 2;

}  // namespace

void PortBox::showPopup() {
    if (AboutToOpen) AboutToOpen();
    QComboBox::showPopup();
}

ReceiverPanel::ReceiverPanel(const Widgets& widgets, ProjectModel& project, std::function<void()> edited,
                             std::function<void(int, const QString&)> portChosen, std::function<void()> opening)
    : QObject(widgets.Grid),
      widgets_(widgets),
      project_(project),
      edited_(std::move(edited)),
      portChosen_(std::move(portChosen)) {
    QTableWidget* grid = widgets_.Grid;
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowSendFlags(); });
    connect(grid, &QTableWidget::currentCellChanged, this, [this] { ShowSendFlags(); });
    // Text typed under the boxes is not kept.
    connect(grid, &QTableWidget::itemChanged, this, [grid](QTableWidgetItem* item) {
        if (item->column() != kSendColumn || item->text().isEmpty()) return;
        const QSignalBlocker blocker(grid);
        item->setText(QString());
    });
    for (int k = 1; k <= kBoxes; ++k)
        connect(widgets_.Boxes[size_t(k - 1)], &Tmycheckbox::OnClick, this, [this, k] { BoxClicked(k); });
    connect(widgets_.Ports, &QComboBox::activated, this,
            [this](int index) { portChosen_(index, widgets_.Ports->itemText(index)); });
    widgets_.Ports->AboutToOpen = std::move(opening);
}

// Grid row r (from 0) is receiver r + 1. The grid scrolls by whole rows, so the scroll position
// is its top row; at the very bottom the view shows a sliver of the row above it, which has no box.
int ReceiverPanel::ReceiverBeside(int k) const { return std::max(0, widgets_.Grid->verticalScrollBar()->value()) + k; }

void ReceiverPanel::ShowSendFlags() {
    for (int k = 1; k <= kBoxes; ++k) {
        Tmycheckbox* box = widgets_.Boxes[size_t(k - 1)];
        const int receiver = ReceiverBeside(k);
        const bool known = receiver < kReceiverRecords;
        box->SetChecked(known && project_.Receivers().Receivers[receiver].Send != 0);
        box->setEnabled(known);
    }
}

void ReceiverPanel::BoxClicked(int k) {
    const int receiver = ReceiverBeside(k);
    if (receiver >= kReceiverRecords) return;
    // A running operation took its selection when it started; this one counts from the next.
    project_.Receivers().Receivers[receiver].Send = widgets_.Boxes[size_t(k - 1)]->Checked() ? 1 : 0;
    edited_();
}

void ReceiverPanel::ShowResult(int id, const QString& text) {
    QTableWidget* grid = widgets_.Grid;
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

void ReceiverPanel::ShowTexts(const QString& id, const QString& send, const QString& result) {
    QTableWidget* grid = widgets_.Grid;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QTableWidgetItem* item = grid->item(row, 0);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(row, 0, item);
        }
        item->setText(QString::number(row + 1));
    }
    panels::SetHeader(grid, 0, id);
    panels::SetHeader(grid, kSendColumn, send);
    panels::SetHeader(grid, kResultColumn, result);
    // A heading the form's column would cut takes room from the result column, which keeps
    // what its results need; the boxes stay in the middle of the Send column.
    const QStringList results = {QString::fromLatin1(kResultSucceed), QString::fromLatin1(kResultError)};
    const std::array<QStringList, 3> cells = {{{}, {}, results}};
    if (FitColumns(grid, kResultColumn, cells))
        for (Tmycheckbox* box : widgets_.Boxes)
            box->move(FormPlace(box).topLeft() + QPoint(ColumnShift(grid, kSendColumn), 0));
}

void ReceiverPanel::ShowPorts(const QStringList& ports) {
    const QSignalBlocker blocker(widgets_.Ports);
    widgets_.Ports->clear();
    widgets_.Ports->addItems(ports);
}

void ReceiverPanel::ChoosePort(int chosen) {
    const QSignalBlocker blocker(widgets_.Ports);
    widgets_.Ports->setCurrentIndex(chosen >= 0 && chosen < widgets_.Ports->count() ? chosen : -1);
}

void ReceiverPanel::WaitForSignOperation(bool running) {
    // An open list would still let a choice through.
    if (running) widgets_.Ports->hidePopup();
    widgets_.Ports->setEnabled(!running);
}

}  // namespace glimora
