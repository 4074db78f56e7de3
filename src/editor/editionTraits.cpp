#include "editor/editionTraits.h"

#include "link/playListUpload.h"

namespace glimora {

std::unique_ptr<UploadContent> MakePlayListUpload(const UploadSources& sources, const EditionTraits& edition,
                                                  std::span<const gfx::Color> textColours) {
    return std::make_unique<PlayListUpload>(sources.Project, sources.FrameCache, sources.Encoder, sources.Backgrounds,
                                            edition.Upload, edition.Fonts, textColours, edition.Panel.VisiblePlayRows);
}

}  // namespace glimora
