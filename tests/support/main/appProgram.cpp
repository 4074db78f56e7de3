#include "platform/gfx/font.h"
#include "platform/ui/errorHandler.h"
#include "support/main/testApplication.h"

// The editor's tests run in the program's application, with its font substitutions.
std::unique_ptr<QCoreApplication> glimora::test::MakeTestApplication(int& argc, char** argv) {
    auto app = std::make_unique<glimora::GlimoraApplication>(argc, argv);
    glimora::gfx::InstallFontSubstitutions();
    return app;
}
