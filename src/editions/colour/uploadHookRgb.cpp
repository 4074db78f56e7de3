/*
 * Builds the colour upload content over the window's sources, passing on the edition's upload
 * profile, fonts and colours.
 */
#include "editions/colour/uploadHookRgb.h"

#include <stdexcept>

#include "editions/colour/projectModelRgb.h"
#include "editions/colour/uploadRgb.h"

namespace glimora {

std::unique_ptr<UploadContent> MakeUploadRgb(const UploadSources& sources, const EditionTraits& edition) {
    // A project of any other type gives null here, and the call throws instead of rendering.
    auto* project = dynamic_cast<PlayProjectRgbModel*>(&sources.Project);
    if (project == nullptr) throw std::invalid_argument("The colour upload needs the colour project");
    return std::make_unique<UploadContentRgb>(*project, sources.FrameCache, sources.Encoder, sources.Backgrounds,
                                              edition.Upload, edition.Fonts, edition.Colours);
}

}  // namespace glimora
