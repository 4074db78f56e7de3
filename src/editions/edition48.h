#pragma once
// The red/green 48 × 48 edition.

#include "editions/editionTraits.h"

namespace glimora {

inline constexpr EditionTraits kEdition48{kCross48, "CROSSFILE1.DAT", "MENU.LAG", &kUpload48};

}  // namespace glimora
