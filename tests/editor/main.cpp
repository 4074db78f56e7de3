#include "platform/gfx/font.h"
#include "platform/ui/errorHandler.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The tests never need a screen, and listing them must work without one too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    glimora::GlimoraApplication app(argc, argv);
    glimora::gfx::InstallFontSubstitutions();
    return RUN_ALL_TESTS();
}
