// A clip a user records, in a project the red/green window opens from the recent list at
// start-up, as the program does: the time from the forms' making until every frame is in, the
// longest stretch meanwhile in which the window's event loop did not run, and the rise of the
// peak memory; beside libavcodec decoding every picture of the same clip with its own threads and
// with one, in the same run. Run it on the cores to compare (taskset -c 0-3).
//
// The clips are a phone's (H.264 1280 × 720, 30 pictures a second, B frames, AAC sound) and an
// uncompressed 640 × 480 one of 10 pictures a second, of GLIMORA_BENCH_SECONDS each (20 by
// default), made at start-up; GLIMORA_BENCH_CLIP names a clip of one's own in place of the
// phone's.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "benchMain.h"
#include "editions/edition48.h"
#include "editor/mainUnit.h"
#include "editor/programMain.h"
#include "ffmpegPeer.h"
#include "imaging/listUnit.h"
#include "largeProject.h"
#include "platform/gfx/font.h"
#include "platform/programFolder.h"
#include "platform/ui/errorHandler.h"

namespace glimora {
namespace {

using bench::PeakMemory;
using bench::ResetPeakMemory;

// A program folder for each clip, with its project first in the recent list; made once.
class Clips {
public:
    static Clips& Get() {
        static Clips clips;
        return clips;
    }
    QString Folder(bench::Clip clip) const { return clip == bench::Clip::Phone ? phone_.path() : raw_.path(); }
    QString File(bench::Clip clip) const { return QDir(Folder(clip)).filePath(Name(clip)); }
    QString Config() const { return config_.path(); }

private:
    Clips() {
        bool set = false;
        int seconds = qEnvironmentVariableIntValue("GLIMORA_BENCH_SECONDS", &set);
        if (!set || seconds <= 0) seconds = 20;
        for (bench::Clip clip : {bench::Clip::Phone, bench::Clip::Uncompressed}) {
            QDir(Folder(clip)).mkpath(QStringLiteral("Animations"));
            const bool theirs = clip == bench::Clip::Phone && !own_.isEmpty();
            const QString file = theirs ? own_ : File(clip);
            if (!theirs && !bench::WriteClip(file, clip, seconds)) std::exit(1);
            if (!bench::WriteClipProject(Folder(clip), file)) std::exit(1);
        }
    }
    QString Name(bench::Clip clip) const {
        if (clip == bench::Clip::Phone && !own_.isEmpty())
            return QStringLiteral("Animations/") + QFileInfo(own_).fileName();
        return clip == bench::Clip::Phone ? QStringLiteral("Animations/phone.avi")
                                          : QStringLiteral("Animations/raw.avi");
    }

    const QString own_ = qEnvironmentVariable("GLIMORA_BENCH_CLIP");  // a clip of one's own, or empty
    QTemporaryDir phone_, raw_, config_;
};

// The red/green program started in the clip's folder: its first tick opens the clip's project;
// timed until the clip's frames are all in the cache.
void OpenInTheWindow(benchmark::State& state, bench::Clip clip) {
    const Clips& clips = Clips::Get();
    SetProgramFolder(clips.Folder(clip));
    qputenv("XDG_CONFIG_HOME", clips.Config().toUtf8());
    qputenv("GLIMORA_SERIAL_PORTS", "");
    double longest = 0, start = 0, peak = 0;
    int frames = 0;
    for (auto _ : state) {
        malloc_trim(0);
        ResetPeakMemory();
        const size_t before = PeakMemory();
        QElapsedTimer since;
        since.start();
        {
            FormSet forms(kEdition48);
            TmainForm& window = forms.Main();
            window.show();
            const qint64 made = since.nsecsElapsed();
            // A timer that is always due: the time between two of its timeouts is how long the
            // loop did not run.
            qint64 last = -1, stall = 0;
            QEventLoop loop;
            QTimer beat;
            beat.setTimerType(Qt::PreciseTimer);
            beat.setInterval(1);
            QObject::connect(&beat, &QTimer::timeout, [&] {
                const qint64 now = since.nsecsElapsed();
                if (last >= 0) stall = std::max(stall, now - last);
                last = now;
                if (!window.Decoding() && window.FrameCache()->FrameCount(0) > 0) loop.quit();
            });
            QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
            beat.start();
            loop.exec();
            const qint64 elapsed = since.nsecsElapsed();
            state.SetIterationTime(double(elapsed) / 1e9);
            frames = window.FrameCache()->FrameCount(0);
            longest = std::max(longest, double(stall) / 1e6);
            start = double(made) / 1e6;
        }
        peak = std::max(peak, double(PeakMemory() - before) / 1e6);
    }
    state.counters["frames"] = frames;
    state.counters["longestStallMs"] = longest;
    state.counters["startMs"] = start;
    state.counters["peakRiseMB"] = peak;
    state.counters["peakMB"] = double(PeakMemory()) / 1e6;
    state.counters["load"] = bench::LoadAverage();
}

// The peer: every picture of the same clip decoded by libavcodec, as `ffmpeg -threads N -i CLIP
// -an -f null -` does.
void DecodeWithFfmpeg(benchmark::State& state, bench::Clip clip, int threads) {
    bench::TimeDecodingEveryPicture(state, Clips::Get().File(clip), threads);
}

BENCHMARK_CAPTURE(OpenInTheWindow, Phone, bench::Clip::Phone)
    ->Repetitions(3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithFfmpeg, Phone_Threads, bench::Clip::Phone, 0)
    ->Repetitions(3)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithFfmpeg, Phone_OneThread, bench::Clip::Phone, 1)
    ->Repetitions(3)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenInTheWindow, Uncompressed, bench::Clip::Uncompressed)
    ->Repetitions(3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithFfmpeg, Uncompressed_Threads, bench::Clip::Uncompressed, 0)
    ->Repetitions(3)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glimora

int main(int argc, char** argv) {
    return glimora::bench::RunBenchmarks<glimora::GlimoraApplication>(argc, argv, [] {
        glimora::gfx::InstallFontSubstitutions();
        // The clips are made before the first benchmark, not inside it.
        glimora::Clips::Get();
    });
}
