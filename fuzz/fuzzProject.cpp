// The project loader, then what opening a project does without its window: the records
// sanitised (a second pass must change nothing), the play list's animations and the arrows
// decoded, and the upload rendered into frames (no port is opened). The input is the file,
// cut or padded with zeros to a project's size, so that every input is read.

#include <QDir>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzzSupport.h"
#include "imaging/animationDecoder.h"
#include "imaging/listUnit.h"
#include "imaging/readCrossimage.h"
#include "link/signLink.h"
#include "link/upload.h"
#include "platform/media/mediaError.h"
#include "project/filedata.h"

using namespace glimora;

namespace {

class NoSigns : public SignLinkHost {
public:
    ReceiverSet SelectedReceivers() override { return {}; }
    void ShowReceiverResult(int, const QString&) override {}
    int ComIndex() override { return -1; }
    void ProcessEvents() override {}
};

class Host : public UploadHost {
public:
    gfx::Bitmap CrossPicture(CrossPictureKind, int) override { return gfx::Bitmap(48, 48); }
    QString FinishedText() override { return QStringLiteral("done"); }
};

}  // namespace

GLIMORA_FUZZ_TARGET(project) {
    fuzz::EnsureApplication();
    std::vector<uint8_t> bytes(data, data + size);
    bytes.resize(kProjectFileSize, 0);
    const QString path = fuzz::WriteInput(QStringLiteral("input.plst"), bytes);
    auto project = std::make_unique<PlayProject>();
    const LoadResult result = LoadProject(path, *project);
    if (result.Outcome != LoadOutcome::Loaded) fuzz::Fail("a file of the project's size was not loaded");
    auto again = std::make_unique<PlayProject>(*project);
    SanitizeProject(*again);
    if (std::memcmp(again.get(), project.get(), sizeof(PlayProject)) != 0)
        fuzz::Fail("a sanitised project changes when sanitised again");

    Tgifinfo cache;
    const AnimationSources sources{
        fuzz::AnimationsFolder(), project->AnimationList, project->PlayList, CodePage::Western, cache, 48};
    for (auto decode : {+[](const AnimationSources& s) { LoadPlayListAnimations(s); },
                        +[](const AnimationSources& s) { LoadArrowAnimation(s, kRightArrowSlot); },
                        +[](const AnimationSources& s) { LoadArrowAnimation(s, kLeftArrowSlot); }}) {
        try {
            decode(sources);
        } catch (const MediaError&) {
            // Missing or broken files are reported; the others are decoded.
        }
    }

    NoSigns signs;
    SignLink link(signs);
    Host host;
    TreadCrossimage encoder(kCross48);
    encoder.Col = encoder.Trow = 48;
    SignUpload upload(link, host, cache, encoder, kUpload48, *project);
    upload.RenderPlayList();
    return 0;
}
