// The project loader, then what opening a project does without its window: the records
// sanitised (a second pass must change nothing), the play list's animations and the arrows
// decoded, and the upload rendered into frames (no port is opened). The input is the file,
// cut or padded with zeros to a project's size, so that every input is read.

#include <QDir>
#include <cstring>
#include <memory>
#include <vector>

#include "editions/edition48.h"
#include "fuzzSupport.h"
#include "imaging/animationDecoder.h"
#include "imaging/crossPictures.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"
#include "imaging/readCrossimage.h"
#include "link/playListUpload.h"
#include "link/upload.h"
#include "platform/media/mediaError.h"
#include "project/filedata.h"
#include "project/playProjectModel.h"

using namespace glimora;

namespace {

class Host : public UploadHost {};

}  // namespace

GLIMORA_FUZZ_TARGET(project) {
    fuzz::EnsureApplication();
    std::vector<uint8_t> bytes(data, data + size);
    bytes.resize(kProjectFileSize, 0);
    const QString path = fuzz::WriteInput(QStringLiteral("input.plst"), bytes);
    PlayProjectModel model;
    PlayProject* project = &model.Records();
    const LoadResult result = LoadProject(path, *project);
    if (result.Outcome != LoadOutcome::Loaded) fuzz::Fail("a file of the project's size was not loaded");
    auto again = std::make_unique<PlayProject>(*project);
    SanitizeProject(*again);
    if (std::memcmp(again.get(), project, sizeof(PlayProject)) != 0)
        fuzz::Fail("a sanitised project changes when sanitised again");

    Tgifinfo cache;
    const AnimationSources sources{fuzz::AnimationsFolder(), model, CodePage::Western, cache, 48};
    for (auto decode : {+[](const AnimationSources& s) { LoadPlayListAnimations(s); },
                        +[](const AnimationSources& s) { LoadArrowAnimation(s, kRightArrowSlot); },
                        +[](const AnimationSources& s) { LoadArrowAnimation(s, kLeftArrowSlot); }}) {
        try {
            decode(sources);
        } catch (const MediaError&) {
            // Missing or broken files are reported; the others are decoded.
        }
    }

    Host host;
    PlaneFrameEncoder encoder{kCross48, PlaneFrameEncoder::Wire::RedAndGreen};
    CrossBackgrounds backgrounds{kCross48, kColours48};
    PlayListUpload content{model, cache, encoder, backgrounds, kUpload48, kTextFonts48, kColours48, 10};
    content.Render(host);
    return 0;
}
