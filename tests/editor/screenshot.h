#pragma once
// Screenshots of what the tests show, saved as PNG into the test output folder for a person to
// look at; the path is printed.

#include <QString>

class QWidget;

namespace glimora::test {

// Saves what `widget` shows as `name` in the test output folder; a failure fails the test.
void SaveScreenshot(QWidget& widget, const QString& name);

}  // namespace glimora::test
