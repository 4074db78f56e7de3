#include "editor/programMain.h"

#include "editor/LanguageUnit.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/decodeunit.h"
#include "editor/mainUnit.h"
#include "editor/search.h"
#include "platform/gfx/font.h"
#include "platform/ui/errorHandler.h"

#include <cstdio>
#include <cstdlib>

namespace glimora {

// Each form is published as soon as it exists, so that those created after it can reach it.
FormSet::FormSet(const EditionTraits& edition) {
    main_ = std::make_unique<TmainForm>(edition);
    mainForm = main_.get();
    search_ = std::make_unique<TFormsearch>();
    Formsearch = search_.get();
    bright_ = std::make_unique<TFormbright>(main_->Project(), edition);
    Formbright = bright_.get();
    openClose_ = std::make_unique<TFormopenclosetime>(main_->Project(), edition);
    Formopenclosetime = openClose_.get();
    preview_ = std::make_unique<TFormPreview>(edition);
    FormPreview = preview_.get();
    if (edition.Dialogs.TranslationEditor) {
        language_ = std::make_unique<TLanguageForm>();
        LanguageForm = language_.get();
        decode_ = std::make_unique<TdecodeForm>();
        decodeForm = decode_.get();
    }
}

FormSet::~FormSet() {
    decodeForm = nullptr;
    decode_.reset();
    LanguageForm = nullptr;
    language_.reset();
    FormPreview = nullptr;
    preview_.reset();
    Formopenclosetime = nullptr;
    openClose_.reset();
    Formbright = nullptr;
    bright_.reset();
    Formsearch = nullptr;
    search_.reset();
    mainForm = nullptr;
    main_.reset();
}

int ProgramMain(int argc, char** argv, const EditionTraits& edition) {
    GlimoraApplication app(argc, argv);
    gfx::InstallFontSubstitutions();
    std::unique_ptr<FormSet> forms;
    try {
        forms = std::make_unique<FormSet>(edition);
    } catch (const EditionError& error) {
        // A program built with values its window cannot honour: said, and nothing is shown.
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    forms->Main().show();
    return app.exec();
}

}  // namespace glimora
