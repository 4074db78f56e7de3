// The full-colour 48 × 48 editor.

#include "editions/colour/editionRgb.h"
#include "editor/programMain.h"

// Hands the command line and the full-colour 48 × 48 traits to the shared editor.
int main(int argc, char** argv) { return glimora::ProgramMain(argc, argv, glimora::kEditionRgb); }
