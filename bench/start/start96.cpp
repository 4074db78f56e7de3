/*
 * The start-up benchmark's program for kEdition96, run through StartProgram.
 */
#include "editions/edition96.h"
#include "startProgram.h"

int main(int argc, char** argv) { return glimora::bench::StartProgram(argc, argv, glimora::kEdition96); }
