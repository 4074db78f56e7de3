// The playback clock's tick on a window drawn offscreen: ten animated thumbnails with the big
// preview, and the preview window playing an animation or scrolling a text.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "controls/dispCrossimage.h"
#include "editions/edition48.h"
#include "editor/UnitPreview.h"
#include "editor/mainUnit.h"
#include "editor/programMain.h"
#include "platform/gfx/font.h"
#include "platform/programFolder.h"
#include "platform/ui/errorHandler.h"
#include "project/playProjectModel.h"
#include "project/projectRecords.h"

namespace glimora {
namespace {

constexpr int kFrames = 20;

// A 48 × 48 frame with a moving diagonal, so every frame differs.
gfx::Bitmap Frame(int f) {
    gfx::Bitmap b(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            b.setPixel(x, y, (x + y + f) % 8 < 4 ? gfx::Color(0x00FF00) : gfx::Color(0x0000FF));
    return b;
}

void Fill(Tgifinfo& cache, int slot) {
    cache.Slot = slot;
    for (int f = 0; f < kFrames; ++f) {
        cache.FrameNumber = f;
        cache.WorkBitmap = Frame(f);
        cache.AddFrame();
    }
}

// The program's forms in folders of their own, the main window shown, ten animations in the
// play list and in the frame cache, and the big preview running.
class Window {
public:
    Window() {
        SetProgramFolder(program_.path());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        qputenv("GLIMORA_SERIAL_PORTS", "");
        QDir(program_.path()).mkdir(QStringLiteral("Animations"));
        forms_ = std::make_unique<FormSet>(kEdition48);
        TmainForm& w = forms_->Main();
        w.show();
        // Until the window is exposed a repaint draws nothing.
        QCoreApplication::processEvents();
        w.Timer1Timer();  // the first tick
        Project().AnimationList.Count = 10;
        Project().PlayList.Count = 10;
        for (int n = 0; n < 10; ++n) {
            Fill(*w.FrameCache, n);
            Project().AnimationList.Records[n].Speed = 1;
            Project().AnimationList.Records[n].Loop = 1;
            Project().PlayList.Items[n] = {0, n};
        }
        Fill(*w.FrameCache, kPreviewSlot);
        w.PreviewAnimation = 1;
        w.PreviewCounter = 0;
        TextRecord& text = Project().DisplaySettings.Texts[0];
        text.Text.assign("Glimora 2008 playback");
        text.Speed = 1;
        text.SizeIndex = 4;
        text.OffsetIndex = 16;
        Project().DisplaySettings.ShowCrosses = 0;
    }
    ~Window() {
        forms_.reset();
        SetProgramFolder(QString());
    }
    TmainForm& Main() { return forms_->Main(); }
    PlayProject& Project() { return dynamic_cast<PlayProjectModel&>(Main().Project()).Records(); }

private:
    QTemporaryDir program_;
    QTemporaryDir config_;
    std::unique_ptr<FormSet> forms_;
};

// Made in main(), after the application and before the benchmarks run.
Window* sharedWindow = nullptr;
Window& SharedWindow() { return *sharedWindow; }

void BM_ThumbnailsAndBigPreviewTick(benchmark::State& state) {
    TmainForm& w = SharedWindow().Main();
    FormPreview->PreviewMode = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        w.Timer1Timer();
        frames += w.PreviewCounter == 1;
    }
    // Each pass of the big preview through its frames: shows the ticks really drew.
    state.counters["preview-passes"] = double(frames);
    w.Timer1->stop();
}
BENCHMARK(BM_ThumbnailsAndBigPreviewTick)->Unit(benchmark::kMicrosecond);

// The preview window shown (not modally, so the benchmark keeps control) playing entry
// `first` of the play list onwards.
void PlayInPreview(benchmark::State& state, int32_t firstCode) {
    TmainForm& w = SharedWindow().Main();
    PlayProject& project = SharedWindow().Project();
    const PlayListRecord saved = project.PlayList;
    project.PlayList.Items[0].Code = firstCode;
    FormPreview->show();
    QCoreApplication::processEvents();
    FormPreview->Ticks = 0;
    FormPreview->EntryIndex = 0;
    FormPreview->PreviewMode = 1;
    for (auto _ : state) w.Timer1Timer();
    FormPreview->PreviewMode = 0;
    FormPreview->hide();
    project.PlayList = saved;
    w.Timer1->stop();
}

void BM_PreviewWindowAnimationTick(benchmark::State& state) { PlayInPreview(state, 0); }
BENCHMARK(BM_PreviewWindowAnimationTick)->Unit(benchmark::kMicrosecond);

void BM_PreviewWindowTextTick(benchmark::State& state) { PlayInPreview(state, kFirstTextCode); }
BENCHMARK(BM_PreviewWindowTextTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimora

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    glimora::GlimoraApplication app(argc, argv);
    glimora::gfx::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    glimora::Window window;
    glimora::sharedWindow = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
