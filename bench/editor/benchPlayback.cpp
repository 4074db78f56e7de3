// The playback clock's tick on a window drawn offscreen: ten animated thumbnails with the big
// preview, and the preview window playing an animation or scrolling a text; an idle window. Then the colour
// window beside the red/green one on one play list of every kind, made through the shared
// project interface: the thumbnails, and the preview window playing the list.

#include <benchmark/benchmark.h>

#include "benchMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMetaMethod>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "controls/dispCrossimage.h"
#include "editions/colour/editionRgb.h"
#include "editions/edition48.h"
#include "editor/UnitPreview.h"
#include "editor/bigPreview.h"
#include "editor/mainUnit.h"
#include "editor/programMain.h"
#include "editor/projectDocument.h"
#include "platform/gfx/font.h"
#include "platform/programFolder.h"
#include "platform/ui/errorHandler.h"
#include "project/projectModel.h"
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

// One edition's program forms in folders of their own, the main window shown, ten animations in
// the play list and in the frame cache, and the big preview running.
class Window {
public:
    explicit Window(const EditionTraits& edition) {
        SetProgramFolder(program_.path());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        qputenv("GLIMORA_SERIAL_PORTS", "");
        QDir(program_.path()).mkdir(QStringLiteral("Animations"));
        forms_ = std::make_unique<FormSet>(edition);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<TFormPreview*>(top)) preview_ = preview;
        TmainForm& w = forms_->Main();
        w.show();
        // Until the window is exposed a repaint draws nothing.
        QCoreApplication::processEvents();
        Tick();  // the first tick
        Timer()->stop();
        ProjectModel& p = Project();
        p.AnimationCount() = 10;
        p.ClearPlayList();
        for (int n = 0; n < 10; ++n) {
            Fill(*w.FrameCache(), n);
            p.Animation(n).Speed = 1;
            p.Animation(n).Loop = 1;
            p.AppendPlayItem(n);
        }
        Fill(*w.FrameCache(), kPreviewSlot);
        w.AnimationPreview().Play(1);
        Timer()->stop();
        TextRecord& text = p.Texts()[0];
        text.Text.assign("Glimora 2008 playback");
        text.Speed = 1;
        text.SizeIndex = 4;
        text.OffsetIndex = 16;
        text.ColourIndex = 1;
        p.ShowCrosses() = 0;
    }
    ~Window() {
        forms_.reset();
        SetProgramFolder(QString());
    }
    TmainForm& Main() { return forms_->Main(); }
    ProjectModel& Project() { return Main().Document().Project(); }
    // The playback clock, and one tick of it as its timer gives it.
    QTimer* Timer() { return Main().findChild<QTimer*>(QStringLiteral("Timer1")); }
    void Tick() { timeout_.invoke(Timer(), Qt::DirectConnection); }
    TFormPreview* Preview() { return preview_; }

    // The hour, the date, the temperature and the text first, then six of the animations; the
    // clock items for a second each, so the preview goes round the whole list.
    void PlayEveryKind() {
        ProjectModel& p = Project();
        for (ClockItem item : {kClockHour, kClockDate, kClockTemperature}) p.ClockSeconds(item) = 1;
        p.ClearPlayList();
        for (int32_t code :
             {int32_t(kHourCode), int32_t(kDateCode), int32_t(kTemperatureCode), int32_t(kFirstTextCode)})
            p.AppendPlayItem(code);
        for (int n = 0; n < 6; ++n) p.AppendPlayItem(n);
        Main().Document().NotifyRecordsChanged();
    }

private:
    QTemporaryDir program_;
    QTemporaryDir config_;
    std::unique_ptr<FormSet> forms_;
    const QMetaMethod timeout_ = QMetaMethod::fromSignal(&QTimer::timeout);
    TFormPreview* preview_ = nullptr;
};

void BM_ThumbnailsAndBigPreviewTick(benchmark::State& state) {
    Window window(kEdition48);
    TmainForm& w = window.Main();
    window.Preview()->PreviewMode = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        window.Tick();
        frames += w.AnimationPreview().Counter() == 1;
    }
    // Each pass of the big preview through its frames: shows the ticks really drew.
    state.counters["preview-passes"] = double(frames);
    window.Timer()->stop();
}
BENCHMARK(BM_ThumbnailsAndBigPreviewTick)->Unit(benchmark::kMicrosecond);

// The preview window shown (not modally, so the benchmark keeps control) playing entry
// `first` of the play list onwards.
void PlayInPreview(benchmark::State& state, int32_t firstCode) {
    Window window(kEdition48);
    window.Project().PlayCode(0) = firstCode;
    window.Preview()->show();
    QCoreApplication::processEvents();
    window.Preview()->Ticks = 0;
    window.Preview()->EntryIndex = 0;
    window.Preview()->PreviewMode = 1;
    for (auto _ : state) window.Tick();
    window.Preview()->PreviewMode = 0;
    window.Preview()->hide();
    window.Timer()->stop();
}

void BM_PreviewWindowAnimationTick(benchmark::State& state) { PlayInPreview(state, 0); }
BENCHMARK(BM_PreviewWindowAnimationTick)->Unit(benchmark::kMicrosecond);

void BM_PreviewWindowTextTick(benchmark::State& state) { PlayInPreview(state, kFirstTextCode); }
BENCHMARK(BM_PreviewWindowTextTick)->Unit(benchmark::kMicrosecond);

// ---- Idle: nothing in the play list and no preview, or only still pictures; each edition's
// window. A tick that has nothing new to show should cost next to nothing.

void IdleTick(benchmark::State& state, const EditionTraits& edition, bool stills) {
    Window window(edition);
    TmainForm& w = window.Main();
    ProjectModel& p = window.Project();
    p.ClearPlayList();
    if (stills) {
        // One frame each: still pictures.
        Tgifinfo& cache = *w.FrameCache();
        for (int n = 0; n < 10; ++n) {
            cache.ClearSlot(n);
            cache.Slot = n;
            cache.FrameNumber = 0;
            cache.WorkBitmap = Frame(n);
            cache.AddFrame();
            p.AppendPlayItem(n);
        }
    }
    w.AnimationPreview().Stop();
    w.Document().NotifyRecordsChanged();
    window.Preview()->PreviewMode = 0;
    window.Tick();
    for (auto _ : state) window.Tick();
    window.Timer()->stop();
}

void BM_IdleTick48(benchmark::State& state) { IdleTick(state, kEdition48, false); }
void BM_IdleTickColour(benchmark::State& state) { IdleTick(state, kEditionRgb, false); }
void BM_StillsTick48(benchmark::State& state) { IdleTick(state, kEdition48, true); }
void BM_StillsTickColour(benchmark::State& state) { IdleTick(state, kEditionRgb, true); }
BENCHMARK(BM_IdleTick48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleTickColour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillsTick48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillsTickColour)->Unit(benchmark::kMicrosecond);

// ---- Every kind of entry, on each edition's window

void EveryKindThumbnailsTick(benchmark::State& state, const EditionTraits& edition) {
    Window window(edition);
    window.PlayEveryKind();
    window.Preview()->PreviewMode = 0;
    for (auto _ : state) window.Tick();
    window.Timer()->stop();
}

// The preview window shown (not modally, so the benchmark keeps control) playing the list.
void EveryKindPreviewTick(benchmark::State& state, const EditionTraits& edition) {
    Window window(edition);
    window.PlayEveryKind();
    window.Preview()->show();
    QCoreApplication::processEvents();
    window.Preview()->Ticks = 0;
    window.Preview()->EntryIndex = 0;
    window.Preview()->PreviewMode = 1;
    int64_t entries = 0;
    for (auto _ : state) {
        const int32_t entry = window.Preview()->EntryIndex;
        window.Tick();
        entries += window.Preview()->EntryIndex != entry;
    }
    // Shows the preview really went through the list.
    state.counters["entries-played"] = double(entries);
    window.Preview()->PreviewMode = 0;
    window.Preview()->hide();
    window.Timer()->stop();
}

void BM_EveryKindThumbnailsTick48(benchmark::State& state) { EveryKindThumbnailsTick(state, kEdition48); }
void BM_EveryKindThumbnailsTickColour(benchmark::State& state) { EveryKindThumbnailsTick(state, kEditionRgb); }
void BM_EveryKindPreviewTick48(benchmark::State& state) { EveryKindPreviewTick(state, kEdition48); }
void BM_EveryKindPreviewTickColour(benchmark::State& state) { EveryKindPreviewTick(state, kEditionRgb); }
BENCHMARK(BM_EveryKindThumbnailsTick48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryKindThumbnailsTickColour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryKindPreviewTick48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryKindPreviewTickColour)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimora

int main(int argc, char** argv) {
    return glimora::bench::RunBenchmarks<glimora::GlimoraApplication>(argc, argv,
                                                                      [] { glimora::gfx::InstallFontSubstitutions(); });
}
