/*
 * Grabs what a widget currently shows and writes it as a PNG into the test output folder set at
 * build time, making the folder first and printing the file's path.
 */
#include "screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <iostream>

namespace glimora::test {

void SaveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = QStringLiteral(GLIMORA_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    const QString path = folder + QLatin1Char('/') + name;
    ASSERT_TRUE(widget.grab().save(path, "PNG")) << path.toStdString();
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

}  // namespace glimora::test
