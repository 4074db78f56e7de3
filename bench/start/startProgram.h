#pragma once

namespace glimora {
struct EditionTraits;
namespace bench {
// Starts the edition's program as its main does and runs it to its first idle moment.
int StartProgram(int argc, char** argv, const EditionTraits& edition);
}  // namespace bench
}  // namespace glimora
