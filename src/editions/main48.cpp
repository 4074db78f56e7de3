// The red/green 48 × 48 editor.

#include "editions/edition48.h"
#include "editor/programMain.h"

// Hands the command line and the red/green 48 × 48 traits to the shared editor.
int main(int argc, char** argv) { return glimora::ProgramMain(argc, argv, glimora::kEdition48); }
