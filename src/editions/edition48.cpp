#include "editions/edition48.h"

#include "project/playProjectModel.h"

namespace glimora {
namespace {

// The shared records with their shared defaults and load pass.
std::unique_ptr<ProjectModel> MakeProject() { return std::make_unique<PlayProjectModel>(); }

// Both planes of every frame go on the line.
std::unique_ptr<FrameEncoder> MakeEncoder() {
    return std::make_unique<PlaneFrameEncoder>(kCross48, PlaneFrameEncoder::Wire::RedAndGreen);
}

// A text goes up in the colour its index names.
std::unique_ptr<UploadContent> MakeUpload(const UploadSources& sources, const EditionTraits& edition) {
    return MakePlayListUpload(sources, edition, edition.Colours);
}

}  // namespace

constinit const EditionTraits kEdition48{
    .Cross = kCross48,
    .Display = kDisplay48,
    .Colours = kColours48,
    .Link = kLink48,
    .Upload = kUpload48,
    .Fonts = kTextFonts48,
    .Panel = kPanel48,
    .Files = {.RecentFiles = "CROSSFILE1.DAT",
              .LanguageFile = "MENU.LAG",
              .AnimationFilter = kSerialSignsAnimationFilter},
    .Texts = kLanguageFileTexts,
    .Window = kSerialSignsWindow,
    .Reset = {.TextColourItem = 0},
    .Dialogs = kSerialSignsDialogs,
    .Hooks = {.MakeProject = &MakeProject,
              .MakeEncoder = &MakeEncoder,
              .MakeUpload = &MakeUpload,
              .OpenClosePayload = &SharedOpenClosePayload,
              .BrightnessPayload = &SharedBrightnessPayload},
};

}  // namespace glimora
