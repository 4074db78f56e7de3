#include "editor/programMain.h"

#include "editor/LanguageUnit.h"
#include "editor/UnitPreview.h"
#include "editor/Unitbright.h"
#include "editor/Unitopenclosetime.h"
#include "editor/decodeunit.h"
#include "editor/mainUnit.h"
#include "editor/projectDocument.h"
#include "editor/search.h"
#include "imaging/decodingPool.h"
#include "platform/gfx/font.h"
#include "platform/ui/errorHandler.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace glimora {

namespace {

// How long the program's end waits for the decodings left out: each stops within a tenth of a
// second of being asked, which it was when the window closed.
constexpr std::chrono::milliseconds kLeftoverStop{250};

}  // namespace

// The window first, then the dialogs in their order; the window is handed the dialogs it opens.
FormSet::FormSet(const EditionTraits& edition) {
    main_ = std::make_unique<TmainForm>(edition);
    search_ = std::make_unique<TFormsearch>();
    ProjectModel& project = main_->Document().Project();
    bright_ = std::make_unique<TFormbright>(project, edition);
    openClose_ = std::make_unique<TFormopenclosetime>(project, edition);
    preview_ = std::make_unique<TFormPreview>(edition);
    if (edition.Dialogs.TranslationEditor) {
        language_ = std::make_unique<TLanguageForm>();
        decode_ = std::make_unique<TdecodeForm>();
    }
    main_->UseDialogs({.Bright = bright_.get(),
                       .OpenClose = openClose_.get(),
                       .Preview = preview_.get(),
                       .Language = language_.get(),
                       .Login = decode_.get()});
}

// Last first: the window goes when no dialog it opens is left.
FormSet::~FormSet() {
    decode_.reset();
    language_.reset();
    preview_.reset();
    openClose_.reset();
    bright_.reset();
    search_.reset();
    main_.reset();
}

int ProgramMain(int argc, char** argv, const EditionTraits& edition) {
    ShareDecodingHeaps();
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
    const int code = app.exec();
    forms.reset();
    // A file left out at the close may still be stopping on a thread of its own, which must not
    // outlive what it uses: the program waits as long as its stop takes, and should a reader not
    // stop in time, ends without running the destructors of its static objects.
    if (!EndLeftoverDecodings(kLeftoverStop)) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

}  // namespace glimora
