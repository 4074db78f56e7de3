// The one main of the test programs. Each program adds the application object its code needs
// (testApplication.h); the tests never need a screen, and listing them must work without one.

#include <gtest/gtest.h>

#include "support/main/testApplication.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = glimora::test::MakeTestApplication(argc, argv);
    return RUN_ALL_TESTS();
}
