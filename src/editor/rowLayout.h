#pragma once
// Rows of labels and controls laid out by hand, as the forms place them, that make room for a
// label whose text in the current language is wider than the form allows.

#include <QRect>

#include <span>
#include <utility>

class QWidget;

namespace glimora {

// A control and the place the form (or the language) plans for it.
using PlannedPlace = std::pair<QWidget*, QRect>;

// Where `widget` stood when it was first asked about: its place on the finished form.
QRect FormPlace(QWidget* widget);

// Lays out one row of controls sharing a parent from their planned places, left to right. A
// label widens to what its text needs, and a control or label that the one before it would now
// reach moves right, clear of it. A row that then passes the room it has (up to the next
// control on its right, or the parent's edge) narrows its last control down to what its
// contents need, and then moves left into the room before it, up to the control on its left. A
// row whose texts fit their planned places is left exactly as planned.
void FitRow(std::span<const PlannedPlace> row);

}  // namespace glimora
