#include "editions/edition48.h"

#include "project/playProjectModel.h"

namespace glimora {
namespace {

// The shared records with their shared defaults and load pass.
std::unique_ptr<ProjectModel> MakeProject() { return std::make_unique<PlayProjectModel>(); }

}  // namespace

constinit const EditionTraits kEdition48{
    .Cross = kCross48,
    .Display = kDisplay48,
    .Colours = kColours48,
    .Link = kLink48,
    .Upload = kUpload48,
    .Fonts = kTextFonts48,
    .Panel = kPanel48,
    .Files = {.RecentFiles = "CROSSFILE1.DAT", .LanguageFile = "MENU.LAG"},
    .Reset = {.TextColourItem = 0, .CrossColourBoxes = true},
    .Dialogs = {.TranslationEditor = true},
    .Hooks = {.MakeProject = &MakeProject},
};

}  // namespace glimora
