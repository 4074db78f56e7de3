#pragma once
// The folder of the running program, where MENU.LAG, CROSSFILE1.DAT, NEW.PLST and the
// Animations folder lie.

#include <QString>

namespace glimora {

// Absolute path of the program's folder, without a trailing '/'.
QString ProgramFolder();

// Path of a file or folder in the program's folder.
QString ProgramFile(const QString& name);

// Points ProgramFolder() elsewhere (tests); an empty path returns to the executable's folder.
void SetProgramFolder(const QString& folder);

}  // namespace glimora
