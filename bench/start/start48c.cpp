/*
 * The start-up benchmark's program for kEditionRgb, run through StartProgram.
 */
#include "editions/colour/editionRgb.h"
#include "startProgram.h"

int main(int argc, char** argv) { return glimora::bench::StartProgram(argc, argv, glimora::kEditionRgb); }
