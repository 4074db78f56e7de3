// The colour upload: rendering a play list of 80000 grey frames, against encoding the same
// pictures alone; and a 1000-frame upload to the fake colour sign paced as a 57600-baud line,
// against the time the line itself needs for the bytes of both directions, with the machine's
// load at its start and end.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include "benchMain.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

#include "editions/colour/colourTable.h"
#include "editions/colour/frameEncoderRgb.h"
#include "editions/colour/linkRgb.h"
#include "editions/colour/projectModelRgb.h"
#include "editions/colour/projectRgb.h"
#include "editions/colour/traitsRgb.h"
#include "editions/colour/uploadHookRgb.h"
#include "editions/colour/uploadRgb.h"
#include "fakesign/fakeSign.h"
#include "imaging/crossPictures.h"
#include "imaging/listUnit.h"
#include "link/signLink.h"
#include "link/upload.h"

namespace glimora {
namespace {

constexpr int kPictures = 100;  // per animation; grey: 800 frames each

const std::array<gfx::Color, 7> kColours = [] {
    std::array<gfx::Color, 7> colours{};
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = ColourTable[i].Colour;
    return colours;
}();

// Picture i: a diagonal gradient whose channels move with i, so every picture has grey levels
// of its own.
gfx::Bitmap Gradient(int i) {
    gfx::Bitmap b(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const int r = (x * 5 + i * 3) & 0xFF;
            const int g = (y * 5 + i * 7) & 0xFF;
            const int bl = ((x + y) * 3 + i) & 0xFF;
            b.setPixel(x, y, gfx::Color(static_cast<uint32_t>(r | g << 8 | bl << 16)));
        }
    return b;
}

using bench::Fastest;
using bench::LoadAverage;

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class BenchHost : public SignLinkHost, public UploadHost {
public:
    QString port;
    ReceiverSet SelectedReceivers() override { return {}; }
    void ShowReceiverResult(int, const QString&) override {}
    QString ChosenPort() override { return port; }
};

// A colour project whose play list is `entries` times the grey animation 0 of kPictures
// pictures, with receiver 1 selected.
struct Sources {
    explicit Sources(int entries) {
        PlayProjectRgb& p = model.Records();
        SetAllDefaults(p);
        cache.Slot = 0;
        for (int i = 0; i < kPictures; ++i) {
            cache.FrameNumber = i;
            cache.WorkBitmap = Gradient(i);
            cache.AddFrame();
        }
        p.AnimationList.Records[0].Gray = 1;
        p.PlayList.Count = entries;
        for (int e = 0; e < entries; ++e) p.PlayList.Items[e].Code = 0;
        p.ReceiverTable.Receivers[1].Send = 1;
    }
    EditionTraits Traits() const {
        return {.Cross = kCrossRgb,
                .Display = {},
                .Colours = kColours,
                .Link = kLinkRgb,
                .Upload = kUploadRgb,
                .Fonts = kTextFontsRgb,
                .Panel = {},
                .Files = {},
                .Reset = {},
                .Dialogs = {},
                .Hooks = {}};
    }

    PlayProjectRgbModel model;
    Tgifinfo cache;
    FrameEncoderRgb encoder;
    CrossBackgrounds backgrounds{kCrossRgb, kColours};
};

// The whole rendering of 100 entries of 100 grey pictures: 80000 frames of 480 bytes. Arg 0:
// the first upload of a window, whose work area takes its memory as the frames come; arg 1: a
// later one, on the area the first left.
void BM_RenderGreyPlayList80000Frames(benchmark::State& state) {
    Sources sources(100);
    BenchHost host;
    const bool again = state.range(0) == 1;
    std::unique_ptr<UploadContent> content;
    const auto make = [&] {
        content = MakeUploadRgb({sources.model, sources.cache, sources.encoder, sources.backgrounds}, sources.Traits());
    };
    make();
    if (again) content->Render(host);
    const long before = PeakRssKb();
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            make();
            state.ResumeTiming();
        }
        content->Render(host);
        benchmark::DoNotOptimize(content->FrameCount());
    }
    state.counters["frames"] = content->FrameCount();
    state.counters["peak_rss_growth_MB"] = static_cast<double>(PeakRssKb() - before) / 1024.0;
    state.counters["area_MB"] = content->FrameCount() * 480.0 / (1024.0 * 1024.0);
}
BENCHMARK(BM_RenderGreyPlayList80000Frames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: the same 10000 pictures through the encoder alone, each bit plane cut into one
// reused frame; what the rendering costs beyond this is the upload's own.
void BM_EncodeTheSamePicturesAlone(benchmark::State& state) {
    Sources sources(0);
    std::vector<uint8_t> frame(480);
    for (auto _ : state) {
        for (int e = 0; e < 100; ++e)
            for (int i = 0; i < kPictures; ++i) {
                sources.cache.SelectFrame(0, i);
                const int frames = sources.encoder.EncodePicture(sources.cache.Current().Bitmap, true);
                for (int k = 0; k < frames; ++k) sources.encoder.PictureFrame(k, frame);
            }
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_EncodeTheSamePicturesAlone)->Unit(benchmark::kMillisecond);

// Elapsed time of a 1000-frame upload (125 grey pictures) over the time its bytes need on a
// 57600-baud line (10 bits a byte: 5760 bytes a second), both directions counted, since frames
// and acknowledgements take turns on the line. What is left over is the PC's turnaround, shown
// per frame on the line: the port's open and its 2 ms settle, the writes and the wait's end.
void BM_Upload1000FramesAt57600(benchmark::State& state) {
    fakesign::Options options(fakesign::Edition::Colour48);
    options.Receivers = {1};
    options.PacedBaud = 57600;
    fakesign::FakeSign sign(options);
    if (!sign.IsValid()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    Sources sources(1);
    PlayProjectRgb& p = sources.model.Records();
    // 125 pictures of the 100 and 25 more: one entry of 1000 frames.
    sources.cache.Slot = 0;
    for (int i = kPictures; i < 125; ++i) {
        sources.cache.FrameNumber = i;
        sources.cache.WorkBitmap = Gradient(i);
        sources.cache.AddFrame();
    }
    p.PlayList.Count = 1;
    const auto content =
        MakeUploadRgb({sources.model, sources.cache, sources.encoder, sources.backgrounds}, sources.Traits());
    BenchHost host;
    host.port = QString::fromStdString(sign.SlavePath());
    SignLink link(host, kLinkRgb);
    link.SetPorts({host.port});
    SignUpload upload(link, host, kUploadRgb, *content);

    for (auto _ : state) {
        sign.ClearFrames();
        const double loadBefore = LoadAverage();
        const auto start = std::chrono::steady_clock::now();
        const UploadResult result = upload.Send1Click();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        size_t sent = 0;
        size_t answered = 0;
        int repeats = 0;
        const auto frames = sign.Frames();
        for (const fakesign::Frame& f : frames) {
            sent += f.Raw.size();
            answered += f.AnswerBytes;
            repeats += f.Attempt > 1;
        }
        const double minimum = static_cast<double>(sent + answered) / 5760.0;
        state.SetIterationTime(elapsed);
        state.counters["upload_frames"] = content->FrameCount();
        state.counters["line_frames"] = static_cast<double>(frames.size());
        state.counters["succeeded"] = result.Succeeded;
        state.counters["sent_bytes"] = static_cast<double>(sent);
        state.counters["answer_bytes"] = static_cast<double>(answered);
        state.counters["line_minimum_s"] = minimum;
        state.counters["elapsed_s"] = elapsed;
        state.counters["ratio"] = elapsed / minimum;
        state.counters["turnaround_ms_per_line_frame"] =
            1000.0 * (elapsed - minimum) / static_cast<double>(std::max<size_t>(frames.size(), 1));
        state.counters["repeated_frames"] = repeats;
        state.counters["load_before"] = loadBefore;
        state.counters["load_after"] = LoadAverage();
    }
}
// Repeat it (--benchmark_repetitions=N) for the fastest run and the median beside the mean.
BENCHMARK(BM_Upload1000FramesAt57600)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace
}  // namespace glimora

int main(int argc, char** argv) { return glimora::bench::RunBenchmarks<QGuiApplication>(argc, argv); }
