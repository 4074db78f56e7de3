// The green 96 × 96 editor.

#include "editions/edition96.h"
#include "editor/programMain.h"

// Hands the command line and the green 96 × 96 traits to the shared editor.
int main(int argc, char** argv) { return glimora::ProgramMain(argc, argv, glimora::kEdition96); }
