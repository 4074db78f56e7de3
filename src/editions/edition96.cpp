#include "editions/edition96.h"

#include "project/filedata.h"
#include "project/playProjectModel.h"

namespace glimora {
namespace {

void DisplayDefaults(PlayProject& project) {
    DisplaySettingsRecord& display = project.DisplaySettings;
    display.CrossColours = kCrossColours96;
    for (TextRecord& text : display.Texts) text.SizeIndex = kTextSizeIndex96;
}

// The signs are green only: a file from another edition keeps its texts' colours, but its
// crosses show green.
void AfterLoad(PlayProject& project) { project.DisplaySettings.CrossColours = kCrossColours96; }

std::unique_ptr<ProjectModel> MakeProject() {
    return std::make_unique<PlayProjectModel>(
        PlayProjectRules{.DisplayDefaults = &DisplayDefaults, .AfterLoad = &AfterLoad});
}

// Both planes are encoded; only the green one goes on the line.
std::unique_ptr<FrameEncoder> MakeEncoder() {
    return std::make_unique<PlaneFrameEncoder>(kCross96, PlaneFrameEncoder::Wire::GreenOnly);
}

// A text goes up in green whatever its colour index: only the green plane reaches the sign, so
// a red text would arrive as an empty picture.
constexpr gfx::Color kUploadTextColours96[] = {gfx::Color(0x00FF00)};

std::unique_ptr<UploadContent> MakeUpload(const UploadSources& sources, const EditionTraits& edition) {
    return MakePlayListUpload(sources, edition, kUploadTextColours96);
}

}  // namespace

constinit const EditionTraits kEdition96{
    .Cross = kCross96,
    .Display = kDisplay96,
    .Colours = kColours96,
    .Link = kLink96,
    .Upload = kUpload96,
    .Fonts = kTextFonts96,
    .Panel = kPanel96,
    .Files = {.RecentFiles = "CROSSFILE1.DAT",
              .LanguageFile = "MENU.LAG",
              .AnimationFilter = kSerialSignsAnimationFilter},
    .Texts = kLanguageFileTexts,
    .Window = kSerialSignsWindow,
    .Reset = {.TextColourItem = -1},
    .Dialogs = kSerialSignsDialogs,
    .Hooks = {.MakeProject = &MakeProject,
              .MakeEncoder = &MakeEncoder,
              .MakeUpload = &MakeUpload,
              .OpenClosePayload = &SharedOpenClosePayload,
              .BrightnessPayload = &SharedBrightnessPayload},
};

}  // namespace glimora
