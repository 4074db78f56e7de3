#pragma once
// Rows of labels and controls laid out by hand, as the forms place them, that make room for a
// label or a button whose text in the current language is wider than the form allows.

#include <QRect>

#include <span>
#include <utility>

class QComboBox;
class QLabel;
class QWidget;

namespace glimora {

// A control and the place the form (or the language) plans for it.
using PlannedPlace = std::pair<QWidget*, QRect>;

// The width at which a combo box shows each of its items whole.
int WidthForItems(const QComboBox& box);

// Where `widget` stood when it was first asked about: its place on the finished form.
QRect FormPlace(QWidget* widget);

// Lays out one row of controls sharing a parent from their planned places, left to right. A
// label, or an image button, widens to what its text needs, and a control or label that the
// one before it would now reach moves right, clear of it. A row that then passes the room it
// has (up to the next control on its right, or the parent's edge) narrows its last control down
// to what its contents need, and then moves left into the room before it, up to the control on
// its left. A row whose texts fit their planned places is left exactly as planned.
void FitRow(std::span<const PlannedPlace> row);

// A word-wrapped label at its form place, or, when its text needs more lines than that place's
// height holds, widened on both sides into the room beside it (up to the nearest controls that
// share its height, or the parent's edges) until the text fits; its top and height stay.
void FitWrappedLabel(QLabel* label);

}  // namespace glimora
