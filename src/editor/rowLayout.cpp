#include "editor/rowLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QVariant>

#include "controls/Tranbtn.h"

#include <algorithm>
#include <array>
#include <limits>

namespace glimora {
namespace {

// Between two controls, and between a control and its parent's edge.
constexpr int kGap = 2;
constexpr int kEdge = 4;
// A label keeps a pixel clear on either side of its text, so no glyph touches its neighbour.
constexpr int kLabelMargin = 2;

// The narrowest a control may become: what its contents need.
int NarrowestWidth(QWidget* widget) {
    auto* box = qobject_cast<QComboBox*>(widget);
    return box != nullptr ? WidthForItems(*box) : widget->width();
}

// What a control's text needs, for the controls whose width follows their text; 0 for others.
int TextNeeds(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->fontMetrics().horizontalAdvance(label->text()) + kLabelMargin;
    if (auto* button = qobject_cast<TMTranBtn*>(widget)) return button->CaptionNeeds();
    return 0;
}

bool InRow(std::span<const PlannedPlace> row, const QWidget* widget) {
    return std::any_of(row.begin(), row.end(), [widget](const PlannedPlace& place) { return place.first == widget; });
}

// The room the row may take: from the nearest control on its left to the nearest on its right
// that share its height, else the parent's edges.
std::pair<int, int> Room(std::span<const PlannedPlace> row) {
    QWidget* parent = row.front().first->parentWidget();
    int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    for (const auto& [widget, planned] : row) {
        top = std::min(top, planned.top());
        bottom = std::max(bottom, planned.bottom());
    }
    const int first = row.front().second.left();
    const int last = row.back().second.right();
    int left = kEdge, right = parent->width() - 1 - kEdge;
    for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect place = other->geometry();
        if (InRow(row, other) || !other->isVisibleTo(parent) || place.bottom() < top || place.top() > bottom) continue;
        if (place.right() < first) left = std::max(left, place.right() + 1 + kGap);
        if (place.left() > last) right = std::min(right, place.left() - 1 - kGap);
    }
    return {left, right};
}

}  // namespace

int WidthForItems(const QComboBox& box) {
    int text = 0;
    for (int i = 0; i < box.count(); ++i) text = std::max(text, box.fontMetrics().horizontalAdvance(box.itemText(i)));
    // The closed box draws its item a pixel inside its edit field; the frame and the arrow take
    // the rest of its width.
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    return text + 2 + box.width() - field.width();
}

QRect FormPlace(QWidget* widget) {
    const QVariant stored = widget->property("FormPlace");
    if (stored.isValid()) return stored.toRect();
    widget->setProperty("FormPlace", widget->geometry());
    return widget->geometry();
}

void FitRow(std::span<const PlannedPlace> row) {
    if (row.empty()) return;
    const auto [left, right] = Room(row);
    int reached = std::numeric_limits<int>::min();
    for (const auto& [widget, planned] : row) {
        QRect place = planned;
        if (place.left() <= reached) place.moveLeft(reached + 1 + kGap);
        if (const int needed = TextNeeds(widget); needed > 0)
            place.setRight(std::max(planned.right(), place.left() + needed - 1));
        widget->setGeometry(place);
        if (widget->isVisibleTo(widget->parentWidget())) reached = place.right();
    }
    if (reached <= std::max(right, row.back().second.right())) return;
    QWidget* last = row.back().first;
    const int narrowed = std::max(NarrowestWidth(last), last->width() - (reached - right));
    reached -= last->width() - narrowed;
    last->resize(narrowed, last->height());
    const int shift = std::min(reached - right, row.front().first->x() - left);
    if (shift <= 0) return;
    for (const auto& [widget, planned] : row) widget->move(widget->x() - shift, widget->y());
}

void FitWrappedLabel(QLabel* label) {
    const QRect planned = FormPlace(label);
    QRect place = planned;
    const std::array<PlannedPlace, 1> alone = {{{label, planned}}};
    const auto [left, right] = Room(alone);
    while (label->heightForWidth(place.width()) > place.height()) {
        const bool wider = place.left() > left || place.right() < right;
        if (!wider) break;
        if (place.left() > left) place.setLeft(place.left() - 1);
        if (place.right() < right) place.setRight(place.right() + 1);
    }
    label->setGeometry(place);
}

}  // namespace glimora
