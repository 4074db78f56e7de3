#include "platform/gfx/font.h"
#include "platform/ui/errorHandler.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    glimora::GlimoraApplication app(argc, argv);
    glimora::gfx::InstallFontSubstitutions();
    return RUN_ALL_TESTS();
}
