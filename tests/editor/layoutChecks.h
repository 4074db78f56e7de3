#pragma once
// Checks of a window's layout as a person would look at it, reported as test failures.

class QWidget;

namespace glimora::test {

// Visible sibling controls stay inside their parent and apart from each other; only the grids
// carry the editors and check boxes that stand on their cells.
void ExpectApart(QWidget* parent);
// Every caption, header and item that is shown fits its control.
void ExpectReadable(QWidget* window);

}  // namespace glimora::test
