/*
 * Gives the test program a QApplication, which widgets need.
 */
#include <QApplication>

#include "support/main/testApplication.h"

std::unique_ptr<QCoreApplication> glimora::test::MakeTestApplication(int& argc, char** argv) {
    return std::make_unique<QApplication>(argc, argv);
}
