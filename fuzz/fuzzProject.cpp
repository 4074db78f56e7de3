// What opening a project does without its window, in each edition: the file loaded by the
// edition's project (a file of another size is refused and changes nothing), the records
// sanitised (a second pass must change nothing, and what is saved loads back to the same
// bytes), the play list's animations and the arrows decoded at the edition's frame size, and the
// upload rendered and packed for the line as the edition sends it (no port is opened).
// Input: a byte picking the edition, then the file.

#include <QFile>
#include <memory>
#include <vector>

#include "editor/editionTraits.h"
#include "fuzzSupport.h"
#include "imaging/animationDecoder.h"
#include "imaging/crossPictures.h"
#include "imaging/decodingPool.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"
#include "link/upload.h"
#include "platform/media/mediaError.h"
#include "project/projectModel.h"

using namespace glimora;

namespace {

class Host : public UploadHost {};

QByteArray Saved(const ProjectModel& project, const QString& path) {
    Notice error;
    if (!project.Save(path, &error)) fuzz::Fail("a loaded project cannot be saved");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fuzz::Fail("a saved project cannot be read");
    return file.readAll();
}

}  // namespace

GLIMORA_FUZZ_TARGET(project) {
    if (size < 1) return 0;
    fuzz::EnsureApplication();
    const EditionTraits& edition = fuzz::Edition(data[0]);
    const std::span<const uint8_t> file(data + 1, size - 1);
    const QString path = fuzz::WriteInput(QStringLiteral("input.plst"), file);
    const std::unique_ptr<ProjectModel> project = edition.Hooks.MakeProject();
    project->SetAllDefaults();
    const QString defaultsPath = QStringLiteral("%1/defaults.plst").arg(fuzz::WorkFolder());
    const QByteArray defaults = Saved(*project, defaultsPath);

    const LoadResult result = project->Load(path);
    const bool rightSize = static_cast<qint64>(file.size()) == project->FileSize();
    if (!rightSize) {
        if (result.Outcome != LoadOutcome::Refused || result.Error.IsEmpty())
            fuzz::Fail("a file of another size than the edition's was not refused");
        if (Saved(*project, defaultsPath) != defaults) fuzz::Fail("a refused file changed the project");
        return 0;
    }
    if (result.Outcome != LoadOutcome::Loaded) fuzz::Fail("a file of the project's size was not loaded");

    // Sanitised once by the load: again changes nothing, and the saved file loads back as it is.
    const QString savedPath = QStringLiteral("%1/saved.plst").arg(fuzz::WorkFolder());
    const QByteArray loaded = Saved(*project, savedPath);
    project->Sanitize();
    if (Saved(*project, savedPath) != loaded) fuzz::Fail("a sanitised project changes when sanitised again");
    {
        const std::unique_ptr<ProjectModel> again = edition.Hooks.MakeProject();
        if (again->Load(savedPath).Outcome != LoadOutcome::Loaded) fuzz::Fail("a saved project cannot be loaded");
        if (Saved(*again, QStringLiteral("%1/again.plst").arg(fuzz::WorkFolder())) != loaded)
            fuzz::Fail("a saved project loads back changed");
    }

    Tgifinfo cache;
    const AnimationSources sources{fuzz::AnimationsFolder(), *project, CodePage::Western, cache, edition.Cross.Size,
                                   edition.Upload.MaxFrames};
    for (auto decode : {+[](const AnimationSources& s) { LoadPlayListAnimations(s); },
                        +[](const AnimationSources& s) { LoadArrowAnimation(s, kRightArrowSlot); },
                        +[](const AnimationSources& s) { LoadArrowAnimation(s, kLeftArrowSlot); }}) {
        try {
            decode(sources);
        } catch (const MediaError&) {
            // Missing or broken files are reported; the others are decoded.
        }
    }
    for (int slot = 0; slot < kMaxAnimations; ++slot)
        for (int i = 0; i < cache.FrameCount(slot); ++i) {
            cache.SelectFrame(slot, i);
            const gfx::Bitmap& frame = cache.Current().Bitmap;
            if (frame.width() > edition.Cross.Size || frame.height() > edition.Cross.Size)
                fuzz::Fail("a cached frame larger than the edition's frame size");
        }

    Host host;
    const std::unique_ptr<FrameEncoder> encoder = edition.Hooks.MakeEncoder();
    const CrossBackgrounds backgrounds{edition.Cross, edition.Colours};
    const std::unique_ptr<UploadContent> upload =
        edition.Hooks.MakeUpload(UploadSources{*project, cache, *encoder, backgrounds}, edition);
    upload->Render(host);
    if (upload->TooBig()) return 0;
    // What the line carries: every frame, the entry packets and the end mark.
    std::vector<uint8_t> wire;
    for (int f = 0; f < upload->FrameCount(); ++f) {
        upload->WireFrame(f, wire);
        if (static_cast<int>(wire.size()) != encoder->WireBytes()) fuzz::Fail("a frame of another size on the line");
    }
    for (const std::vector<uint8_t>& packet : upload->EntryPackets())
        if (packet.empty()) fuzz::Fail("an empty entry packet");
    if (upload->EndMark().empty()) fuzz::Fail("an empty end mark");
    return 0;
}
