#include "layoutChecks.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QToolButton>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/Disptranbtn.h"
#include "controls/Tranbtn.h"
#include "controls/mycheckbox.h"
#include "controls/ownerDrawnControl.h"
#include "platform/gfx/font.h"

namespace glimora::test {
namespace {

std::string Name(const QWidget* w) { return w->objectName().toStdString(); }

// A panel of the form: its children are controls laid out by hand, not parts of one control.
bool IsPanel(const QWidget* w) {
    const QString kind = QString::fromLatin1(w->metaObject()->className());
    return kind == QLatin1String("QWidget") || kind == QLatin1String("QFrame") || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QDialog*>(w);
}

void ExpectFits(const QWidget* control, const QString& text, int needed, int available) {
    EXPECT_LE(needed, available) << Name(control) << " \"" << text.toStdString() << "\" needs " << needed
                                 << " pixels, has " << available;
}

// `control` stands on `panel` (a sibling under it) without covering a control of the panel.
void ExpectClearOf(QWidget* control, QWidget* panel) {
    const QRect place = control->geometry().translated(-panel->pos());
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->geometry().intersects(place))
            ADD_FAILURE() << Name(control) << " covers " << Name(child) << " of " << Name(panel);
}

// A check box standing on a grid stands in one of its columns, as the cell it ticks.
void ExpectBoxInOneColumn(QWidget* control, QTableWidget* grid) {
    if (qobject_cast<Tmycheckbox*>(control) == nullptr) return;
    const QPoint left = grid->viewport()->mapFrom(grid->parentWidget(), control->geometry().topLeft());
    const int first = grid->columnAt(left.x());
    const int last = grid->columnAt(left.x() + control->width() - 1);
    EXPECT_TRUE(first >= 0 && first == last)
        << Name(control) << " stands across columns " << first << " and " << last << " of " << Name(grid);
}

void ExpectSiblingsApart(QWidget* parent) {
    std::vector<QWidget*> shown;
    for (QObject* child : parent->children())
        if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && !w->isWindow() && w->isVisible())
            shown.push_back(w);
    const QRect area = parent->rect();
    for (size_t i = 0; i < shown.size(); ++i) {
        QWidget* a = shown[i];
        EXPECT_TRUE(area.contains(a->geometry())) << Name(a) << " leaves " << Name(parent);
        for (size_t j = i + 1; j < shown.size(); ++j) {
            QWidget* b = shown[j];
            if (!a->geometry().intersects(b->geometry())) continue;
            auto* grid =
                qobject_cast<QTableWidget*>(a) ? qobject_cast<QTableWidget*>(a) : qobject_cast<QTableWidget*>(b);
            QWidget* onIt = grid == a ? b : a;
            if (grid != nullptr && grid->geometry().contains(onIt->geometry())) {
                ExpectBoxInOneColumn(onIt, grid);
                continue;
            }
            // A control may stand on a panel that lies under it, clear of the panel's own
            // controls.
            if (IsPanel(a) && a->geometry().contains(b->geometry())) {
                ExpectClearOf(b, a);
                continue;
            }
            ADD_FAILURE() << Name(a) << " overlaps " << Name(b);
        }
        if (IsPanel(a)) ExpectSiblingsApart(a);
    }
}

// The width an owner-drawn control's caption takes with the picture it draws beside it.
int CaptionWidth(OwnerDrawnControl* control) {
    int width = gfx::TextWidth(control->Font(), control->Caption());
    if (auto* button = qobject_cast<TMTranBtn*>(control); button && button->Alignment() != 0)
        width += button->BitMap().width();
    if (auto* row = qobject_cast<TDisptranbtn*>(control); row && row->Alignment() != 0)
        width += row->BitMap().width() + 5;
    return width;
}

void ExpectGridReadable(QTableWidget* grid) {
    QHeaderView* header = grid->horizontalHeader();
    QStyle* style = grid->style();
    if (header->isVisible()) {
        const QFontMetrics metrics(header->font());
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
            // A column pushed past the grid's view, even by a few pixels, is cut at its edge.
            const int left = header->sectionViewportPosition(c);
            const int right = left + header->sectionSize(c);
            EXPECT_TRUE(left >= 0 && right <= header->viewport()->width())
                << Name(grid) << " column " << c << " spans " << left << ".." << right << " of a view "
                << header->viewport()->width() << " pixels wide";
            const QTableWidgetItem* item = grid->horizontalHeaderItem(c);
            if (item == nullptr) continue;
            // The style draws a heading in the label area of its section, centred, and clips
            // what does not fit at the section's edges.
            QStyleOptionHeader option;
            option.initFrom(header);
            option.rect = QRect(left, 0, header->sectionSize(c), header->height());
            option.section = c;
            option.text = item->text();
            const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            ExpectFits(grid, item->text(), metrics.horizontalAdvance(item->text()), label.width());
        }
        EXPECT_LE(metrics.height(), header->height()) << Name(grid) << " heading height";
    }
    // The cells in view that the grid draws itself; a control standing on a cell hides its text.
    // A cell's text is elided when it is wider than the cell less its grid line and the
    // style's margin on either side.
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QRect view = grid->viewport()->rect();
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            if (item == nullptr || item->text().isEmpty() || grid->cellWidget(r, c) != nullptr) continue;
            const QRect cell = grid->visualItemRect(item);
            if (!view.contains(cell)) continue;
            const QRect onParent(grid->viewport()->mapTo(grid->parentWidget(), cell.topLeft()), cell.size());
            bool covered = false;
            for (QObject* sibling : grid->parentWidget()->children())
                if (auto* w = qobject_cast<QWidget*>(sibling);
                    w != nullptr && w != grid && w->isVisible() && w->geometry().intersects(onParent))
                    covered = true;
            if (covered) continue;
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : grid->font();
            ExpectFits(grid, item->text(), QFontMetrics(font).horizontalAdvance(item->text()) + margins, cell.width());
        }
}

// Every item of a combo box fits the field where the closed box shows its current item, a
// pixel inside it on either side.
void ExpectComboItemsFit(QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    for (int i = 0; i < box->count(); ++i)
        ExpectFits(box, box->itemText(i), box->fontMetrics().horizontalAdvance(box->itemText(i)) + 2, field.width());
}

}  // namespace

void ExpectApart(QWidget* parent) {
    if (auto* main = qobject_cast<QMainWindow*>(parent)) parent = main->centralWidget();
    ExpectSiblingsApart(parent);
}

void ExpectReadable(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        const QRect inside = label->contentsRect();
        if (label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << Name(label) << " \"" << label->text().toStdString() << "\" wraps past its height";
            continue;
        }
        ExpectFits(label, label->text(), label->fontMetrics().horizontalAdvance(label->text()), inside.width());
        EXPECT_LE(label->fontMetrics().height(), inside.height()) << Name(label) << " height";
    }
    for (OwnerDrawnControl* control : window->findChildren<OwnerDrawnControl*>()) {
        if (!control->isVisible() || control->Caption().isEmpty()) continue;
        ExpectFits(control, control->Caption(), CaptionWidth(control) + 4, control->width());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        ExpectFits(button, button->text(), button->sizeHint().width(), button->width());
    }
    for (QTableWidget* grid : window->findChildren<QTableWidget*>())
        if (grid->isVisible()) ExpectGridReadable(grid);
    for (QComboBox* box : window->findChildren<QComboBox*>())
        if (box->isVisible()) ExpectComboItemsFit(box);
    // Every menu stands on the menu bar itself, none in its overflow.
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (!bar->isVisible()) continue;
        for (QAction* action : bar->actions()) {
            if (!action->isVisible()) continue;
            const QRect place = bar->actionGeometry(action);
            EXPECT_TRUE(!place.isEmpty() && bar->rect().contains(place))
                << Name(bar) << " \"" << action->text().toStdString() << "\" is not on the bar";
        }
    }
}

void ExpectLaidOut(QWidget* window) {
    ExpectApart(window);
    ExpectReadable(window);
    ExpectNoTextAtRightEdges(window, window->grab().toImage());
}

}  // namespace glimora::test

namespace glimora::test {

void ExpectNoTextAtRightEdges(QWidget* window, const QImage& shot) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap() ||
            !(label->alignment() & Qt::AlignLeft))
            continue;
        const QRect area(label->mapTo(window, label->contentsRect().topLeft()), label->contentsRect().size());
        if (!shot.rect().contains(area)) continue;
        // The background is the colour the rectangle shows most.
        std::map<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y)];
        QRgb background = 0;
        int most = 0;
        for (const auto& [colour, count] : counts)
            if (count > most) std::tie(background, most) = std::pair(colour, count);
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb p = shot.pixel(area.right(), y);
            if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                    std::abs(qBlue(p) - qBlue(background)) >
                96)
                ++ink;
        }
        EXPECT_EQ(ink, 0) << Name(label) << " \"" << label->text().toStdString() << "\" runs into its right edge";
    }
}

}  // namespace glimora::test
