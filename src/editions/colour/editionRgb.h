#pragma once
// The full-colour 48 × 48 edition: the traits its program runs with.

#include "editor/editionTraits.h"

namespace glimora {

extern const EditionTraits kEditionRgb;

}  // namespace glimora
