// The play-list upload: cutting frames into packets, and a 300-frame upload of each edition to
// the fake sign paced as a 9600-baud line, against the time the line itself needs for the bytes
// of both directions.

#include <benchmark/benchmark.h>

#include "benchMain.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>

#include "editions/edition48.h"
#include "editions/edition96.h"
#include "fakesign/fakeSign.h"
#include "imaging/crossPictures.h"
#include "imaging/frameEncoder.h"
#include "imaging/listUnit.h"
#include "link/playListUpload.h"
#include "link/upload.h"
#include "project/filedata.h"
#include "project/playProjectModel.h"

namespace glimora {
namespace {

using bench::Fastest;
using bench::LoadAverage;

void BM_Packetize3000Frames(benchmark::State& state) {
    const std::vector<uint8_t> frame(320, 0xA5);
    for (auto _ : state) {
        size_t packets = 0;
        DataPacketizer packetizer(kUpload48,
                                  [&](uint8_t, std::span<const uint8_t> payload) { packets += payload.size(); });
        for (int f = 0; f < 3000; ++f) packetizer.Append(frame);
        packetizer.Finish();
        benchmark::DoNotOptimize(packets);
    }
    state.SetBytesProcessed(state.iterations() * 3000 * 320);
}
BENCHMARK(BM_Packetize3000Frames);

class BenchHost : public SignLinkHost, public UploadHost {
public:
    QString port;
    ReceiverSet SelectedReceivers() override {
        ReceiverSet s;
        s.set(1);
        return s;
    }
    void ShowReceiverResult(int, const QString&) override {}
    QString ChosenPort() override { return port; }
};

// Elapsed time of the whole upload over the time its bytes need on a 9600-baud line (10 bits a
// byte: 960 bytes a second). The frames and the acknowledgements take turns on the line: the
// sign answers once the line has carried a frame, each acknowledgement when the line has carried
// it, and the next frame waits for them. So both directions count; a ratio of 1 is the line's
// own pace. Each edition's upload is made by its own hooks, as its program makes it, and goes
// to a sign of that edition.
void UploadAt9600(benchmark::State& state, const EditionTraits& edition, fakesign::Edition signs) {
    fakesign::Options options(signs);
    options.Receivers = {1};
    options.PacedBaud = 9600;
    fakesign::FakeSign sign(options);
    if (!sign.IsValid()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    BenchHost host;
    host.port = QString::fromStdString(sign.SlavePath());
    std::unique_ptr<ProjectModel> project = edition.Hooks.MakeProject();
    project->SetAllDefaults();
    const int size = edition.Cross.Size;
    Tgifinfo cache;
    cache.Slot = 0;
    for (int i = 0; i < 300; ++i) {
        cache.FrameNumber = i;
        cache.WorkBitmap = gfx::Bitmap(size, size);
        cache.WorkBitmap.setPixel(i % size, (i / size) % size, gfx::clWhite);
        cache.AddFrame();
    }
    project->AppendPlayItem(0);
    // The upload goes to the receivers ticked in the project it sends.
    project->Receivers().Receivers[1].Send = 1;
    std::unique_ptr<FrameEncoder> encoder = edition.Hooks.MakeEncoder();
    CrossBackgrounds backgrounds(edition.Cross, edition.Colours);
    std::unique_ptr<UploadContent> content =
        edition.Hooks.MakeUpload(UploadSources{*project, cache, *encoder, backgrounds}, edition);
    SignLink link(host, edition.Link);
    link.SetPorts({host.port});
    SignUpload upload(link, host, edition.Upload, *content);

    for (auto _ : state) {
        sign.ClearFrames();
        const double loadBefore = LoadAverage();
        const auto start = std::chrono::steady_clock::now();
        upload.Send1Click();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        size_t sent = 0;
        size_t answered = 0;
        int repeats = 0;
        for (const fakesign::Frame& f : sign.Frames()) {
            sent += f.Raw.size();
            answered += f.AnswerBytes;
            repeats += f.Attempt > 1;
        }
        if (sent == 0) {
            state.SkipWithError("nothing reached the sign");
            return;
        }
        const double minimum = static_cast<double>(sent + answered) / 960.0;
        state.SetIterationTime(elapsed);
        state.counters["sent_bytes"] = static_cast<double>(sent);
        state.counters["answer_bytes"] = static_cast<double>(answered);
        state.counters["line_minimum_s"] = minimum;
        state.counters["elapsed_s"] = elapsed;
        state.counters["ratio"] = elapsed / minimum;
        state.counters["repeated_frames"] = repeats;
        state.counters["stream_bytes"] =
            static_cast<double>(sign.Uploads().empty() ? 0 : sign.Uploads().back().Stream.size());
        state.counters["load_before"] = loadBefore;
        state.counters["load_after"] = LoadAverage();
    }
}
void BM_Upload300FramesAt9600(benchmark::State& state) {
    UploadAt9600(state, kEdition48, fakesign::Edition::RedGreen48);
}
void BM_Upload300FramesAt9600Green96(benchmark::State& state) {
    UploadAt9600(state, kEdition96, fakesign::Edition::Green96);
}
// Repeat them (--benchmark_repetitions=N) for the fastest run and the median beside the mean.
BENCHMARK(BM_Upload300FramesAt9600)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Upload300FramesAt9600Green96)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace
}  // namespace glimora

int main(int argc, char** argv) { return glimora::bench::RunBenchmarks<QGuiApplication>(argc, argv); }
