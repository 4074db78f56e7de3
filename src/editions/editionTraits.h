#pragma once
// What differs between the programs built from this tree, as plain values: each program's main
// hands its value to the editor.

#include "imaging/crossGeometry.h"

namespace glimora {

struct EditionTraits {
    CrossGeometry Cross;           // the sign's LED cross
    const char* RecentFilesName;   // the recent-projects file beside the program
    const char* LanguageFileName;  // the language table's file beside the program
};

}  // namespace glimora
