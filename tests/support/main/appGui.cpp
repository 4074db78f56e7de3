/*
 * Gives the test program a QGuiApplication as its application object.
 */
#include <QGuiApplication>

#include "support/main/testApplication.h"

std::unique_ptr<QCoreApplication> glimora::test::MakeTestApplication(int& argc, char** argv) {
    return std::make_unique<QGuiApplication>(argc, argv);
}
