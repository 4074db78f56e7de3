#include "layoutChecks.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <vector>

#include "controls/ownerDrawnControl.h"

namespace glimora::test {

// Visible sibling controls stay inside their parent and apart from each other; only the grids
// carry the editors and check boxes that stand on their cells.
void ExpectApart(QWidget* parent) {
    std::vector<QWidget*> shown;
    for (QObject* child : parent->children())
        if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && w->isVisible()) shown.push_back(w);
    const QRect area = parent->rect();
    for (size_t i = 0; i < shown.size(); ++i) {
        QWidget* a = shown[i];
        EXPECT_TRUE(area.contains(a->geometry()))
            << a->objectName().toStdString() << " leaves " << parent->objectName().toStdString();
        for (size_t j = i + 1; j < shown.size(); ++j) {
            QWidget* b = shown[j];
            if (!a->geometry().intersects(b->geometry())) continue;
            const bool onGrid = (qobject_cast<QTableWidget*>(a) && a->geometry().contains(b->geometry())) ||
                                (qobject_cast<QTableWidget*>(b) && b->geometry().contains(a->geometry()));
            EXPECT_TRUE(onGrid) << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
        }
    }
}

// Every caption, header and item that is shown fits its control.
void ExpectReadable(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap()) continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->objectName().toStdString();
    }
    for (OwnerDrawnControl* control : window->findChildren<OwnerDrawnControl*>()) {
        if (!control->isVisible() || control->Caption().isEmpty()) continue;
        EXPECT_LE(QFontMetrics(control->font()).horizontalAdvance(control->Caption()) + 4, control->width())
            << control->objectName().toStdString();
    }
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->objectName().toStdString();
    }
    for (QTableWidget* grid : window->findChildren<QTableWidget*>()) {
        const QFontMetrics metrics(grid->horizontalHeader()->font());
        for (int c = 0; c < grid->columnCount(); ++c)
            EXPECT_LE(metrics.horizontalAdvance(grid->horizontalHeaderItem(c)->text()) + 8, grid->columnWidth(c))
                << grid->objectName().toStdString() << " column " << c;
    }
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        if (!box->isVisible()) continue;
        for (int i = 0; i < box->count(); ++i)
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->itemText(i)) + 28, box->width())
                << box->objectName().toStdString() << " item " << i;
    }
}

}  // namespace glimora::test
