#pragma once
// The red/green 48 × 48 edition.

#include "editions/editionTraits.h"
#include "project/playProjectModel.h"

namespace glimora {

inline std::unique_ptr<ProjectModel> MakeProject48() { return std::make_unique<PlayProjectModel>(); }

inline constexpr EditionTraits kEdition48{kCross48, "CROSSFILE1.DAT", "MENU.LAG", &kUpload48, &MakeProject48};

}  // namespace glimora
