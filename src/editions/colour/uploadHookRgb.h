#pragma once
// The colour edition's upload as the editor's hook: the content over the window's sources.

#include <memory>

#include "editor/editionTraits.h"
#include "link/upload.h"

namespace glimora {

// The content over the window's sources, in the edition's upload profile, fonts and colours.
// Sources whose project is not the colour project throw std::invalid_argument.
std::unique_ptr<UploadContent> MakeUploadRgb(const UploadSources& sources, const EditionTraits& edition);

}  // namespace glimora
