#pragma once
// Finding an animation file named by a project record in the Animations folder.

#include <QString>

namespace glimora {

// Path of the animation file `name` in `folder`. The name must be a bare file name: one that holds
// '/', '\' or ".." is refused. The exact name is taken when it is a regular file (or a link to
// one); otherwise the first regular file, in name order, whose name matches ignoring case.
// Throws MediaError with the name when it is refused, not found or not a regular file.
QString ResolveAnimationFile(const QString& folder, const QString& name);

}  // namespace glimora
