#pragma once
// The program's main block: the application object, the forms in their order, the message loop.

#include "editor/editionTraits.h"

#include <memory>

namespace glimora {

class TmainForm;
class TFormsearch;
class TFormbright;
class TFormopenclosetime;
class TFormPreview;
class TLanguageForm;
class TdecodeForm;

// The forms of a run, made in their order, the main window first, and destroyed last first. The
// main window is handed the dialogs it opens.
class FormSet {
public:
    explicit FormSet(const EditionTraits& edition);
    ~FormSet();
    FormSet(const FormSet&) = delete;
    FormSet& operator=(const FormSet&) = delete;

    TmainForm& Main() const { return *main_; }

private:
    std::unique_ptr<TmainForm> main_;
    std::unique_ptr<TFormsearch> search_;
    std::unique_ptr<TFormbright> bright_;
    std::unique_ptr<TFormopenclosetime> openClose_;
    std::unique_ptr<TFormPreview> preview_;
    std::unique_ptr<TLanguageForm> language_;
    std::unique_ptr<TdecodeForm> decode_;
};

// Runs the program of an edition: initialises the application, creates the forms, shows the
// main window and runs the message loop until the main window closes. Returns the exit code.
int ProgramMain(int argc, char** argv, const EditionTraits& edition);

}  // namespace glimora
