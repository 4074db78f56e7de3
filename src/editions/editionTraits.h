#pragma once
// What differs between the programs built from this tree, as plain values: each program's main
// hands its value to the editor.

#include "imaging/crossGeometry.h"
#include "link/linkProfile.h"
#include "project/projectModel.h"

#include <memory>

namespace glimora {

struct EditionTraits {
    CrossGeometry Cross;           // the sign's LED cross
    const char* RecentFilesName;   // the recent-projects file beside the program
    const char* LanguageFileName;  // the language table's file beside the program
    // The upload's limits and the text items' font and size lists, shared by the text editor,
    // the thumbnails, the previews and the upload.
    const UploadProfile* Upload;
    // The edition's project, all records zero.
    std::unique_ptr<ProjectModel> (*MakeProject)();
};

}  // namespace glimora
