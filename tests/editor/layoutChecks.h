#pragma once
// Checks of a window's layout as a person would look at it, reported as test failures that name
// the control, its text, the width the text needs and the width it has.

class QImage;
class QWidget;

namespace glimora::test {

// Visible sibling controls stay inside their parent and apart from each other, in `parent` and
// in every panel below it; only the grids carry the editors and check boxes that stand on their
// cells.
void ExpectApart(QWidget* parent);
// Every caption, heading, menu, item and button that is shown fits its control.
void ExpectReadable(QWidget* window);
// All of these, on the window and a picture of it: what it shows is whole and nothing covers it.
void ExpectLaidOut(QWidget* window);
// In `shot`, a picture of `window` as grab() gives it, no shown label's text runs into the
// right edge of its rectangle: the last pixel column of each label is all background.
void ExpectNoTextAtRightEdges(QWidget* window, const QImage& shot);

}  // namespace glimora::test
