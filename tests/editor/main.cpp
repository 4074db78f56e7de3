#include "platform/ui/errorHandler.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    glimora::GlimoraApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
